#pragma once

#include <QDateTime>
#include <cstdint>
#include <vector>

namespace store {
class Database;
}

namespace undo {

/// How long the trash keeps an address when the settings say nothing.
inline constexpr int kDefaultTrashDays = 30;

/// Moves the addresses to the trash, with their folder sets and detail links, and records the
/// step on the undo list, all in one transaction. IDs that are no address are passed over.
void moveToTrash(store::Database& db, const std::vector<std::int64_t>& ids, const QDateTime& now);
/// Gives the trashed addresses back under their own IDs, recorded on the undo list, in one
/// transaction. IDs that are not in the trash are passed over.
void restoreFromTrash(store::Database& db, const std::vector<std::int64_t>& ids);
/// Deletes the trashed addresses for good, in one transaction; the detail records stay, as they
/// do when the editor deletes.
void deleteForGood(store::Database& db, const std::vector<std::int64_t>& ids);
/// Deletes every trashed address for good; returns how many.
int emptyTrash(store::Database& db);
/// Deletes for good what has been in the trash longer than the kept days (the setting
/// "ゴミ箱日数", kDefaultTrashDays without it; 0 or less keeps everything); returns how many.
int deleteExpired(store::Database& db, const QDateTime& now);

}  // namespace undo
