/*
 * Logs folder edits as the 変換 rows of コード, the table that also holds the folder list, so clearing
 * and reading go by 区分. Paths are stored as passed in; a caller logging a deletion supplies the
 * blank marker itself.
 */
#include "book/RenameLog.h"

#include "store/Database.h"

namespace book {
namespace {

const QString kDeleteRenameLog = QStringLiteral("DELETE FROM コード WHERE 区分 = '変換' ;");
const QString kInsertLogRow = QStringLiteral("INSERT INTO コード (区分,予備１,予備２) VALUES('変換',?,?)");
const QString kSelectAnyLogRow = QStringLiteral("SELECT ID FROM コード WHERE 区分 = '変換' LIMIT 1");
// Sorting by ID replays the edits as they were made, which matters when a later one builds on an
// earlier path.
const QString kSelectRenameLog = QStringLiteral("SELECT 予備１,予備２ FROM コード WHERE 区分 = '変換' ORDER BY ID;");

}  // namespace

void clearRenameLog(store::Database& db) {
    db.execute(kDeleteRenameLog);
}

void logFolderChange(store::Database& db, const QString& oldPath, const QString& newPath) {
    db.execute(kInsertLogRow, {oldPath, newPath});
}

bool renameLogHasRows(store::Database& db) {
    return !db.queryFirst(kSelectAnyLogRow).empty();
}

std::vector<LoggedChange> renameLogRows(store::Database& db) {
    std::vector<LoggedChange> log;
    for (const store::Row& row : db.query(kSelectRenameLog)) log.push_back({row[0].toText(), row[1].toText()});
    return log;
}

}  // namespace book
