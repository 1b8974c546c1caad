#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "recipients/CopyText.h"
#include "store/Value.h"

namespace store {
class Database;
}

namespace recipients {

/// An address as the list shows it, to become a selection entry.
struct ListedAddress {
    std::int64_t id;
    QString name;
    QString address;
};

/// 名前 and ID2 of every selection row, in the order of selection.
store::Rows selectionNames(store::Database& db);
/// 名前 and アドレス of every selection row, in the order of selection.
std::vector<SelectionEntry> selectionEntries(store::Database& db);
/// Appends one entry per address, in the given order, all in one transaction.
void addToSelection(store::Database& db, const std::vector<ListedAddress>& addresses);
/// Removes every entry of each of these addresses, all in one transaction.
void removeFromSelection(store::Database& db, const std::vector<std::int64_t>& addressIds);
/// Empties the selection.
void clearSelection(store::Database& db);

}  // namespace recipients
