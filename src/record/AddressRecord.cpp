#include "record/AddressRecord.h"

#include "store/Blank.h"
#include "store/Database.h"
#include "store/NewRow.h"
#include "tree/FolderPath.h"

namespace record {
namespace {

const QString kClearRenameLog = QStringLiteral("DELETE FROM コード WHERE 区分 = '変換' ;");
const QString kSelectAddress =
    QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール WHERE ID = ?");
const QString kFindFolderRow = QStringLiteral("SELECT ID FROM コード WHERE 区分 = 'メール' AND キー = ?");
const QString kAddFolderRow = QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')");
const QString kUpdateAddress =
    QStringLiteral("UPDATE メール SET 名前 = ?, アドレス = ?, ふりがな = ?, キー = ? WHERE ID = ?");
const QString kInsertAddress = QStringLiteral("INSERT INTO メール (名前, アドレス, ふりがな, キー) VALUES(?, ?, ?, ?)");
const QString kDeleteAddress = QStringLiteral("DELETE FROM メール WHERE ID = ?");

}  // namespace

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
        if (!slot.isEmpty() && tree::pathAfterEdits(slot, edits) == path) return i;
    }
    return assignSlot(slots, path);
}

void removeSlot(FolderSlots& slots, int index) {
    for (int i = index + 1; i < kSlotCount; ++i) slots[static_cast<size_t>(i - 1)] = slots[static_cast<size_t>(i)];
    slots[kSlotCount - 1].clear();
}

bool anySlotHasSlash(const FolderSlots& slots) {
    for (const QString& s : slots)
        if (s.contains(u'/')) return true;
    return false;
}

void clearRenameLog(store::Database& db) {
    db.execute(kClearRenameLog);
}

std::optional<StoredAddress> loadAddress(store::Database& db, const QString& id) {
    const store::Row row = db.queryFirst(kSelectAddress, {id});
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
        folderSet += path + u'/';
        if (db.queryFirst(kFindFolderRow, {path}).empty()) db.execute(kAddFolderRow, {path});
    }
    return store::orBlank(folderSet);
}

void updateAddress(store::Database& db, std::int64_t id, const AddressFields& f) {
    db.execute(kUpdateAddress, {store::orBlank(f.name), store::orBlank(f.address), store::orBlank(f.reading),
                                store::orBlank(f.folderSet), id});
}

std::int64_t addAddress(store::Database& db, const AddressFields& f) {
    return store::insertWithNewId(
        db, store::IdTable::Mail, kInsertAddress,
        {store::orBlank(f.name), store::orBlank(f.address), store::orBlank(f.reading), store::orBlank(f.folderSet)});
}

void deleteAddress(store::Database& db, std::int64_t id) {
    db.execute(kDeleteAddress, {id});
}

}  // namespace record
