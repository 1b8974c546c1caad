/*
 * Converts between the stored folder set, one text with "/" after each path, and the editor's ten
 * slots, and loads an address for editing. folderSlotsOf spreads a set, assignSlot and removeSlot
 * change the slots, and collectFolderSet joins them again.
 */
#include "record/AddressRecord.h"

#include "book/Addresses.h"
#include "book/Folders.h"
#include "store/Blank.h"
#include "tree/FolderPath.h"

namespace record {

SlotFill folderSlotsOf(const QString& folderSet) {
    SlotFill fill;
    if (folderSet.isEmpty()) return fill;
    const QStringList paths = tree::folderSetPaths(folderSet);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i < kSlotCount)
            fill.slots[static_cast<size_t>(i)] = paths[i];
        else
            ++fill.dropped;
    }
    return fill;
}

std::optional<int> assignSlot(FolderSlots& slots, const QString& path) {
    // The scan ends at the first empty slot, so a path standing behind a gap would be missed and
    // filed twice. removeSlot closes gaps for this reason.
    for (int i = 0; i < kSlotCount; ++i) {
        QString& slot = slots[static_cast<size_t>(i)];
        if (slot == path) return i;
        if (slot.isEmpty()) {
            slot = path;
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> assignSlot(FolderSlots& slots, const QString& path, const std::vector<tree::FolderChange>& edits) {
    for (int i = 0; i < kSlotCount; ++i) {
        const QString& slot = slots[static_cast<size_t>(i)];
        // Every slot is tried under the edits before the plain search may fill an empty one. With
        // an edit from A to B, asking for B finds the slot still showing A.
        if (!slot.isEmpty() && tree::pathAfterEdits(slot, edits) == path) return i;
    }
    return assignSlot(slots, path);
}

void removeSlot(FolderSlots& slots, int index) {
    // index must be 0 to 9; for 9 the loop does nothing and only the clearing below runs.
    for (int i = index + 1; i < kSlotCount; ++i) slots[static_cast<size_t>(i - 1)] = slots[static_cast<size_t>(i)];
    slots[kSlotCount - 1].clear();
}

bool anySlotHasSlash(const FolderSlots& slots) {
    for (const QString& s : slots)
        if (s.contains(u'/')) return true;
    return false;
}

std::optional<StoredAddress> loadAddress(store::Database& db, const QString& id) {
    const store::Row row = book::addressWithRosterLink(db, id);
    if (row.empty()) return std::nullopt;
    StoredAddress a;
    a.id = row[0].toInt();
    a.fields = {store::fieldText(row[1]), store::fieldText(row[2]), store::fieldText(row[3]), store::fieldText(row[4])};
    a.rosterLink = store::fieldText(row[5]);
    return a;
}

std::optional<QString> collectFolderSet(store::Database& db, const FolderSlots& slots) {
    QString folderSet;
    for (const QString& path : slots) {
        if (path.contains(u'/')) return std::nullopt;
        if (path.isEmpty()) continue;
        // Slots "A" and "B" give "A/B/". The folder rows are written as the loop goes, so a caller
        // wanting all or nothing needs its own transaction, as registerAddress has.
        folderSet += path + u'/';
        book::listFolder(db, path);
    }
    return store::orBlank(folderSet);
}

}  // namespace record
