/*
 * Loads the roster row tied to an address and saves the editor's detail boxes back. loadDetail
 * notes in DetailLink how the row was found, and detailSaveAction later picks the write from that
 * link and from whether any box holds text. The link must therefore be kept from load to save,
 * unless another record is picked meanwhile.
 */
#include "record/DetailRecord.h"

#include "book/DetailRecords.h"
#include "store/Blank.h"
#include "store/Transaction.h"

namespace record {
namespace {

DetailFields fieldsOf(const store::Row& row) {
    DetailFields f;
    for (int i = 0; i < kDetailCount; ++i) f[static_cast<size_t>(i)] = store::fieldText(row[static_cast<size_t>(i)]);
    return f;
}

}  // namespace

std::optional<LoadedDetail> loadDetail(store::Database& db, std::int64_t addressId, const QString& rosterLink) {
    LoadedDetail d;
    // A link decides alone: when its row is missing, no search by address ID follows.
    if (!rosterLink.isEmpty()) {
        const store::Row row = book::linkedDetailRow(db, rosterLink);
        if (row.empty()) return std::nullopt;
        d.fields = fieldsOf(row);
        d.link.linked = row[book::kDetailIdColumn].toText();
        return d;
    }
    const store::Row row = book::referencingDetailRow(db, QString::number(addressId));
    if (row.empty()) return std::nullopt;
    d.fields = fieldsOf(row);
    d.link.referencing = row[book::kDetailIdColumn].toText();
    d.householdLocked = row[book::kDetailFlagColumn].toBool();
    return d;
}

bool detailsPresent(const DetailFields& fields) {
    for (const QString& f : fields)
        if (!f.isEmpty()) return true;
    return false;
}

DetailFields withBlankMarkers(const DetailFields& fields) {
    // Boxes that are all empty go back unmarked, so detailsPresent still gives false for them in
    // saveDetail and the record is unlinked or its reference cleared.
    if (!detailsPresent(fields)) return fields;
    DetailFields out;
    for (int i = 0; i < kDetailCount; ++i) out[static_cast<size_t>(i)] = store::orBlank(fields[static_cast<size_t>(i)]);
    return out;
}

DetailSave detailSaveAction(const DetailLink& link, bool present) {
    // linked is tested first and would win if both texts were set.
    if (!link.linked.isEmpty()) return present ? DetailSave::WriteLinked : DetailSave::Unlink;
    if (!link.referencing.isEmpty()) return present ? DetailSave::WriteReferencing : DetailSave::ClearReference;
    return present ? DetailSave::CreateLinked : DetailSave::Nothing;
}

void saveDetail(store::Database& db, const DetailLink& link, const QString& savedAddressId,
                const DetailFields& fields) {
    const DetailSave action = detailSaveAction(link, detailsPresent(fields));
    // Leaves before a transaction is opened, as there is nothing to write.
    if (action == DetailSave::Nothing) return;
    store::Transaction tx(db);
    switch (action) {
        case DetailSave::Unlink:
            book::setAddressLink(db, savedAddressId, store::kBlank);
            break;
        case DetailSave::WriteLinked:
            book::writeRosterRecord(db, link.linked, fields);
            // The link is written even when the address may already have it, because the record
            // can be newly picked or the address newly added.
            book::setAddressLink(db, savedAddressId, link.linked);
            break;
        case DetailSave::ClearReference:
            book::clearReference(db, link.referencing, savedAddressId);
            break;
        case DetailSave::WriteReferencing:
            book::writeRosterRecord(db, link.referencing, fields);
            break;
        case DetailSave::CreateLinked:
            // The insert runs first, since its result is the link to store.
            book::setAddressLink(db, savedAddressId, book::insertRosterRecord(db, fields));
            break;
        case DetailSave::Nothing:
            break;
    }
    // registerAddress calls this inside its own transaction, so this one is then nested in that.
    tx.commit();
}

}  // namespace record
