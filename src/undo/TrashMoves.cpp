/*
 * Moves addresses into and out of the trash and deletes them from it. Moves both ways go through
 * beginStep and can be undone; the deletions record no step. Once a trashed address is deleted for
 * good, the step that trashed it no longer finds all its targets and is cut when undo reaches it.
 */
#include "undo/TrashMoves.h"

#include "book/Addresses.h"
#include "book/Trash.h"
#include "book/UndoLog.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "undo/History.h"

namespace undo {
namespace {

// The name a step of one address is shown by.
QString nameOf(const store::Row& row) {
    return row.empty() ? QString() : store::fieldText(row[0]);
}

}  // namespace

void moveToTrash(store::Database& db, const std::vector<std::int64_t>& ids, const QDateTime& now) {
    // Returning early matters: beginStep would drop the steps waiting for redo even though nothing
    // moves.
    if (ids.empty()) return;
    store::Transaction tx(db);
    const QString name = ids.size() == 1 ? nameOf(book::addressTexts(db, ids[0])) : QString();
    const std::int64_t step = beginStep(db, kTrashStep, ids, name);
    book::trashStepTargets(db, step, now);
    tx.commit();
}

void restoreFromTrash(store::Database& db, const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    store::Transaction tx(db);
    const QString name = ids.size() == 1 ? book::trashedName(db, ids[0]).value_or(QString()) : QString();
    const std::int64_t step = beginStep(db, kRestoreStep, ids, store::orBlank(name).trimmed());
    book::restoreStepTargets(db, step);
    // Needs the addresses restored first, as it lists the folders of the step's targets.
    relistFolders(db, step);
    tx.commit();
}

void deleteForGood(store::Database& db, const std::vector<std::int64_t>& ids) {
    store::Transaction tx(db);
    for (std::int64_t id : ids) book::deleteFromTrash(db, id);
    tx.commit();
}

int emptyTrash(store::Database& db) {
    return book::emptyTrash(db);
}

int deleteExpired(store::Database& db, const QDateTime& now) {
    const int days = book::trashDays(db).value_or(kDefaultTrashDays);
    // Without this check, 0 would put the cutoff at now and a negative number in the future.
    if (days <= 0) return 0;
    return book::deleteTrashedBefore(db, now.addDays(-days));
}

}  // namespace undo
