/*
 * Turns each address row of the book into a vCard and streams the cards to a callback, which
 * either collects them or writes them to a file. A card starts from the address row alone; when a
 * detail record is found for it, that record adds phones, postal address, note and linked e-mails,
 * and may replace the split name. The rows are walked twice, because a record can name an address
 * whose row comes later.
 */
#include "transfer/VCardExport.h"

#include <QFileInfo>
#include <QHash>
#include <functional>

#include "book/Addresses.h"
#include "book/DetailRecords.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "transfer/DetailLookup.h"
#include "tree/FolderPath.h"
#include "vcard/Writer.h"

namespace transfer {
namespace {

struct RosterRecord {
    QList<vcard::Phone> phones;
    QList<vcard::PostalAddress> addresses;
    QString familyName;
    QString givenName;
    QString remark;
};

// Blank fields are left out here, so a record with only a fax number gives one phone and no postal
// address.
RosterRecord rosterRecordOf(const store::Row& row) {
    RosterRecord r;
    const std::pair<int, vcard::Phone::Kind> phones[] = {
        {1, vcard::Phone::Kind::Cell}, {2, vcard::Phone::Kind::Voice}, {3, vcard::Phone::Kind::Fax}};
    for (const auto& [column, kind] : phones)
        if (const QString number = store::fieldText(row[column]); !number.isEmpty()) r.phones.append({kind, number});
    vcard::PostalAddress a;
    a.postalCode = store::fieldText(row[4]);
    a.street = store::fieldText(row[5]);
    a.extended = store::fieldText(row[6]);
    // Comparing with a default address drops one whose three parts are all blank.
    if (!(a == vcard::PostalAddress())) r.addresses.append(a);
    r.familyName = store::fieldText(row[9]);
    r.givenName = store::fieldText(row[10]);
    r.remark = store::fieldText(row[11]);
    return r;
}

vcard::Card cardOf(const store::Row& row) {
    vcard::Card c;
    c.uid = vcard::uidForAddress(row[0].toInt());
    c.formattedName = store::fieldText(row[1]);
    const vcard::SpaceSplit name = vcard::splitAtSpace(c.formattedName);
    c.familyName = name.family;
    c.givenName = name.given;
    if (const QString address = store::fieldText(row[2]); !address.isEmpty()) c.emails.append(address);
    c.reading = store::fieldText(row[3]);
    if (!row[4].isNull()) c.folders = tree::folderSetPaths(row[4].toText());
    // Removes empty paths as well as null ones, since the two compare equal.
    c.folders.removeAll(QString());
    return c;
}

}  // namespace

void forEachAddressCard(store::Database& db, const std::function<void(vcard::Card&&)>& take) {
    const store::Rows rows = book::addressesForCards(db);
    const DetailLookup roster(db);
    // Only the addresses that a detail record names can become a linked e-mail of another card.
    QHash<QString, QString> namedAddresses;
    for (const QString& id : roster.namedAddresses()) namedAddresses.insert(id, QString());
    // An ID that no row has keeps its empty string and is skipped as a link below.
    for (const store::Row& row : rows)
        if (auto it = namedAddresses.find(row[0].toText()); it != namedAddresses.end()) *it = store::fieldText(row[2]);
    for (const store::Row& row : rows) {
        vcard::Card card = cardOf(row);
        if (const store::Row* found = roster.recordFor(row[0], row[5])) {
            const RosterRecord record = rosterRecordOf(*found);
            const QString id = row[0].toText();
            card.phones = record.phones;
            card.addresses = record.addresses;
            card.note = record.remark;
            // The record knows which part of the name is the family name; the split at the first
            // space would make "Hiroshi" of "Hiroshi Ito" one.
            if (!record.familyName.isEmpty() || !record.givenName.isEmpty()) {
                // Both parts are replaced together: a record with family name "Ito" and no given
                // name leaves the given name empty instead of keeping half of the split.
                card.familyName = record.familyName;
                card.givenName = record.givenName;
            }
            for (const QString& other : DetailLookup::namedAddressIds(*found)) {
                const QString address = namedAddresses.value(other);
                // Passes over the card's own ID, and an address the card already holds, so two IDs
                // with the same address give one link.
                if (other != id && !address.isEmpty() && !card.emails.contains(address) &&
                    !card.linkedEmails.contains(address))
                    card.linkedEmails.append(address);
            }
        }
        take(std::move(card));
    }
}

std::vector<vcard::Card> addressCards(store::Database& db) {
    std::vector<vcard::Card> cards;
    forEachAddressCard(db, [&cards](vcard::Card&& card) { cards.push_back(std::move(card)); });
    return cards;
}

ExportResult exportVCards(store::Database& db, const QString& path, vcard::Version version) {
    return writeExportFile(path, [&](QByteArray& buffer, const std::function<void()>& lineDone) {
        forEachAddressCard(db, [&](vcard::Card&& card) {
            // One call of lineDone for each card makes the result count cards, not lines of text.
            vcard::appendCard(buffer, card, version);
            lineDone();
        });
    });
}

QString withVcfExtension(const QString& path) {
    // "list.VCF" stays as it is, while "list.txt" becomes "list.txt.vcf".
    return QFileInfo(path).fileName().endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive)
               ? path
               : path + QStringLiteral(".vcf");
}

}  // namespace transfer
