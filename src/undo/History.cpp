#include "undo/History.h"

#include <QSet>

#include "book/Addresses.h"
#include "book/Folders.h"
#include "book/Merging.h"
#include "book/Selection.h"
#include "book/Trash.h"
#include "book/UndoLog.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace undo {
namespace {

std::int64_t countOf(store::Database& db, const book::UndoStep& s) {
    if (s.kind == kClearSelectionStep) return static_cast<std::int64_t>(book::undoEntries(db, s.number).size());
    // A merge counts the kept address too, which is no target.
    return book::undoTargetCount(db, s.number) + (s.kind == kMergeStep ? 1 : 0);
}

QString whatOf(const book::UndoStep& s, std::int64_t count) {
    if (s.kind == kClearSelectionStep) return QStringLiteral("選択アドレス%1件の解除").arg(count);
    if (s.kind == kImportStep) return QStringLiteral("%1件のインポート").arg(count);
    if (s.kind == kFolderStep) return QStringLiteral("フォルダの変更");
    // A merge is named by the kept address.
    const bool merge = s.kind == kMergeStep;
    const QString subject = (count == 1 || merge) && !s.name.trimmed().isEmpty()
                                ? QStringLiteral("『%1』").arg(s.name)
                                : QString::number(count) + QStringLiteral("件");
    if (merge) return subject + QStringLiteral("の統合");
    if (s.kind == kRestoreStep) return subject + QStringLiteral("の復元");
    return subject + QStringLiteral("の削除");
}

// Where the step's addresses stand once it is done: in the trash after a move there, in the
// address table after a restore. The selection's entries only need their addresses to exist.
// A merged address must still hold what the merge (or its undo) wrote: an edit since stands.
bool keptAddressIs(store::Database& db, std::int64_t step, int order) {
    const store::Row expected = book::undoSnapshot(db, step, order);
    return !expected.empty() && book::addressSnapshot(db, expected[0].toInt()) == expected;
}

// A folder rewrite's sets and list as they stood on one side of it (after: what the rewrite wrote).
struct FolderSide {
    std::vector<std::pair<std::int64_t, QString>> sets;
    QStringList folders;
};
FolderSide folderSide(store::Database& db, std::int64_t step, bool after) {
    const QString setTag = after ? kSetAfter : kSetBefore;
    const QString listTag = after ? kListAfter : kListBefore;
    FolderSide side;
    for (const store::Row& row : book::undoSnapshots(db, step)) {
        if (row[1].toText() == setTag) side.sets.emplace_back(row[0].toInt(), row[4].toText());
        if (row[1].toText() == listTag) side.folders << row[4].toText();
    }
    return side;
}

// Every set the rewrite touched and the folder list still stand as that side has them.
bool foldersStandAs(store::Database& db, std::int64_t step, bool after) {
    const FolderSide side = folderSide(db, step, after);
    if (book::folderListPaths(db) != side.folders) return false;
    for (const auto& [id, set] : side.sets) {
        const store::Row row = book::addressSnapshot(db, id);
        if (row.empty() || row[4].toText() != set) return false;
    }
    return true;
}

void writeFolders(store::Database& db, std::int64_t step, bool after) {
    const FolderSide side = folderSide(db, step, after);
    for (const auto& [id, set] : side.sets) book::setFolderSet(db, id, set);
    book::clearFolderRows(db);
    for (const QString& path : side.folders) book::addFolderRow(db, path);
}

bool inPlaceAfterStep(store::Database& db, const book::UndoStep& s) {
    if (s.kind == kFolderStep) return foldersStandAs(db, s.number, true);
    const std::int64_t count = book::undoTargetCount(db, s.number);
    if (s.kind == kMergeStep)
        return book::stepTargetsInTrash(db, s.number) == count && keptAddressIs(db, s.number, kAfterMerge);
    if (s.kind == kTrashStep) return book::stepTargetsInTrash(db, s.number) == count;
    if (s.kind == kRestoreStep || s.kind == kImportStep) return book::stepTargetsInAddresses(db, s.number) == count;
    // Entries go back into the selection only while their addresses exist and none is selected
    // again, so no address would stand there twice.
    return book::stepTargetsInAddresses(db, s.number) == count && book::undoTargetsSelected(db, s.number) == 0;
}

bool inPlaceBeforeStep(store::Database& db, const book::UndoStep& s) {
    if (s.kind == kFolderStep) return foldersStandAs(db, s.number, false);
    const std::int64_t count = book::undoTargetCount(db, s.number);
    if (s.kind == kMergeStep)
        return book::stepTargetsInAddresses(db, s.number) == count && keptAddressIs(db, s.number, kBeforeMerge);
    if (s.kind == kTrashStep) return book::stepTargetsInAddresses(db, s.number) == count;
    if (s.kind == kRestoreStep || s.kind == kImportStep) return book::stepTargetsInTrash(db, s.number) == count;
    return true;
}

bool canUndo(store::Database& db, const book::UndoStep& s) {
    return s.undone ? inPlaceBeforeStep(db, s) : inPlaceAfterStep(db, s);
}

QString isoUtc(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODate);
}

