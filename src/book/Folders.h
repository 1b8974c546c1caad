#pragma once

#include <QString>
#include <QStringList>

namespace store {
class Database;
}

namespace book {

// The folder list: the rows of コード with 区分 "メール", one folder path in キー each, from which
// the folder tree is built.

/// Whether a folder list row holds path.
bool folderRowExists(store::Database& db, const QString& path);
/// Adds a folder list row for path.
void addFolderRow(store::Database& db, const QString& path);
/// Adds a folder list row for path unless one holds it already.
void listFolder(store::Database& db, const QString& path);
/// Deletes every folder list row.
void clearFolderRows(store::Database& db);
/// The paths of the folder list rows, in ID order.
QStringList folderListPaths(store::Database& db);

}  // namespace book
