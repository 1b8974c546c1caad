/*
 * Keeps the undo list as rows: a step in 取消履歴, the address IDs it moved in 取消対象 and the selection
 * entries it emptied in 取消内容, joined by the step number. A caller adds the step first, then uses
 * the returned number for its targets and entries. Undo and redo only flip the 取消済 mark here;
 * moving the addresses is done elsewhere. Finding the next step to redo relies on undone steps
 * being newer than the done ones, so dropUndoneSteps belongs with recording a new step.
 */
#include "book/UndoLog.h"

#include "book/Statement.h"
#include "store/Database.h"

namespace book {
namespace {

const QString kInsertStep = QStringLiteral("INSERT INTO 取消履歴 (種類, 名称, 取消済) VALUES(?, ?, 0)");
const QString kInsertTarget = QStringLiteral("INSERT OR IGNORE INTO 取消対象 (番号, ID) VALUES(?, ?)");
// Targets in one INSERT when a step moves many addresses (an import of thousands).
constexpr size_t kTargetsPerInsert = 64;
// Built from kInsertTarget, so it must be defined below it: constants in one file are initialized
// in order. insertOfRows repeats the last parenthesis, giving 64 pairs and 128 bound values.
const QString kInsertTargets = insertOfRows(kInsertTarget, kTargetsPerInsert);
const QString kInsertTargetsAbove =
    QStringLiteral("INSERT OR IGNORE INTO 取消対象 (番号, ID) SELECT ?, ID FROM メール WHERE ID > ? ORDER BY ID");
const QString kSelectTargets = QStringLiteral("SELECT ID FROM 取消対象 WHERE 番号 = ? ORDER BY ID");
const QString kCountTargets = QStringLiteral("SELECT count(*) FROM 取消対象 WHERE 番号 = ?");
const QString kInsertEntry =
    QStringLiteral("INSERT INTO 取消内容 (番号, 順, ID, 名前, アドレス) VALUES(?, ?, ?, ?, ?)");
const QString kSelectEntries = QStringLiteral("SELECT ID, 名前, アドレス FROM 取消内容 WHERE 番号 = ? ORDER BY 順");
// ID is the selection row's own number and gives the order; ID2 is the address's ID.
const QString kSelectSelection = QStringLiteral("SELECT ID2, 名前, アドレス FROM クローン ORDER BY ID");
// Counts targets, not selection rows: an address selected twice counts once.
const QString kCountTargetsSelected = QStringLiteral(
    "SELECT count(*) FROM 取消対象 WHERE 番号 = ? AND ID IN (SELECT ID2 FROM クローン WHERE ID2 IS NOT NULL)");
const QString kSelectNewestDone =
    QStringLiteral("SELECT 番号, 種類, 名称, 取消済 FROM 取消履歴 WHERE 取消済 = 0 ORDER BY 番号 DESC LIMIT 1");
// With steps 1 to 5, undoing 5 and then 4 leaves both marked. The lowest marked number, 4, was
// undone last and is the first to redo, while kSelectNewestDone finds 3.
const QString kSelectLastUndone =
    QStringLiteral("SELECT 番号, 種類, 名称, 取消済 FROM 取消履歴 WHERE 取消済 = 1 ORDER BY 番号 LIMIT 1");
const QString kSetUndone = QStringLiteral("UPDATE 取消履歴 SET 取消済 = ? WHERE 番号 = ?");
const QString kDeleteStep = QStringLiteral("DELETE FROM 取消履歴 WHERE 番号 = ?");
const QString kDeleteTargets = QStringLiteral("DELETE FROM 取消対象 WHERE 番号 = ?");
const QString kDeleteEntries = QStringLiteral("DELETE FROM 取消内容 WHERE 番号 = ?");
const QString kSelectUndoneSteps = QStringLiteral("SELECT 番号 FROM 取消履歴 WHERE 取消済 = 1");
// SQLite takes OFFSET only after a LIMIT, and -1 means no limit. With steps 1 to 5 and keep 3, it
// skips 5, 4 and 3 and returns 2 and 1.
const QString kSelectStepsBeyond = QStringLiteral("SELECT 番号 FROM 取消履歴 ORDER BY 番号 DESC LIMIT -1 OFFSET ?");

std::optional<UndoStep> stepOf(const store::Row& row) {
    // The columns are read by position, so both step queries must list them in this order.
    if (row.empty()) return std::nullopt;
    return UndoStep{row[0].toInt(), row[1].toText(), row[2].toText(), row[3].toBool()};
}

void dropSteps(store::Database& db, const store::Rows& numbers) {
    // The numbers were all fetched before the first delete, so the deletes do not disturb a
    // running query.
    for (const store::Row& row : numbers) dropUndoStep(db, row[0].toInt());
}

}  // namespace

std::int64_t addUndoStep(store::Database& db, const QString& kind, const QString& name) {
    db.execute(kInsertStep, {kind, name});
    // Must directly follow the INSERT, since another insert on the connection would change the
    // value.
    return db.lastInsertId();
}

void addUndoTargets(store::Database& db, std::int64_t step, const std::vector<std::int64_t>& ids) {
    // 150 IDs take two statements of 64 and then 22 single ones; an empty list runs none.
    insertRows(db, ids.size(), kInsertTargets, kTargetsPerInsert, kInsertTarget, [&](size_t i, store::Params& params) {
        params.insert(params.end(), {step, ids[i]});
    });
}

void addUndoTargetsAbove(store::Database& db, std::int64_t step, std::int64_t after) {
    // The bound is exclusive: with after = 100, ID 100 stays out and 101 goes in.
    db.execute(kInsertTargetsAbove, {step, after});
}

std::vector<std::int64_t> undoTargets(store::Database& db, std::int64_t step) {
    std::vector<std::int64_t> ids;
    db.forEach(kSelectTargets, {step}, [&ids](const store::Cursor& c) { ids.push_back(c.value(0).toInt()); });
    return ids;
}

std::int64_t undoTargetCount(store::Database& db, std::int64_t step) {
    return db.queryFirst(kCountTargets, {step})[0].toInt();
}

void addUndoEntries(store::Database& db, std::int64_t step, const std::vector<ListedAddress>& entries) {
    // The order restarts at 0 on each call, so all entries of a step belong in one call; a second
    // would repeat the numbers.
    int order = 0;
    for (const ListedAddress& e : entries) db.execute(kInsertEntry, {step, order++, e.id, e.name, e.address});
}

std::vector<ListedAddress> undoEntries(store::Database& db, std::int64_t step) {
    std::vector<ListedAddress> entries;
    for (const store::Row& row : db.query(kSelectEntries, {step}))
        entries.push_back({row[0].toInt(), row[1].toText(), row[2].toText()});
    return entries;
}

std::vector<ListedAddress> selectionAsListed(store::Database& db) {
    std::vector<ListedAddress> entries;
    for (const store::Row& row : db.query(kSelectSelection))
        entries.push_back({row[0].toInt(), row[1].toText(), row[2].toText()});
    return entries;
}

std::int64_t undoTargetsSelected(store::Database& db, std::int64_t step) {
    return db.queryFirst(kCountTargetsSelected, {step})[0].toInt();
}

std::optional<UndoStep> newestDoneStep(store::Database& db) {
    return stepOf(db.queryFirst(kSelectNewestDone));
}

std::optional<UndoStep> lastUndoneStep(store::Database& db) {
    return stepOf(db.queryFirst(kSelectLastUndone));
}

void setStepUndone(store::Database& db, std::int64_t step, bool undone) {
    db.execute(kSetUndone, {undone, step});
}

void dropUndoStep(store::Database& db, std::int64_t step) {
    // The step's own row goes last, so a failure part way leaves the step listed and it can be
    // dropped again.
    db.execute(kDeleteTargets, {step});
    db.execute(kDeleteEntries, {step});
    db.execute(kDeleteStep, {step});
}

void dropUndoneSteps(store::Database& db) {
    dropSteps(db, db.query(kSelectUndoneSteps));
}

void keepNewestUndoSteps(store::Database& db, int keep) {
    // Undone steps count towards keep as well, and 0 drops the whole list.
    dropSteps(db, db.query(kSelectStepsBeyond, {keep}));
}

}  // namespace book
