#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "store/Value.h"

namespace store {
class Database;
}

namespace book {

// The trash (table ゴミ箱): addresses taken out of メール whole, under their own IDs, with their
// folder set, their link to a detail record (予備１) and when they were trashed (削除日時, UTC,
// ISO 8601, so the texts sort as the times do). The moves take their addresses from the targets of an undo step
// (取消対象), so thousands of them are a few statements.

/// Moves the step's addresses from メール to the trash, stamped with when, and drops their
/// selection entries (a trashed address is copied nowhere).
void trashStepTargets(store::Database& db, std::int64_t step, const QDateTime& when);
/// Moves one address from メール to the trash, stamped with when, and drops its selection entries.
void trashAddress(store::Database& db, std::int64_t id, const QDateTime& when);
/// Moves the step's addresses from the trash back to メール, under the same IDs.
void restoreStepTargets(store::Database& db, std::int64_t step);
/// The folder sets of the step's addresses that are in メール, each once.
QStringList stepTargetFolderSets(store::Database& db, std::int64_t step);
/// How many of the step's addresses are in the trash / in メール.
std::int64_t stepTargetsInTrash(store::Database& db, std::int64_t step);
std::int64_t stepTargetsInAddresses(store::Database& db, std::int64_t step);

/// ID, 名前, アドレス, ふりがな, キー of every trashed address, the newest first.
store::Rows trashedAddresses(store::Database& db);
/// 名前 of the trashed address; nothing when it is not in the trash.
std::optional<QString> trashedName(store::Database& db, std::int64_t id);
/// Deletes the address from the trash for good.
void deleteFromTrash(store::Database& db, std::int64_t id);
/// Deletes every trashed address for good; returns how many.
int emptyTrash(store::Database& db);
/// Deletes for good what was trashed before the time; returns how many.
int deleteTrashedBefore(store::Database& db, const QDateTime& when);
/// Trashed addresses.
std::int64_t trashCount(store::Database& db);

/// How many days the trash keeps an address (the settings row "ゴミ箱日数"); nothing when the row
/// is missing or does not hold a whole number.
std::optional<int> trashDays(store::Database& db);

}  // namespace book
