#include "vcard/Writer.h"

#include <QUuid>

#include "vcard/ContentLine.h"

namespace vcard {
namespace {

constexpr qsizetype kLineOctets = 75;

// The namespace of the UIDs of this program's addresses.
const QUuid kAddressNamespace(QStringLiteral("{545d38ff-9959-47dc-ab9a-8e01d1d5c34f}"));

// RFC 6868: a parameter value in double quotes with its line feeds, quotes and carets written as
// "^n", "^'" and "^^".
QString caretQuoted(QStringView text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'^')
            out += QStringLiteral("^^");
        else if (c == u'"')
            out += QStringLiteral("^'");
        else if (c == u'\n' || c == u'\r')
            out += QStringLiteral("^n");
        else
            out += c;
    }
    return out + u'"';
}

class LineWriter {
  public:
    explicit LineWriter(QByteArray& out) : out_(out) {}

    void line(QStringView head, QStringView value) {
        QByteArray bytes = head.toUtf8();
        bytes += ':';
        bytes += value.toUtf8();
        appendFolded(out_, bytes);
    }
    void text(QStringView head, QStringView value) {
        if (!value.isEmpty()) line(head, escape(value));
    }

  private:
    QByteArray& out_;
};

QString joinEscaped(const QStringList& parts, QChar separator) {
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString& part : parts) escaped.append(escape(part));
    return escaped.join(separator);
}

void writeName(LineWriter& w, const Card& card, Version version) {
    w.line(u"FN", escape(card.formattedName));
    QString head = QStringLiteral("N");
    const SpaceSplit reading = splitAtSpace(card.reading);
    if (version == Version::V40 && !card.reading.isEmpty()) {
        const QString sortAs = reading.hasGiven ? reading.family + u',' + reading.given : reading.family;
        head += QStringLiteral(";SORT-AS=") + caretQuoted(sortAs);
    }
    w.line(head, joinEscaped({card.familyName, card.givenName, QString(), QString(), QString()}, u';'));
}

// The phonetic names as Apple and Android write them; both are written when the reading has a
// space, even when one part is empty, so the reading comes back exactly.
void writeReading(LineWriter& w, const Card& card, Version version) {
    if (card.reading.isEmpty()) return;
    if (version != Version::V40) w.text(u"SORT-STRING", card.reading);
    const SpaceSplit split = splitAtSpace(card.reading);
    w.line(u"X-PHONETIC-LAST-NAME", escape(split.family));
    if (split.hasGiven) w.line(u"X-PHONETIC-FIRST-NAME", escape(split.given));
}

QString phoneHead(Phone::Kind kind, Version version) {
    const bool v4 = version == Version::V40;
    switch (kind) {
        case Phone::Kind::Cell:
            return v4 ? QStringLiteral("TEL;VALUE=text;TYPE=cell") : QStringLiteral("TEL;TYPE=CELL");
        case Phone::Kind::Fax:
            return v4 ? QStringLiteral("TEL;VALUE=text;TYPE=fax") : QStringLiteral("TEL;TYPE=FAX");
        case Phone::Kind::Voice:
            break;
    }
    return v4 ? QStringLiteral("TEL;VALUE=text;TYPE=voice") : QStringLiteral("TEL;TYPE=VOICE");
}

void writeContacts(LineWriter& w, const Card& card, Version version) {
    const QString email = version == Version::V40 ? QStringLiteral("EMAIL") : QStringLiteral("EMAIL;TYPE=INTERNET");
    for (const QString& address : card.emails) w.text(email, address);
    for (const QString& address : card.linkedEmails) w.text(email + QStringLiteral(";X-PELLUND-LINKED=TRUE"), address);
    for (const Phone& phone : card.phones) w.text(phoneHead(phone.kind, version), phone.number);
    for (const PostalAddress& a : card.addresses)
        w.line(u"ADR",
               joinEscaped({QString(), a.extended, a.street, a.locality, a.region, a.postalCode, a.country}, u';'));
    if (!card.folders.isEmpty()) w.line(u"CATEGORIES", joinEscaped(card.folders, u','));
}

}  // namespace

void appendFolded(QByteArray& out, QByteArrayView line) {
    qsizetype at = 0;
    qsizetype room = kLineOctets;
    while (line.size() - at > room) {
        qsizetype cut = at + room;
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        if (cut == at) cut = at + room;
        out += line.sliced(at, cut - at);
        out += "\r\n ";
        at = cut;
        room = kLineOctets - 1;
    }
    out += line.sliced(at);
    out += "\r\n";
}

void appendCard(QByteArray& out, const Card& card, Version version) {
    LineWriter w(out);
    out += "BEGIN:VCARD\r\n";
    out += version == Version::V40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    w.text(u"UID", card.uid);
    writeName(w, card, version);
    writeReading(w, card, version);
    writeContacts(w, card, version);
    out += "END:VCARD\r\n";
}

QByteArray writeCard(const Card& card, Version version) {
    QByteArray out;
    appendCard(out, card, version);
    return out;
}

QString uidForAddress(qint64 addressId) {
    const QUuid uuid = QUuid::createUuidV5(kAddressNamespace, QStringLiteral("address/%1").arg(addressId));
    return QStringLiteral("urn:uuid:") + uuid.toString(QUuid::WithoutBraces);
}

}  // namespace vcard
