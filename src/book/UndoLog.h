#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "book/Selection.h"

namespace store {
class Database;
}

namespace book {

// The undo list (tables 取消履歴, 取消対象, 取消内容): each step that can be taken back, numbered in
// the order it was done, with its kind, the name it is shown by, and whether it has been taken back
// (then it can be done again). 取消対象 holds the IDs of the addresses a step moved; 取消内容 the
// selection entries a step emptied, in their order.

struct UndoStep {
    std::int64_t number = 0;
    QString kind;
    QString name;  // the one address's name; empty when the step moved several
    bool undone = false;
};

/// Records a new step (not taken back) and returns its number.
std::int64_t addUndoStep(store::Database& db, const QString& kind, const QString& name);
/// Adds the addresses to the step's targets.
void addUndoTargets(store::Database& db, std::int64_t step, const std::vector<std::int64_t>& ids);
/// The same for every address whose ID is above after, in one statement.
void addUndoTargetsAbove(store::Database& db, std::int64_t step, std::int64_t after);
/// The step's targets, ascending.
std::vector<std::int64_t> undoTargets(store::Database& db, std::int64_t step);
/// How many targets the step has.
std::int64_t undoTargetCount(store::Database& db, std::int64_t step);
/// Keeps the selection entries with the step, in their order.
void addUndoEntries(store::Database& db, std::int64_t step, const std::vector<ListedAddress>& entries);
/// The step's selection entries, in their order.
std::vector<ListedAddress> undoEntries(store::Database& db, std::int64_t step);

/// ID2, 名前, アドレス of every selection row in the order of selection, as a step keeps them.
std::vector<ListedAddress> selectionAsListed(store::Database& db);

/// How many of the step's targets have a selection entry.
std::int64_t undoTargetsSelected(store::Database& db, std::int64_t step);

/// The newest step not taken back; nothing when there is none.
std::optional<UndoStep> newestDoneStep(store::Database& db);
/// The step taken back last (the oldest of those taken back); nothing when there is none.
std::optional<UndoStep> lastUndoneStep(store::Database& db);
/// Marks the step as taken back, or as done again.
void setStepUndone(store::Database& db, std::int64_t step, bool undone);
/// Drops the step with its targets and entries.
void dropUndoStep(store::Database& db, std::int64_t step);
/// Drops every step taken back: a new step leaves nothing to do again.
void dropUndoneSteps(store::Database& db);
/// Drops the oldest steps beyond the newest keep.
void keepNewestUndoSteps(store::Database& db, int keep);

}  // namespace book
