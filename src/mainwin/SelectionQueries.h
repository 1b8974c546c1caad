#pragma once

#include "store/Value.h"

namespace store {
class Database;
}

namespace mainwin {

/// 名前 and ID2 of every selection row, in the order of selection.
store::Rows selectionNames(store::Database& db);
/// Empties the selection.
void clearSelection(store::Database& db);

}  // namespace mainwin
