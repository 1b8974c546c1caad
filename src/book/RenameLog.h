#pragma once

#include <QString>
#include <vector>

namespace store {
class Database;
}

namespace book {

// The rename log: the rows of コード with 区分 "変換", one folder edit of the editor's visit each,
// the old path in 予備１ and the new one in 予備２ (the blank marker for a deletion).

/// One row of the log as stored.
struct LoggedChange {
    QString oldPath;
    QString newPath;
};

/// Empties the log.
void clearRenameLog(store::Database& db);
/// Appends one edit.
void logFolderChange(store::Database& db, const QString& oldPath, const QString& newPath);
/// Whether the log holds at least one row.
bool renameLogHasRows(store::Database& db);
/// The log in the order of the edits.
std::vector<LoggedChange> renameLogRows(store::Database& db);

}  // namespace book
