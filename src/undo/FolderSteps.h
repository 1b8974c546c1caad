#pragma once

#include <QHash>
#include <QStringList>
#include <cstdint>

namespace store {
class Database;
}

namespace undo {

/// The folder sets of every address and the folder list, as they stand before a folder rewrite.
struct FolderState {
    QHash<std::int64_t, QString> sets;
    QStringList folders;
};
FolderState folderState(store::Database& db);

/// Records the folder rewrite of a "登録" on the undo list, inside its transaction: the addresses
/// whose folder sets it changed (before and after) and the folder list before and after. Taking it
/// back writes the sets and the list as they were, while no address it changed was changed since.
/// Records nothing when the rewrite changed nothing.
void recordFolderRewrite(store::Database& db, const FolderState& before);

}  // namespace undo
