#pragma once

namespace store {
class Database;
}

namespace undo {

/// "＜＜": empties the selection and records its entries on the undo list, in one transaction, so
/// Ctrl+Z puts them back in their order. An empty selection records nothing.
void clearSelection(store::Database& db);

}  // namespace undo
