#include "carddav/AddressCard.h"

#include <QUrl>
#include <QUuid>

#include "vcard/ContentLine.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace carddav {
namespace {

constexpr int kMaxFolders = 10;

vcard::Card cardOf(const AddressData& data, const QString& uid) {
    vcard::Card card;
    card.uid = uid;
    card.formattedName = data.name;
    const vcard::SpaceSplit name = vcard::splitAtSpace(data.name);
    card.familyName = name.family;
    card.givenName = name.given;
    card.reading = data.reading;
    if (!data.address.isEmpty()) card.emails << data.address;
    for (const QString& path : data.folderSet.split(u'/', Qt::SkipEmptyParts)) card.folders << path;
    return card;
}

// Which of the program's own lines a write over a server's card takes from the server as they
// are, because what they say is what the address still says: the server's text keeps its own
// characters, groups (Apple's "item1."), parameters and any values beyond what the program holds.
struct KeptFromServer {
    bool names = false;    // FN, N and the reading lines
    bool email = false;    // every EMAIL line
    bool folders = false;  // every CATEGORIES line
};

bool isNameLine(const vcard::Property& p) {
    static const QByteArrayList names = {"FN", "N", "SORT-STRING", "X-PHONETIC-LAST-NAME", "X-PHONETIC-FIRST-NAME"};
    return names.contains(p.name) || (p.name == "SOUND" && p.has("X-IRMC-N"));
}

// The properties the program writes itself, less those it keeps from the server.
bool isOwned(const vcard::Property& p, const KeptFromServer& kept) {
    static const QByteArrayList frame = {"BEGIN", "END", "VERSION", "UID"};
    if (frame.contains(p.name)) return true;
    if (isNameLine(p)) return !kept.names;
    if (p.name == "CATEGORIES") return !kept.folders;
    return false;
}

vcard::Version versionOf(const QByteArray& serverText) {
    for (const QByteArray& line : vcard::logicalLines(serverText)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "VERSION") return p.value.trimmed() == "4.0" ? vcard::Version::V40 : vcard::Version::V30;
    }
    return vcard::Version::V40;
}

}  // namespace

QString newUid() {
    return QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<QByteArray> withoutAddress(const QByteArray& serverText) {
    // What any card has, or what only says the address itself: nothing to keep it for.
    static const QByteArrayList frame = {"BEGIN", "END", "VERSION", "UID", "PRODID", "REV", "KIND", "CATEGORIES"};
    QByteArray out;
    bool emailDropped = false;
    bool more = false;
    for (const QByteArray& line : vcard::logicalLines(serverText)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "EMAIL" && !p.has("X-PELLUND-LINKED") && !emailDropped) {
            emailDropped = true;
            continue;
        }
        if (!p.name.isEmpty() && !frame.contains(p.name) && !isNameLine(p) && !p.name.startsWith("X-")) more = true;
        vcard::appendFolded(out, line);
    }
    if (!more) return std::nullopt;
    return out;
}

QByteArray cardOfDeleted(const AddressData& data, const QString& uid) {
    return vcard::writeCard(cardOf(data, uid), vcard::Version::V40);
}

namespace {
QString folded(const QString& text) {
    QString t = text.normalized(QString::NormalizationForm_KC).toCaseFolded().simplified();
    for (QChar& c : t)
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6) c = QChar(c.unicode() - 0x60);
    return t;
}
}  // namespace

QString pairingKey(const AddressData& data) {
    QStringList folders;
    for (const QString& path : data.folderSet.split(u'/', Qt::SkipEmptyParts)) folders << folded(path);
    folders.sort();
    return QStringList{folded(data.name), folded(data.address), folded(data.reading), folders.join(u'/')}.join(
        QChar(0xFFFF));
}

QString hrefFor(const QString& bookPath, const QString& uid) {
    QString name = uid;
    name.remove(QStringLiteral("urn:uuid:"));
    return bookPath + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(".vcf");
}

std::optional<ServerAddress> readAddress(const QByteArray& vcard) {
    const std::vector<vcard::Card> cards = vcard::readCards(vcard);
    if (cards.empty()) return std::nullopt;
    const vcard::Card& card = cards.front();
    ServerAddress a;
    a.uid = card.uid;
    a.data.name = vcard::nameOf(card);
    a.data.address = card.emails.value(0);
    a.data.reading = card.reading;
    int kept = 0;
    for (QString folder : card.folders) {
        folder.replace(u'/', QStringLiteral("／"));
        if (folder.isEmpty() || kept == kMaxFolders) continue;
        a.data.folderSet += folder + u'/';
        ++kept;
    }
    return a;
}

QByteArray writeAddress(const AddressData& data, const QString& uid, const QByteArray& serverText) {
    const vcard::Version version = serverText.isEmpty() ? vcard::Version::V40 : versionOf(serverText);
    const QByteArray ours = vcard::writeCard(cardOf(data, uid), version);
    if (serverText.isEmpty()) return ours;
    KeptFromServer kept;
    if (const std::optional<ServerAddress> theirs = readAddress(serverText)) {
        kept.names = theirs->data.name == data.name && theirs->data.reading == data.reading;
        kept.email = theirs->data.address == data.address;
        kept.folders = theirs->data.folderSet == data.folderSet;
    }
    // Our lines up to END:VCARD, less those the server's text says already, then the server's
    // lines that we do not write ourselves.
    QByteArray out;
    for (const QByteArray& line : vcard::logicalLines(ours)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "END") break;
        if ((kept.names && isNameLine(p)) || (kept.email && p.name == "EMAIL") ||
            (kept.folders && p.name == "CATEGORIES"))
            continue;
        vcard::appendFolded(out, line);
    }
    bool firstEmailReplaced = kept.email;
    bool inCard = false;
    for (const QByteArray& line : vcard::logicalLines(serverText)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "BEGIN") inCard = true;
        if (p.name == "END") break;
        if (!inCard || p.name.isEmpty() || isOwned(p, kept)) continue;
        if (p.name == "EMAIL" && !p.has("X-PELLUND-LINKED") && !firstEmailReplaced) {
            firstEmailReplaced = true;
            continue;
        }
        vcard::appendFolded(out, line);
    }
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace carddav
