/*
 * Does the database work of merging addresses and of taking a merge back. Row snapshots of the
 * kept address go into 取消内容 under a step number and an order number, and the selection entries of
 * the step's addresses (listed in 取消対象) are pointed at the kept address. The old targets of those
 * entries are stored in the same table, from firstOrder upwards, so snapshots of that step must
 * use lower order numbers.
 */
#include "book/Merging.h"

#include "book/Addresses.h"
#include "store/Database.h"

namespace book {
namespace {

const QString kWriteSnapshot =
    QStringLiteral("UPDATE メール SET 名前 = ?, アドレス = ?, ふりがな = ?, キー = ?, 予備１ = ? WHERE ID = ?");
const QString kInsertUndoSnapshot = QStringLiteral(
    "INSERT INTO 取消内容 (番号, 順, ID, 名前, アドレス, ふりがな, キー, 予備１) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSelectUndoSnapshot =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM 取消内容 WHERE 番号 = ? AND 順 = ?");
const QString kSelectUndoSnapshots =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM 取消内容 WHERE 番号 = ? ORDER BY 順");
const QString kDropMovedEntries = QStringLiteral("DELETE FROM 取消内容 WHERE 番号 = ? AND 順 >= ?");
// Stores an entry's own ID inside the order number. With firstOrder 2, entry 7 naming address 40
// becomes a row with 順 9 and ID 40; giveSelectionEntriesBack gets the entry back as 9 - 2 = 7.
const QString kKeepMovedEntries = QStringLiteral(
    "INSERT INTO 取消内容 (番号, 順, ID) SELECT ?1, ?2 + クローン.ID, クローン.ID2 FROM クローン "
    "WHERE ID2 IN (SELECT ID FROM 取消対象 WHERE 番号 = ?1)");
const QString kSelectMovedEntries = QStringLiteral("SELECT 順, ID FROM 取消内容 WHERE 番号 = ? AND 順 >= ?");
// The second condition on ID2 leaves an entry alone when it no longer names the kept address.
const QString kGiveEntryBack = QStringLiteral("UPDATE クローン SET ID2 = ? WHERE ID = ? AND ID2 = ?");
const QString kMoveSelectionEntries =
    QStringLiteral("UPDATE クローン SET ID2 = ? WHERE ID2 IN (SELECT ID FROM 取消対象 WHERE 番号 = ?)");
const QString kSelectHighestId = QStringLiteral("SELECT max(ID) FROM メール");
const QString kSelectIdsAbove = QStringLiteral("SELECT ID FROM メール WHERE ID > ? ORDER BY ID");
const QString kSelectPairing = QStringLiteral("SELECT 1 FROM 同期アドレス WHERE ID = ?");
const QString kSelectFirstPairedTarget = QStringLiteral(
    "SELECT 取消対象.ID FROM 取消対象 JOIN 同期アドレス ON 同期アドレス.ID = 取消対象.ID WHERE 取消対象.番号 = ? "
    "ORDER BY 取消対象.ID LIMIT 1");
const QString kMovePairing = QStringLiteral("UPDATE 同期アドレス SET ID = ? WHERE ID = ?");

}  // namespace

store::Row addressSnapshot(store::Database& db, std::int64_t id) {
    return addressWithRosterLink(db, QString::number(id));
}

void writeAddressSnapshot(store::Database& db, const store::Row& s) {
    // The snapshot's ID comes first in the row but last in the statement. The row must hold all
    // six values, so an empty result of addressSnapshot must not be passed in.
    db.execute(kWriteSnapshot, {s[1], s[2], s[3], s[4], s[5], s[0]});
}

void addUndoSnapshot(store::Database& db, std::int64_t step, int order, const store::Row& s) {
    db.execute(kInsertUndoSnapshot, {step, order, s[0], s[1], s[2], s[3], s[4], s[5]});
}

store::Row undoSnapshot(store::Database& db, std::int64_t step, int order) {
    return db.queryFirst(kSelectUndoSnapshot, {step, order});
}

store::Rows undoSnapshots(store::Database& db, std::int64_t step) {
    return db.query(kSelectUndoSnapshots, {step});
}

void moveSelectionEntriesTo(store::Database& db, std::int64_t step, std::int64_t keepId, int firstOrder) {
    // The order of the three matters. Rows of an earlier move go first so they don't mix with the
    // new ones, and the old targets must be stored before the update, after which ID2 no longer
    // tells which address an entry named.
    db.execute(kDropMovedEntries, {step, firstOrder});
    db.execute(kKeepMovedEntries, {step, firstOrder});
    db.execute(kMoveSelectionEntries, {keepId, step});
}

void giveSelectionEntriesBack(store::Database& db, std::int64_t step, std::int64_t keepId, int firstOrder) {
    for (const store::Row& moved : db.query(kSelectMovedEntries, {step, firstOrder}))
        db.execute(kGiveEntryBack, {moved[1], moved[0].toInt() - firstOrder, keepId});
}

std::int64_t highestAddressId(store::Database& db) {
    // max() gives one row even for an empty table, holding null, so taking the first row's value
    // needs no check for emptiness.
    return db.queryFirst(kSelectHighestId)[0].toInt();
}

std::vector<std::int64_t> addressIdsAbove(store::Database& db, std::int64_t id) {
    std::vector<std::int64_t> ids;
    db.forEach(kSelectIdsAbove, {id}, [&ids](const store::Cursor& c) { ids.push_back(c.value(0).toInt()); });
    return ids;
}

bool hasSyncPairing(store::Database& db, std::int64_t id) {
    return !db.queryFirst(kSelectPairing, {id}).empty();
}

std::optional<std::int64_t> firstPairedTarget(store::Database& db, std::int64_t step) {
    const store::Row row = db.queryFirst(kSelectFirstPairedTarget, {step});
    if (row.empty()) return std::nullopt;
    return row[0].toInt();
}

void moveSyncPairing(store::Database& db, std::int64_t from, std::int64_t to) {
    // The new ID is bound first, because SET precedes WHERE in the statement.
    db.execute(kMovePairing, {to, from});
}

}  // namespace book