// The pairing a merge took over goes back to its address, or comes over again.
void movePairing(store::Database& db, std::int64_t step, bool back) {
    const store::Row moved = book::undoSnapshot(db, step, kMovedPairing);
    if (moved.empty()) return;
    const std::int64_t other = moved[0].toInt();
    const std::int64_t kept = book::undoSnapshot(db, step, kAfterMerge)[0].toInt();
    const std::int64_t from = back ? kept : other;
    const std::int64_t to = back ? other : kept;
    if (book::hasSyncPairing(db, from) && !book::hasSyncPairing(db, to)) book::moveSyncPairing(db, from, to);
}

void takeBackMerge(store::Database& db, std::int64_t step) {
    book::writeAddressSnapshot(db, book::undoSnapshot(db, step, kBeforeMerge));
    movePairing(db, step, true);
    book::restoreStepTargets(db, step);
    relistFolders(db, step);
}

void mergeAgain(store::Database& db, std::int64_t step, const QDateTime& now) {
    const store::Row after = book::undoSnapshot(db, step, kAfterMerge);
    book::writeAddressSnapshot(db, after);
    book::moveSelectionEntriesTo(db, step, after[0].toInt());
    movePairing(db, step, false);
    book::trashStepTargets(db, step, isoUtc(now));
}

void takeBack(store::Database& db, const book::UndoStep& s, const QDateTime& now) {
    if (s.kind == kMergeStep) return takeBackMerge(db, s.number);
    if (s.kind == kFolderStep) return writeFolders(db, s.number, false);
    if (s.kind == kTrashStep) {
        book::restoreStepTargets(db, s.number);
        relistFolders(db, s.number);
    } else if (s.kind == kRestoreStep || s.kind == kImportStep) {
        book::trashStepTargets(db, s.number, isoUtc(now));
    } else {
        book::addToSelection(db, book::undoEntries(db, s.number));
    }
}

void doAgain(store::Database& db, const book::UndoStep& s, const QDateTime& now) {
    if (s.kind == kMergeStep) return mergeAgain(db, s.number, now);
    if (s.kind == kFolderStep) return writeFolders(db, s.number, true);
    if (s.kind == kTrashStep) {
        book::trashStepTargets(db, s.number, isoUtc(now));
    } else if (s.kind == kRestoreStep || s.kind == kImportStep) {
        book::restoreStepTargets(db, s.number);
        relistFolders(db, s.number);
    } else {
        book::removeFromSelection(db, book::undoTargets(db, s.number));
    }
}

std::optional<Step> stepFor(store::Database& db, const std::optional<book::UndoStep>& s) {
    if (!s) return std::nullopt;
    const std::int64_t count = countOf(db, *s);
    return Step{s->number, s->kind, whatOf(*s, count), count};
}

}  // namespace

void relistFolders(store::Database& db, std::int64_t step) {
    QSet<QString> paths;
    for (const QString& set : book::stepTargetFolderSets(db, step))
        for (const QString& path : set.split(u'/', Qt::SkipEmptyParts))
            if (!path.trimmed().isEmpty()) paths.insert(path);
    for (const QString& path : paths) book::listFolder(db, path);
}

namespace {

// The order every new step is recorded in; addTargets writes its addresses.
template <class AddTargets>
std::int64_t recordStep(store::Database& db, const QString& kind, const QString& name, AddTargets addTargets) {
    book::dropUndoneSteps(db);
    const std::int64_t step = book::addUndoStep(db, kind, name);
    addTargets(step);
    book::keepNewestUndoSteps(db, kKeptSteps);
    return step;
}

}  // namespace

std::int64_t beginStep(store::Database& db, const QString& kind, const std::vector<std::int64_t>& ids,
                       const QString& name) {
    return recordStep(db, kind, name, [&](std::int64_t step) { book::addUndoTargets(db, step, ids); });
}

void beginStepAbove(store::Database& db, const QString& kind, std::int64_t after) {
    if (book::highestAddressId(db) <= after) return;
    recordStep(db, kind, QString(), [&](std::int64_t step) { book::addUndoTargetsAbove(db, step, after); });
}

std::optional<Step> nextUndo(store::Database& db) {
    return stepFor(db, book::newestDoneStep(db));
}

std::optional<Step> nextRedo(store::Database& db) {
    return stepFor(db, book::lastUndoneStep(db));
}

QString undoText(const Step& step) {
    return step.what + QStringLiteral("を元に戻す");
}

QString redoText(const Step& step) {
    return step.what + QStringLiteral("をやり直す");
}

namespace {

// Takes the step back (or does it again) in one transaction, or cuts it when its addresses moved.
Outcome walk(store::Database& db, const std::optional<book::UndoStep>& s, const QDateTime& now) {
    if (!s) return Outcome::Nothing;
    store::Transaction tx(db);
    Outcome outcome = Outcome::Cut;
    if (!canUndo(db, *s)) {
        book::dropUndoStep(db, s->number);
    } else {
        if (s->undone)
            doAgain(db, *s, now);
        else
            takeBack(db, *s, now);
        book::setStepUndone(db, s->number, !s->undone);
        outcome = Outcome::Done;
    }
    tx.commit();
    return outcome;
}

}  // namespace

Outcome undoLast(store::Database& db, const QDateTime& now) {
    return walk(db, book::newestDoneStep(db), now);
}

Outcome redoNext(store::Database& db, const QDateTime& now) {
    return walk(db, book::lastUndoneStep(db), now);
}

}  // namespace undo
