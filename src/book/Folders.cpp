/*
 * Keeps the folder list in the コード rows whose 区分 is メール. Other kinds of rows share that table, so
 * each statement here names the 区分, and clearing the list leaves the others alone.
 */
#include "book/Folders.h"

#include "store/Database.h"

namespace book {
namespace {

const QString kFindFolderRow = QStringLiteral("SELECT ID FROM コード WHERE 区分 = 'メール' AND キー = ?");
const QString kAddFolderRow = QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')");
const QString kDeleteFolderRows = QStringLiteral("DELETE FROM コード WHERE 区分 = 'メール' ;");
const QString kSelectFolderRows = QStringLiteral("SELECT キー,ID FROM コード WHERE 区分 = 'メール' ORDER BY ID ;");

}  // namespace

bool folderRowExists(store::Database& db, const QString& path) {
    return !db.queryFirst(kFindFolderRow, {path}).empty();
}

void addFolderRow(store::Database& db, const QString& path) {
    db.execute(kAddFolderRow, {path});
}

void listFolder(store::Database& db, const QString& path) {
    // addFolderRow inserts without looking, so this check is what keeps a listed path from being
    // added again.
    if (!folderRowExists(db, path)) addFolderRow(db, path);
}

void clearFolderRows(store::Database& db) {
    db.execute(kDeleteFolderRows);
}

QStringList folderListPaths(store::Database& db) {
    QStringList paths;
    for (const store::Row& row : db.query(kSelectFolderRows)) paths.append(row[0].toText());
    return paths;
}

}  // namespace book
