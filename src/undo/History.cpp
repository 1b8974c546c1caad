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
#include "tree/FolderPath.h"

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

void takeBackMerge(store::Database& db, std::int64_t step, const QDateTime&) {
    const store::Row before = book::undoSnapshot(db, step, kBeforeMerge);
    book::writeAddressSnapshot(db, before);
    movePairing(db, step, true);
    book::restoreStepTargets(db, step);
    book::giveSelectionEntriesBack(db, step, before[0].toInt(), kMovedEntries);
    relistFolders(db, step);
}

void mergeAgain(store::Database& db, std::int64_t step, const QDateTime& now) {
    const store::Row after = book::undoSnapshot(db, step, kAfterMerge);
    book::writeAddressSnapshot(db, after);
    book::moveSelectionEntriesTo(db, step, after[0].toInt(), kMovedEntries);
    movePairing(db, step, false);
    book::trashStepTargets(db, step, now);
}

// One side of a step: where its addresses (or the folders) stand when the step is done, or when
// it is taken back, and how they are brought there from the other side.
struct Side {
    bool (*stands)(store::Database& db, std::int64_t step);
    void (*reach)(store::Database& db, std::int64_t step, const QDateTime& now);
};

bool allTargetsInTrash(store::Database& db, std::int64_t step) {
    return book::stepTargetsInTrash(db, step) == book::undoTargetCount(db, step);
}

bool allTargetsInAddresses(store::Database& db, std::int64_t step) {
    return book::stepTargetsInAddresses(db, step) == book::undoTargetCount(db, step);
}

const Side kInTrash{allTargetsInTrash, [](store::Database& db, std::int64_t step, const QDateTime& now) {
                        book::trashStepTargets(db, step, now);
                    }};
const Side kInAddresses{allTargetsInAddresses, [](store::Database& db, std::int64_t step, const QDateTime&) {
                            book::restoreStepTargets(db, step);
                            relistFolders(db, step);
                        }};
const Side kMerged{[](store::Database& db, std::int64_t step) {
                       return allTargetsInTrash(db, step) && keptAddressIs(db, step, kAfterMerge);
                   },
                   mergeAgain};
const Side kUnmerged{[](store::Database& db, std::int64_t step) {
                         return allTargetsInAddresses(db, step) && keptAddressIs(db, step, kBeforeMerge);
                     },
                     takeBackMerge};
const Side kFoldersAfter{
    [](store::Database& db, std::int64_t step) { return foldersStandAs(db, step, true); },
    [](store::Database& db, std::int64_t step, const QDateTime&) { writeFolders(db, step, true); }};
const Side kFoldersBefore{
    [](store::Database& db, std::int64_t step) { return foldersStandAs(db, step, false); },
    [](store::Database& db, std::int64_t step, const QDateTime&) { writeFolders(db, step, false); }};
// Entries go back into the selection only while their addresses exist and none is selected
// again, so no address would stand there twice.
const Side kSelectionEmptied{[](store::Database& db, std::int64_t step) {
                                 return allTargetsInAddresses(db, step) && book::undoTargetsSelected(db, step) == 0;
                             },
                             [](store::Database& db, std::int64_t step, const QDateTime&) {
                                 book::removeFromSelection(db, book::undoTargets(db, step));
                             }};
const Side kSelectionFilled{[](store::Database&, std::int64_t) { return true; },
                            [](store::Database& db, std::int64_t step, const QDateTime&) {
                                book::addToSelection(db, book::undoEntries(db, step));
                            }};

// Each kind of step with its two sides: done, and taken back.
struct KindSides {
    const QString& kind;
    const Side& done;
    const Side& undone;
};
const KindSides kKinds[] = {
    {kClearSelectionStep, kSelectionEmptied, kSelectionFilled},
    {kTrashStep, kInTrash, kInAddresses},
    {kRestoreStep, kInAddresses, kInTrash},
    {kImportStep, kInAddresses, kInTrash},
    {kMergeStep, kMerged, kUnmerged},
    {kFolderStep, kFoldersAfter, kFoldersBefore},
};

// A kind the list does not know is taken for the first, the emptying of the selection.
const KindSides& sidesOf(const QString& kind) {
    for (const KindSides& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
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
        for (const QString& path : tree::namedFolderPaths(set)) paths.insert(path);
    for (const QString& path : paths) book::listFolder(db, path);
}

std::int64_t beginStep(store::Database& db, const QString& kind, const std::vector<std::int64_t>& ids,
                       const QString& name) {
    book::dropUndoneSteps(db);
    const std::int64_t step = book::addUndoStep(db, kind, name);
    book::addUndoTargets(db, step, ids);
    book::keepNewestUndoSteps(db, kKeptSteps);
    return step;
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
    const KindSides& sides = sidesOf(s->kind);
    const Side& from = s->undone ? sides.undone : sides.done;
    const Side& to = s->undone ? sides.done : sides.undone;
    Outcome outcome = Outcome::Cut;
    if (!from.stands(db, s->number)) {
        book::dropUndoStep(db, s->number);
    } else {
        to.reach(db, s->number, now);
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
