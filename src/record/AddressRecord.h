#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "book/Addresses.h"
#include "tree/FolderRewrite.h"

namespace store {
class Database;
}

namespace record {

/// The editor offers ten folder slots; an address is filed in at most ten folders.
inline constexpr int kSlotCount = 10;
using FolderSlots = std::array<QString, kSlotCount>;

/// A folder set spread over the slots: its paths in order from slot 1, and how many paths did not
/// fit (a set with more than ten paths can only come from outside the editor).
struct SlotFill {
    FolderSlots slots;
    int dropped = 0;
};

/// Splits a folder set at each "/" into the slots; a last path without its closing "/" still
/// counts, and the blank marker (or an empty text) leaves every slot empty.
SlotFill folderSlotsOf(const QString& folderSet);

/// Puts path into the first empty slot unless a slot already holds it. Returns the slot index
/// (0-based) that holds it afterwards, or nullopt when every slot holds another folder.
std::optional<int> assignSlot(FolderSlots& slots, const QString& path);
/// The same while the folder edits of this visit are not saved yet: a slot also holds path when
/// the edits take its folder there (the slot still shows the old path until the save).
std::optional<int> assignSlot(FolderSlots& slots, const QString& path, const std::vector<tree::FolderChange>& edits);

/// Removes the slot at index (0-based) and moves the slots below it up one; the last becomes empty.
void removeSlot(FolderSlots& slots, int index);

/// True when a slot text contains "/", which would end a path inside the folder set.
bool anySlotHasSlash(const FolderSlots& slots);

/// The texts of one address as the editor stores them.
using book::AddressFields;

/// The address as loaded into the editor: boxes empty for a null or blank value.
struct StoredAddress {
    std::int64_t id = 0;
    AddressFields fields;  // folderSet as stored (may be null -> empty)
    QString rosterLink;    // the link to its detail record, empty for null or blank
};

/// The address with this ID (given as the list's text), or nullopt when there is no such row.
std::optional<StoredAddress> loadAddress(store::Database& db, const QString& id);

/// Builds the folder set from the slots in order, each path followed by "/", and adds a folder
/// list row for every path that no row lists yet. Stops at the first slot that contains "/" and
/// returns nullopt; rows added for the slots before it stay. An empty set is the blank marker.
std::optional<QString> collectFolderSet(store::Database& db, const FolderSlots& slots);

}  // namespace record
