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
void appendCaretQuoted(QByteArray& out, const QString& text) {
    out += '"';
    for (const char c : text.toUtf8()) {  // the four characters are ASCII, so bytes will do
        if (c == '^')
            out += "^^";
        else if (c == '"')
            out += "^'";
        else if (c == '\n' || c == '\r')
            out += "^n";
        else
            out += c;
    }
    out += '"';
}

class LineWriter {
  public:
    explicit LineWriter(QByteArray& out) : out_(out) {}

    // Written straight onto the end of the output; only a line longer than 75 octets is copied
    // out again to be folded.
    void line(QByteArrayView head, const QString& value) {
        const qsizetype start = out_.size();
        out_ += head;
        out_ += ':';
        out_ += value.toUtf8();
        if (out_.size() - start > kLineOctets) {
            const QByteArray whole = out_.sliced(start);
            out_.truncate(start);
            appendFolded(out_, whole);
        } else {
            out_ += "\r\n";
        }
    }
    void text(QByteArrayView head, const QString& value) {
        if (!value.isEmpty()) line(head, escaped(value));
    }

  private:
    QByteArray& out_;
};

QString joinEscaped(const QStringList& parts, QChar separator) {
    QStringList escaped;
    escaped.reserve(parts.size());
    for (const QString& part : parts) escaped.append(vcard::escaped(part));
    return escaped.join(separator);
}

void writeName(LineWriter& w, const Card& card, Version version) {
    w.line("FN", escaped(card.formattedName));
    QByteArray head = "N";
    if (version == Version::V40 && !card.reading.isEmpty()) {
        // The reading's family and given parts, split where the phonetic names split it.
        QString sortAs = card.reading;
        if (const qsizetype space = sortAs.indexOf(u' '); space >= 0) sortAs[space] = u',';
        head += ";SORT-AS=";
        appendCaretQuoted(head, sortAs);
    }
    w.line(head, escaped(card.familyName) + u';' + escaped(card.givenName) + QStringLiteral(";;;"));
}

// The phonetic names as Apple and Android write them; both are written when the reading has a
// space, even when one part is empty, so the reading comes back exactly.
void writeReading(LineWriter& w, const Card& card, Version version) {
    if (card.reading.isEmpty()) return;
    if (version != Version::V40) w.text("SORT-STRING", card.reading);
    const SpaceSplit split = splitAtSpace(card.reading);
    w.line("X-PHONETIC-LAST-NAME", escaped(split.family));
    if (split.hasGiven) w.line("X-PHONETIC-FIRST-NAME", escaped(split.given));
}

QByteArrayView phoneHead(Phone::Kind kind, Version version) {
    const bool v4 = version == Version::V40;
    switch (kind) {
        case Phone::Kind::Cell:
            return v4 ? "TEL;VALUE=text;TYPE=cell" : "TEL;TYPE=CELL";
        case Phone::Kind::Fax:
            return v4 ? "TEL;VALUE=text;TYPE=fax" : "TEL;TYPE=FAX";
        case Phone::Kind::Voice:
            break;
    }
    return v4 ? "TEL;VALUE=text;TYPE=voice" : "TEL;TYPE=VOICE";
}

void writeContacts(LineWriter& w, const Card& card, Version version) {
    const QByteArray email = version == Version::V40 ? "EMAIL" : "EMAIL;TYPE=INTERNET";
    for (const QString& address : card.emails) w.text(email, address);
    for (const QString& address : card.linkedEmails) w.text(email + ";X-PELLUND-LINKED=TRUE", address);
    for (const Phone& phone : card.phones) w.text(phoneHead(phone.kind, version), phone.number);
    for (const PostalAddress& a : card.addresses)
        w.line("ADR",
               joinEscaped({QString(), a.extended, a.street, a.locality, a.region, a.postalCode, a.country}, u';'));
    if (!card.folders.isEmpty()) w.line("CATEGORIES", joinEscaped(card.folders, u','));
    w.text("ORG", card.organization);
    w.text("NOTE", card.note);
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
    w.text("UID", card.uid);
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
