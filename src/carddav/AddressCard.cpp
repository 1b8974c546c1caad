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

// The properties the program writes itself; N also carries the reading (SORT-AS), and the
// reading has older forms that would come back if they stayed.
bool isOwned(const vcard::Property& p) {
    static const QByteArrayList owned = {"BEGIN",
                                         "END",
                                         "VERSION",
                                         "UID",
                                         "FN",
                                         "N",
                                         "CATEGORIES",
                                         "SORT-STRING",
                                         "X-PHONETIC-LAST-NAME",
                                         "X-PHONETIC-FIRST-NAME"};
    return owned.contains(p.name) || (p.name == "SOUND" && p.has("X-IRMC-N"));
}

vcard::Version versionOf(const QByteArray& serverText) {
    for (const QByteArray& line : vcard::logicalLines(serverText)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "VERSION") return p.value.trimmed() == "4.0" ? vcard::Version::V40 : vcard::Version::V30;
    }
    return vcard::Version::V40;
}

}  // namespace

QString uidFor(const QString& device, std::int64_t id) {
    const QUuid uuid = QUuid::createUuidV5(QUuid(device), QStringLiteral("address/%1").arg(id));
    return QStringLiteral("urn:uuid:") + uuid.toString(QUuid::WithoutBraces);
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
    // Our lines up to END:VCARD, then the server's lines that we do not write ourselves.
    QByteArray out = ours.left(ours.lastIndexOf("END:VCARD"));
    bool firstEmailReplaced = false;
    bool inCard = false;
    for (const QByteArray& line : vcard::logicalLines(serverText)) {
        const vcard::Property p = vcard::parseProperty(line, vcard::Charset::Utf8);
        if (p.name == "BEGIN") inCard = true;
        if (p.name == "END") break;
        if (!inCard || p.name.isEmpty() || isOwned(p)) continue;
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
