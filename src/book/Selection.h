#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "store/Value.h"

namespace store {
class Database;
}

namespace book {

// The selection (table クローン): one row per selected address, in the order of selection, with
// the address's ID in ID2 and the name and address copied from the list when it was selected.

/// An address as the list shows it, to become a selection entry.
struct ListedAddress {
    std::int64_t id;
    QString name;
    QString address;
};

/// One entry of the selection as the copy sees it: the name and address copied from the list
/// when the address was moved.
struct SelectionEntry {
    QString name;
    QString address;
};

/// 名前, ID2 and アドレス of every selection row, in the order of selection.
store::Rows selectionNames(store::Database& db);
/// 名前 and アドレス of every selection row, in the order of selection.
std::vector<SelectionEntry> selectionEntries(store::Database& db);
/// The IDs of the addresses in the selection, ascending, each once; the list leaves them out.
std::vector<std::int64_t> selectedAddressIds(store::Database& db);
/// Appends one entry per address, in the given order, all in one transaction.
void addToSelection(store::Database& db, const std::vector<ListedAddress>& addresses);
/// Removes every entry of each of these addresses, all in one transaction.
void removeFromSelection(store::Database& db, const std::vector<std::int64_t>& addressIds);
/// Removes every entry of the address, in the caller's transaction.
void removeSelectionEntriesOf(store::Database& db, std::int64_t addressId);
/// Empties the selection.
void clearSelection(store::Database& db);

}  // namespace book
