/*
 * Reads and writes the detail records of 名簿 and the two kinds of link between them and the
 * addresses of メール. An address can point at a record through its 予備１, or a record at an address
 * through メール or 携帯メール, so there is one lookup for either direction. Edits from the editor go
 * through writeRosterRecord and insertRosterRecord one record at a time, while an import sends
 * whole batches through insertRecordsOf. The values are bound by position, so the column lists in
 * the statements, the parameter lists and the column constants in the header have to change
 * together.
 */
#include "book/DetailRecords.h"

#include "book/Statement.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Like.h"
#include "store/NewRow.h"

namespace book {
namespace {

// The nine detail columns in box order, then the household flag and the ID.
const QString kSelectLinkedRow = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, 配偶者フラグ, ID "
    "FROM 名簿 WHERE ID = ?");
// Keeps the column order of kSelectLinkedRow, because kDetailFlagColumn (9) and kDetailIdColumn
// (10) index the rows of both. The numbered ?1 lets one bound ID serve both comparisons. There is
// no ORDER BY, so when several records name the address, which one comes first is up to SQLite.
const QString kSelectReferencingRow = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, 配偶者フラグ, ID "
    "FROM 名簿 WHERE メール = ?1 OR 携帯メール = ?1");
const QString kSetAddressLink = QStringLiteral("UPDATE メール SET 予備１ = ? WHERE ID = ?");
const QString kSelectReferenceColumns = QStringLiteral("SELECT メール, 携帯メール FROM 名簿 WHERE ID = ?");
const QString kClearMailReference = QStringLiteral("UPDATE 名簿 SET メール = ? WHERE ID = ?");
const QString kClearMobileMailReference = QStringLiteral("UPDATE 名簿 SET 携帯メール = ? WHERE ID = ?");
// ふりがな, メール and 携帯メール are not named, so a record made this way gets the table's defaults there.
const QString kInsertRosterRow = QStringLiteral(
    "INSERT INTO 名簿 (姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kWriteRosterRow = QStringLiteral(
    "UPDATE 名簿 SET 姓 = ?, 名 = ?, 携帯電話 = ?, サークルネーム = ?, 郵便番号 = ?, ＴＥＬ = ?, ＦＡＸ = ?, "
    "住所１ = ?, 住所２ = ? WHERE ID = ?");
// The nine detail columns in box order, then the reading and the two address IDs; both
// appendImportedRow overloads must push their values in this order.
const QString kInsertImportedRow = QStringLiteral(
    "INSERT INTO 名簿 (姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, ふりがな, メール, "
    "携帯メール) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Records in one INSERT of an import's batch: 12 parameters each, below SQLite's limit of 999.
constexpr size_t kRecordsPerInsert = 32;
// Must stay below kInsertImportedRow, since constants in one source file are initialised from top
// to bottom. One full statement binds 32 × 12 = 384 parameters.
const QString kInsertImportedRows = insertOfRows(kInsertImportedRow, kRecordsPerInsert);
// The same pattern for every column; the ID only keeps readings that tie in a stable order.
const QString kSearchRoster = QStringLiteral(
    "SELECT 姓, 名, 携帯電話, 郵便番号, 住所１, 住所２, ＴＥＬ, ＦＡＸ, サークルネーム, ID FROM 名簿 "
    "WHERE 姓 LIKE ?1 ESCAPE '\\' OR 名 LIKE ?1 ESCAPE '\\' OR 携帯電話 LIKE ?1 ESCAPE '\\' "
    "OR サークルネーム LIKE ?1 ESCAPE '\\' OR 郵便番号 LIKE ?1 ESCAPE '\\' OR 住所１ LIKE ?1 ESCAPE '\\' "
    "OR 住所２ LIKE ?1 ESCAPE '\\' OR ＴＥＬ LIKE ?1 ESCAPE '\\' OR ＦＡＸ LIKE ?1 ESCAPE '\\' "
    "ORDER BY ふりがな, ID");
const QString kSelectRecordsForCards = QStringLiteral(
    "SELECT ID,携帯電話,ＴＥＬ,ＦＡＸ,郵便番号,住所１,住所２,メール,携帯メール,姓,名,サークルネーム FROM 名簿 ORDER BY "
    "ID ;");

// The values of an imported record's row, in the order of its INSERT; empty texts are the blank marker.
void appendImportedRow(store::Params& params, const ImportedRecord& r) {
    for (const QString& field : r.fields) params.push_back(store::orBlank(field));
    params.insert(params.end(), {store::orBlank(r.reading), store::orBlank(r.mailId), store::orBlank(r.mobileMailId)});
}

// The texts made ahead are blank markers already where they are empty.
void appendImportedRow(store::Params& params, const StoredImportedRecord& r) {
    for (const store::StoredText& field : r.fields) params.emplace_back(field);
    // The IDs are plain texts even in a record made ahead, so they still need orBlank here.
    params.insert(params.end(), {r.reading, store::orBlank(r.mailId), store::orBlank(r.mobileMailId)});
}

// One body for both record types; overload resolution picks the matching appendImportedRow.
template <class Record>
std::int64_t insertRecordsOf(store::Database& db, const std::vector<Record>& records) {
    // Also keeps records.size() - 1 below from wrapping round on an unsigned zero.
    if (records.empty()) return 0;
    insertRows(db, records.size(), kInsertImportedRows, kRecordsPerInsert, kInsertImportedRow,
               [&](size_t i, store::Params& params) { appendImportedRow(params, records[i]); });
    // SQLite reports the ID of the last row inserted, so the first is found by counting back: with
    // 5 records and a last ID of 14 it is 14 - 4 = 10. This holds only while the IDs run without
    // gaps, hence the need for a transaction around the call.
    return db.lastInsertId() - static_cast<std::int64_t>(records.size() - 1);
}

}  // namespace

