/*
 * Turns the folder tree's choice and the search text into the address list's query.
 * filterTextOfNode maps a node to a filter, where empty means all addresses, and listStatement
 * picks the statement that both list functions run.
 */
#include "recipients/AddressQueries.h"

#include "store/Database.h"
#include "tree/TreeKeys.h"

namespace recipients {

QString filterTextOfNode(const QString& nodeText, const QString& folderPath) {
    if (nodeText == tree::kRootText) return {};
    if (nodeText == tree::kUngroupedText) return kUngroupedFilter;
    if (nodeText == tree::kDuplicatesText) return kDuplicateFilter;
    if (nodeText == tree::kTrashText) return kTrashFilter;
    return folderPath;
}

// The order of the tests decides: the duplicate filter ignores the search text, and a search
// ignores any other filter, so folder "A" with search "x" runs listMatching("x").
book::Statement listStatement(const QString& filter, const QString& search) {
    if (filter == kDuplicateFilter) return book::listDuplicates();
    if (!search.isEmpty()) return book::listMatching(search);
    if (filter.isEmpty()) return book::listOfAll();
    if (filter == kUngroupedFilter) return book::listUngrouped();
    return book::listInFolder(filter);
}

// Hands the rows to fn one at a time, where listRows returns them all together.
void forEachListRow(store::Database& db, const QString& filter, const QString& search,
                    const std::function<void(const store::Cursor&)>& fn) {
    const book::Statement s = listStatement(filter, search);
    db.forEach(s.sql, s.params, fn);
}

store::Rows listRows(store::Database& db, const QString& filter, const QString& search) {
    const book::Statement s = listStatement(filter, search);
    return db.query(s.sql, s.params);
}

}  // namespace recipients
