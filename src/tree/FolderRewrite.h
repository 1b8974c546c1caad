#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "tree/FolderNodes.h"

namespace store {
class Database;
}

namespace tree {

/// One row of the rename log: a folder's path before and after an edit. An empty new path means
/// the folder was deleted (the log stores the blank marker for it). An added folder, a rename to
/// the same text and a drop onto the own parent log the same path twice.
struct FolderChange {
    QString oldPath;
    QString newPath;
    bool operator==(const FolderChange&) const = default;
};

/// The folder set after one change. Every path that equals oldPath, or begins with oldPath and
/// "\", gets newPath in place of that beginning, or is dropped when newPath is empty; the other
/// paths stay as they are, in their order. A path that the change makes equal to another path of
/// the set is dropped, and the first of the two stays (paths that were equal before stay). The comparison is exact. A
/// set with no path left is the blank marker; a set in which nothing changed comes back as it was given.
QString rewriteFolderSet(const QString& folderSet, const QString& oldPath, const QString& newPath);

/// Where a folder path stands after the edits of the log, applied in order by the same rule as the
/// folder sets: the folder itself or one above it renamed or moved gives the new path; nullopt
/// when it or a folder above it was deleted.
std::optional<QString> pathAfterEdits(const QString& path, const std::vector<FolderChange>& log);

/// The rename log in the order of the edits.
std::vector<FolderChange> readRenameLog(store::Database& db);

/// Carries the folder edits into the folder sets and the folder list, in one transaction: each
/// change, in order, rewrites every address whose set may hold the old path (chosen by the case
/// blind statement, decided exactly by rewriteFolderSet); then the folder list rows are replaced
/// by leafPaths, in their order.
void applyFolderEdits(store::Database& db, const std::vector<FolderChange>& log, const QStringList& leafPaths);

/// What carrying the folder edits of an editor visit into the data left behind.
struct CarriedEdits {
    std::vector<FolderChange> edits;  // the rename log, in order; empty when nothing was edited
    std::vector<FolderNode> nodes;    // the renewed folder list's nodes, now in the node mirror
};
/// Reads the rename log and, when it holds edits, applies them (applyFolderEdits, with the leaf
/// paths of the editor's tree) and renews the node mirror from the new folder list, in one
/// transaction. Writes nothing when the log is empty.
CarriedEdits carryFolderEdits(store::Database& db, const QStringList& leafPaths);

}  // namespace tree