store::Row linkedDetailRow(store::Database& db, const QString& rosterId) {
    return db.queryFirst(kSelectLinkedRow, {rosterId});
}

store::Row referencingDetailRow(store::Database& db, const QString& addressId) {
    return db.queryFirst(kSelectReferencingRow, {addressId});
}

void setAddressLink(store::Database& db, const QString& addressId, const QString& link) {
    db.execute(kSetAddressLink, {link, addressId});
}

void clearReference(store::Database& db, const QString& rosterId, const QString& addressId) {
    const store::Row row = db.queryFirst(kSelectReferenceColumns, {rosterId});
    if (row.empty()) return;  // the row is gone, so nothing names the address any more
    // Only メール is compared; anything else is taken to mean 携帯メール. The caller must therefore pass a
    // record that does name the address, or an unrelated 携帯メール is blanked.
    const QString& sql = row[0].toText() == addressId ? kClearMailReference : kClearMobileMailReference;
    db.execute(sql, {store::kBlank, rosterId});
}

void writeRosterRecord(store::Database& db, const QString& rosterId, const DetailFields& f) {
    // The fields are bound as given, without the orBlank step of the import. An ID that no record
    // has changes nothing.
    db.execute(kWriteRosterRow, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], rosterId});
}

QString insertRosterRecord(store::Database& db, const DetailFields& f) {
    return QString::number(store::insertWithNewId(db, store::IdTable::Roster, kInsertRosterRow,
                                                  {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]}));
}

std::int64_t insertImportedRecords(store::Database& db, const std::vector<ImportedRecord>& records) {
    return insertRecordsOf(db, records);
}

std::int64_t insertImportedRecords(store::Database& db, const std::vector<StoredImportedRecord>& records) {
    return insertRecordsOf(db, records);
}

std::int64_t nextRecordId(store::Database& db) {
    return store::highestId(db, store::IdTable::Roster) + 1;
}

store::Rows searchRoster(store::Database& db, const QString& text) {
    // The one pattern is bound to ?1 and tried on nine columns. The hits are not in box order:
    // サークルネーム is column 8 here but field 3 in DetailFields, which is what kPickColumns translates.
    return db.query(kSearchRoster, {store::likeContains(text)});
}

store::Rows recordsForCards(store::Database& db) {
    return db.query(kSelectRecordsForCards);
}

}  // namespace book
