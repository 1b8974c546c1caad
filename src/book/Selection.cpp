/*
 * Stores the selected addresses as rows of クローン and reads them back, either as the copied names
 * and addresses or as address IDs. The copies are not refreshed from メール here, so they show an
 * address as it was when selected. The reads that return names sort by the entry's ID, which
 * stands for the order of selection.
 */
#include "book/Selection.h"

#include "store/Database.h"
#include "store/Transaction.h"

namespace book {
namespace {

const QString kSelectNamesAndIds = QStringLiteral("SELECT 名前,ID2,アドレス FROM クローン ORDER BY ID ;");
const QString kSelectEntries = QStringLiteral("SELECT 名前,アドレス FROM クローン ORDER BY ID ;");
// An address can have several entries, so DISTINCT reduces them to one ID; entries without an
// address ID are left out.
const QString kSelectSelectedIds =
    QStringLiteral("SELECT DISTINCT ID2 FROM クローン WHERE ID2 IS NOT NULL ORDER BY ID2");
const QString kInsertEntry = QStringLiteral("INSERT INTO クローン (ID2,名前,アドレス) VALUES(?,?,?)");
const QString kDeleteEntriesOf = QStringLiteral("DELETE FROM クローン WHERE ID2 = ?");
const QString kDeleteAllEntries = QStringLiteral("DELETE FROM クローン ;");
const QString kSelectAnyEntry = QStringLiteral("SELECT 1 FROM クローン LIMIT 1");

}  // namespace

store::Rows selectionNames(store::Database& db) {
    return db.query(kSelectNamesAndIds);
}

std::vector<SelectionEntry> selectionEntries(store::Database& db) {
    const store::Rows rows = db.query(kSelectEntries);
    std::vector<SelectionEntry> entries;
    entries.reserve(rows.size());
    for (const store::Row& row : rows) entries.push_back({row[0].toText(), row[1].toText()});
    return entries;
}

std::vector<std::int64_t> selectedAddressIds(store::Database& db) {
    std::vector<std::int64_t> ids;
    db.forEach(kSelectSelectedIds, {}, [&ids](const store::Cursor& c) { ids.push_back(c.value(0).toInt()); });
    return ids;
}

void addToSelection(store::Database& db, const std::vector<ListedAddress>& addresses) {
    // Without a surrounding transaction SQLite would commit after each insert, which is slow and
    // could leave half a list behind.
    store::Transaction tx(db);
    for (const ListedAddress& a : addresses) db.execute(kInsertEntry, {a.id, a.name, a.address});
    tx.commit();
}

void removeFromSelection(store::Database& db, const std::vector<std::int64_t>& addressIds) {
    store::Transaction tx(db);
    // The helper opens no transaction of its own, so it can run inside this one.
    for (std::int64_t id : addressIds) removeSelectionEntriesOf(db, id);
    tx.commit();
}

void removeSelectionEntriesOf(store::Database& db, std::int64_t addressId) {
    db.execute(kDeleteEntriesOf, {addressId});
}

// An empty selection is left alone: the delete of every row writes the table's pages even when
// it has none, and every start empties the selection.
void clearSelection(store::Database& db) {
    if (db.queryFirst(kSelectAnyEntry).empty()) return;
    db.execute(kDeleteAllEntries);
}

}  // namespace book
