/*
 * Moves addresses between メール and ゴミ箱 by copying rows with INSERT ... SELECT and then deleting the
 * originals. The step functions find their addresses through 取消対象, so the targets must be recorded
 * before a move, or its statements match nothing. The two stepTargets counts tell how many of a
 * step's addresses are still where an undo or redo expects them. Times are written and compared as
 * text, so both sides must come from stampOf.
 */
#include "book/Trash.h"

#include "book/Addresses.h"
#include "book/Selection.h"
#include "store/Database.h"

namespace book {
namespace {

// The first parameter is the time stamp and the second the step. The columns are named one by one
// here, in kTrashOne and in kRestoreTargets; a column left out of them does not survive the trip
// to the trash and back.
const QString kTrashTargets = QStringLiteral(
    "INSERT INTO ゴミ箱 (ID, 名前, アドレス, ふりがな, キー, 予備１, 削除日時) "
    "SELECT ID, 名前, アドレス, ふりがな, キー, 予備１, ? FROM メール WHERE ID IN (SELECT ID FROM 取消対象 WHERE 番号 "
    "= ?)");
const QString kDropTrashedSelection =
    QStringLiteral("DELETE FROM クローン WHERE ID2 IN (SELECT ID FROM 取消対象 WHERE 番号 = ?)");
const QString kDeleteTrashedAddresses =
    QStringLiteral("DELETE FROM メール WHERE ID IN (SELECT ID FROM 取消対象 WHERE 番号 = ?)");
const QString kTrashOne = QStringLiteral(
    "INSERT INTO ゴミ箱 (ID, 名前, アドレス, ふりがな, キー, 予備１, 削除日時) "
    "SELECT ID, 名前, アドレス, ふりがな, キー, 予備１, ? FROM メール WHERE ID = ?");
const QString kRestoreTargets = QStringLiteral(
    "INSERT INTO メール (ID, 名前, アドレス, ふりがな, キー, 予備１) "
    "SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM ゴミ箱 WHERE ID IN (SELECT ID FROM 取消対象 WHERE 番号 = "
    "?)");
const QString kDeleteRestored =
    QStringLiteral("DELETE FROM ゴミ箱 WHERE ID IN (SELECT ID FROM 取消対象 WHERE 番号 = ?)");
const QString kSelectTargetFolderSets =
    QStringLiteral("SELECT DISTINCT キー FROM メール WHERE ID IN (SELECT ID FROM 取消対象 WHERE 番号 = ?)");
// The join counts targets that still have a trash row: a step with 5 targets, 2 of them deleted
// for good, gives 3.
const QString kCountTargetsInTrash =
    QStringLiteral("SELECT count(*) FROM 取消対象 JOIN ゴミ箱 ON ゴミ箱.ID = 取消対象.ID WHERE 取消対象.番号 = ?");
const QString kCountTargetsInAddresses =
    QStringLiteral("SELECT count(*) FROM 取消対象 JOIN メール ON メール.ID = 取消対象.ID WHERE 取消対象.番号 = ?");
const QString kSelectTrashed =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー FROM ゴミ箱 ORDER BY 削除日時 DESC, ID");
const QString kSelectTrashedName = QStringLiteral("SELECT 名前 FROM ゴミ箱 WHERE ID = ?");
const QString kDeleteTrashed = QStringLiteral("DELETE FROM ゴミ箱 WHERE ID = ?");
const QString kDeleteAllTrashed = QStringLiteral("DELETE FROM ゴミ箱");
const QString kDeleteTrashedBefore = QStringLiteral("DELETE FROM ゴミ箱 WHERE 削除日時 < ?");
const QString kCountTrashed = QStringLiteral("SELECT count(*) FROM ゴミ箱");
const QString kSelectTrashDays = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ゴミ箱日数'");

// 削除日時 as the trash keeps it.
QString stampOf(const QDateTime& when) {
    // At UTC+9, 18:30 is stored as 09:30:00Z. Fractions of a second are dropped, so times within
    // one second give equal stamps.
    return when.toUTC().toString(Qt::ISODate);
}

}  // namespace

void trashStepTargets(store::Database& db, std::int64_t step, const QDateTime& when) {
    // The copy reads メール, so it has to run before the rows are deleted there.
    db.execute(kTrashTargets, {stampOf(when), step});
    db.execute(kDropTrashedSelection, {step});
    db.execute(kDeleteTrashedAddresses, {step});
}

// Works from the ID alone and records no undo target; the copy again comes before the delete.
void trashAddress(store::Database& db, std::int64_t id, const QDateTime& when) {
    db.execute(kTrashOne, {stampOf(when), id});
    removeSelectionEntriesOf(db, id);
    deleteAddress(db, id);
}

void restoreStepTargets(store::Database& db, std::int64_t step) {
    // Targets no longer in the trash are passed over without an error. The selection entries
    // dropped on the way in are not brought back here.
    db.execute(kRestoreTargets, {step});
    db.execute(kDeleteRestored, {step});
}

QStringList stepTargetFolderSets(store::Database& db, std::int64_t step) {
    QStringList sets;
    // Reads メール, so the sets are found before the step's addresses are trashed or after they are
    // restored, not in between.
    db.forEach(kSelectTargetFolderSets, {step}, [&sets](const store::Cursor& c) { sets << c.value(0).toText(); });
    return sets;
}

std::int64_t stepTargetsInTrash(store::Database& db, std::int64_t step) {
    // count(*) gives one row even when nothing matches, so indexing it needs no test for an empty
    // result.
    return db.queryFirst(kCountTargetsInTrash, {step})[0].toInt();
}

std::int64_t stepTargetsInAddresses(store::Database& db, std::int64_t step) {
    return db.queryFirst(kCountTargetsInAddresses, {step})[0].toInt();
}

store::Rows trashedAddresses(store::Database& db) {
    return db.query(kSelectTrashed);
}

std::optional<QString> trashedName(store::Database& db, std::int64_t id) {
    const store::Row row = db.queryFirst(kSelectTrashedName, {id});
    if (row.empty()) return std::nullopt;
    return row[0].toText();
}

void deleteFromTrash(store::Database& db, std::int64_t id) {
    // The undo targets naming this ID stay, so stepTargetsInTrash can then be lower than
    // undoTargetCount.
    db.execute(kDeleteTrashed, {id});
}

int emptyTrash(store::Database& db) {
    return db.execute(kDeleteAllTrashed);
}

int deleteTrashedBefore(store::Database& db, const QDateTime& when) {
    // The comparison is strict: an address stamped in the same second as when stays.
    return db.execute(kDeleteTrashedBefore, {stampOf(when)});
}

std::int64_t trashCount(store::Database& db) {
    return db.queryFirst(kCountTrashed)[0].toInt();
}

std::optional<int> trashDays(store::Database& db) {
    const store::Row row = db.queryFirst(kSelectTrashDays);
    if (row.empty()) return std::nullopt;
    bool ok = false;
    // " 30 " gives 30, while "30.5" and empty text give nothing. No range is applied, so zero and
    // negative numbers are returned as they are.
    const int days = row[0].toText().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return days;
}

}  // namespace book
