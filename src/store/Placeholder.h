#pragma once

#include <cstdint>

namespace store {

class Database;

/// The two tables whose new rows get their ID through a placeholder row.
enum class PlaceholderTable { Mail, Roster };

/// Inserts a row that sets only the table's placeholder column (メール.名前 or 名簿.姓), reads its
/// ID back by the placeholder text, sets the column to the blank marker and returns the ID. The
/// other columns of the new row stay null for the caller to write.
std::int64_t insertPlaceholderRow(Database& db, PlaceholderTable table);

}  // namespace store
