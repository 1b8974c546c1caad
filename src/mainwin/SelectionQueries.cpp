/*
 * Reads and empties the selection table with two fixed SQL statements.
 */
#include "mainwin/SelectionQueries.h"

#include "store/Database.h"

namespace mainwin {
namespace {
// SQL promises no row order without ORDER BY; ID keeps the order of selection.
const QString kSelectNames = QStringLiteral("SELECT 名前,ID2 FROM クローン ORDER BY ID ;");
const QString kDeleteAll = QStringLiteral("DELETE FROM クローン ;");
}  // namespace

store::Rows selectionNames(store::Database& db) { return db.query(kSelectNames); }

void clearSelection(store::Database& db) { db.execute(kDeleteAll); }

}  // namespace mainwin
