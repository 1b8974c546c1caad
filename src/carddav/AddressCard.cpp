#include "carddav/AddressCard.h"

#include <QLocale>
#include <QUrl>
#include <QUuid>

#include "vcard/ContentLine.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace carddav {
namespace {

constexpr int kMaxFolders = 10;

// The card's own choices among lines of the same kind, as its logical lines' numbers (-1 when
// there is none): the e-mail address that is the address (the preferred one, PREF=1 or TYPE=pref,
// else the first), the FN that is the name (among ALTID forms the one in Japanese or the user's
// language, else the first), and ORG for a card without a name.
struct Choices {
    int email = -1;
    int fn = -1;
    int org = -1;
};

bool isPreferred(const vcard::Property& p) {
    return p.values("PREF").contains(QStringLiteral("1")) || p.hasType(u"pref");
}

bool inOurLanguage(const vcard::Property& p) {
    const QStringList languages = p.values("LANGUAGE");
    const QString mine = QLocale::system().name().section(u'_', 0, 0);
    for (const QString& l : languages) {
        const QString base = l.section(u'-', 0, 0);
        if (base.compare(u"ja", Qt::CaseInsensitive) == 0 || base.compare(mine, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

Choices choicesOf(const std::vector<QByteArray>& lines) {
    Choices c;
    bool preferredFound = false;
    bool languageFound = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const vcard::Property p = vcard::parseProperty(lines[i], vcard::Charset::Utf8);
        if (p.name == "EMAIL" && !p.has("X-PELLUND-LINKED") && !preferredFound &&
            !vcard::unescaped(vcard::valueText(p, vcard::Charset::Utf8)).trimmed().isEmpty()) {
            if (c.email < 0 || isPreferred(p)) c.email = i;
            preferredFound = isPreferred(p);
        } else if (p.name == "FN" && !languageFound) {
            if (c.fn < 0 || inOurLanguage(p)) c.fn = i;
            languageFound = inOurLanguage(p);
        } else if (p.name == "ORG" && c.org < 0) {
            c.org = i;
        }
    }
    return c;
}

QString bareUid(const QString& uid) {
    return uid.startsWith(u"urn:uuid:") ? uid.mid(9) : uid;
}

QString textOf(const QByteArray& line) {
    return vcard::unescaped(vcard::valueText(vcard::parseProperty(line, vcard::Charset::Utf8), vcard::Charset::Utf8));
}

vcard::Card cardOf(const AddressData& data, const QString& uid, const std::optional<NameParts>& detail = {}) {
    vcard::Card card;
    card.uid = uid;
    card.formattedName = data.name;
    const vcard::SpaceSplit name = vcard::splitAtSpace(data.name);
    card.familyName = detail ? detail->family : name.family;
    card.givenName = detail ? detail->given : name.given;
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
    bool n = false;        // N among them: not when a detail record gives it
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
    if (p.name == "N") return !kept.n;
    if (isNameLine(p)) return !kept.names;
    if (p.name == "CATEGORIES") return !kept.folders;
    return false;
}

// Whether a preferred e-mail line of the server's card stays beside ours: a card may call more
// than one line preferred, and the address we write must still be the one the card prefers.
bool keepsAnotherPreferred(const std::vector<QByteArray>& lines, int replaced) {
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (i == replaced) continue;
        const vcard::Property p = vcard::parseProperty(lines[i], vcard::Charset::Utf8);
        if (p.name == "EMAIL" && !p.has("X-PELLUND-LINKED") && isPreferred(p)) return true;
    }
    return false;
}

// Our own EMAIL line (the writer gives it no group and no parameter) marked as the preferred one.
QByteArray preferred(const QByteArray& emailLine, vcard::Version version) {
    const QByteArray mark = version == vcard::Version::V40 ? "EMAIL;PREF=1" : "EMAIL;TYPE=pref";
    return mark + emailLine.mid(emailLine.indexOf(':'));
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
    bool more = false;
    const std::vector<QByteArray> lines = vcard::logicalLines(serverText);
    const int dropped = choicesOf(lines).email;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (i == dropped) continue;
        const vcard::Property p = vcard::parseProperty(lines[i], vcard::Charset::Utf8);
        if (!p.name.isEmpty() && !frame.contains(p.name) && !isNameLine(p) && !p.name.startsWith("X-")) more = true;
        vcard::appendFolded(out, lines[i]);
    }
    if (!more) return std::nullopt;
    return out;
}

std::optional<GroupCard> readGroup(const QByteArray& vcard) {
    GroupCard group;
    bool isGroup = false;
    for (const QByteArray& line : vcard::logicalLines(vcard)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        const QString text = textOf(line).trimmed();
        if (p.name == "KIND" || p.name == "X-ADDRESSBOOKSERVER-KIND")
            isGroup = text.compare(u"group", Qt::CaseInsensitive) == 0;
        else if (p.name == "MEMBER" || p.name == "X-ADDRESSBOOKSERVER-MEMBER")
            group.members << bareUid(text);
        else if (p.name == "FN")
            group.name = text;
    }
    if (!isGroup) return std::nullopt;
    return group;
}

void fileIntoGroups(ServerAddress& address, const QList<GroupCard>& groups) {
    const QString uid = bareUid(address.uid);
    if (uid.isEmpty()) return;
    for (const GroupCard& group : groups) {
        QString folder = group.name;
        folder.replace(u'/', QStringLiteral("／"));
        const QStringList folders = address.data.folderSet.split(u'/', Qt::SkipEmptyParts);
        if (folder.isEmpty() || !group.members.contains(uid) || folders.contains(folder) ||
            folders.size() >= kMaxFolders)
            continue;
        address.data.folderSet += folder + u'/';
    }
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
    vcard::Card card = cards.front();
    const std::vector<QByteArray> lines = vcard::logicalLines(vcard);
    const Choices chosen = choicesOf(lines);
    if (chosen.fn >= 0) card.formattedName = textOf(lines[chosen.fn]);
    ServerAddress a;
    a.uid = card.uid;
    a.data.name = vcard::nameOf(card);
    if (a.data.name.isEmpty() && chosen.org >= 0)
        a.data.name =
            vcard::splitUnescaped(
                vcard::valueText(vcard::parseProperty(lines[chosen.org], vcard::Charset::Utf8), vcard::Charset::Utf8),
                u';')
                .value(0);
    a.data.address = chosen.email >= 0 ? textOf(lines[chosen.email]).trimmed() : QString();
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

QByteArray writeAddress(const AddressData& data, const QString& uid, const QByteArray& serverText,
                        const std::optional<NameParts>& detail) {
    const vcard::Version version = serverText.isEmpty() ? vcard::Version::V40 : versionOf(serverText);
    const QByteArray ours = vcard::writeCard(cardOf(data, uid, detail), version);
    if (serverText.isEmpty()) return ours;
    KeptFromServer kept;
    if (const std::optional<ServerAddress> theirs = readAddress(serverText)) {
        kept.names = theirs->data.name == data.name && theirs->data.reading == data.reading;
        kept.n = kept.names && !detail;
        kept.email = theirs->data.address == data.address;
        kept.folders = theirs->data.folderSet == data.folderSet;
    }
    const std::vector<QByteArray> lines = vcard::logicalLines(serverText);
    const int replaced = kept.email ? -1 : choicesOf(lines).email;
    // Our lines up to END:VCARD, less those the server's text says already, then the server's
    // lines that we do not write ourselves.
    QByteArray out;
    for (const QByteArray& line : vcard::logicalLines(ours)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "END") break;
        const bool keptName = p.name == "N" ? kept.n : kept.names && isNameLine(p);
        if (keptName || (kept.email && p.name == "EMAIL") || (kept.folders && p.name == "CATEGORIES")) continue;
        if (p.name == "EMAIL" && keepsAnotherPreferred(lines, replaced))
            vcard::appendFolded(out, preferred(line, version));
        else
            vcard::appendFolded(out, line);
    }
    bool inCard = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const vcard::Property p = vcard::parseProperty(lines[i], vcard::Charset::Utf8);
        if (p.name == "BEGIN") inCard = true;
        if (p.name == "END") break;
        if (!inCard || p.name.isEmpty() || isOwned(p, kept) || i == replaced) continue;
        vcard::appendFolded(out, lines[i]);
    }
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace carddav
