#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/Value.h"

namespace store {
class Database;
}

namespace book {

// What a merge of addresses writes beside the trash and the undo list: the kept address's row as a
// whole, the selection entries and the sync pairing that follow it, and the rows of the undo list
// (取消内容) that keep the kept address as it stood before and after.

/// ID, 名前, アドレス, ふりがな, キー, 予備１ of the address; empty when there is none.
store::Row addressSnapshot(store::Database& db, std::int64_t id);
/// Writes 名前, アドレス, ふりがな, キー, 予備１ of a snapshot back into the row of its ID.
void writeAddressSnapshot(store::Database& db, const store::Row& snapshot);
/// Keeps a snapshot with the step under the order number; undoSnapshot reads it back (empty when
/// there is none).
void addUndoSnapshot(store::Database& db, std::int64_t step, int order, const store::Row& snapshot);
store::Row undoSnapshot(store::Database& db, std::int64_t step, int order);
/// Every snapshot of the step, in their order.
store::Rows undoSnapshots(store::Database& db, std::int64_t step);

/// Every selection entry of the step's addresses names keepId instead. Each entry it moves is kept
/// with the step under the order number firstOrder + the entry's own ID, with the ID of the address
/// it named, so giveSelectionEntriesBack can undo the move; what an earlier move kept is dropped.
void moveSelectionEntriesTo(store::Database& db, std::int64_t step, std::int64_t keepId, int firstOrder);
/// Each entry that moveSelectionEntriesTo moved and that still names keepId names its own address
/// again.
void giveSelectionEntriesBack(store::Database& db, std::int64_t step, std::int64_t keepId, int firstOrder);
/// The highest ID an address has now; 0 without addresses. IDs are never reused, so the addresses
/// above it afterwards are the ones added since.
std::int64_t highestAddressId(store::Database& db);
/// The IDs of the addresses above id, ascending.
std::vector<std::int64_t> addressIdsAbove(store::Database& db, std::int64_t id);

/// Whether the address is paired with a card on the server.
bool hasSyncPairing(store::Database& db, std::int64_t id);
/// The lowest of the step's addresses that is paired with a card; nothing when none is.
std::optional<std::int64_t> firstPairedTarget(store::Database& db, std::int64_t step);
/// The pairing of address from belongs to address to.
void moveSyncPairing(store::Database& db, std::int64_t from, std::int64_t to);

}  // namespace book
