/*
 * Compares two snapshots of the folder data to find what a rewrite changed. The caller takes
 * folderState before rewriting and passes it to recordFolderRewrite afterwards, which reads the
 * state again and stores the differences as snapshot rows that folderSide in History.cpp reads
 * back by tag.
 */
#include "undo/FolderSteps.h"

#include "book/Addresses.h"
#include "book/Folders.h"
#include "book/Merging.h"
#include "store/Database.h"
#include "undo/History.h"

namespace undo {

FolderState folderState(store::Database& db) {
    FolderState s;
    book::forEachAddress(db, [&s](const store::Cursor& c) { s.sets.insert(c.value(0).toInt(), c.value(4).toText()); });
    s.folders = book::folderListPaths(db);
    return s;
}

void recordFolderRewrite(store::Database& db, const FolderState& before) {
    const FolderState after = folderState(db);
    std::vector<std::int64_t> changed;
    for (auto i = after.sets.cbegin(); i != after.sets.cend(); ++i) {
        const auto old = before.sets.constFind(i.key());
        // An address missing from either state is passed over, since there is no pair of sets to
        // compare.
        if (old != before.sets.cend() && *old != i.value()) changed.push_back(i.key());
    }
    if (changed.empty() && after.folders == before.folders) return;
    // QHash iterates in no fixed order; sorting makes the row order repeatable.
    std::sort(changed.begin(), changed.end());
    const std::int64_t step = beginStep(db, kFolderStep, changed);
    // Rows of the step: each changed set before and after, then the folder list before and after.
    int order = 0;
    // The text goes into column 4 for sets and paths alike. Two changed sets take rows 0 to 3, and
    // the list paths follow from 4.
    for (std::int64_t id : changed) {
        book::addUndoSnapshot(db, step, order++, {id, kSetBefore, {}, {}, before.sets.value(id), {}});
        book::addUndoSnapshot(db, step, order++, {id, kSetAfter, {}, {}, after.sets.value(id), {}});
    }
    for (const QString& path : before.folders)
        book::addUndoSnapshot(db, step, order++, {{}, kListBefore, {}, {}, path, {}});
    for (const QString& path : after.folders)
        book::addUndoSnapshot(db, step, order++, {{}, kListAfter, {}, {}, path, {}});
}

}  // namespace undo
