#pragma once

#include <QString>
#include <cstdint>

#include "store/Error.h"
#include "store/Value.h"

namespace store {

class Database;

/// The tables whose new rows take the next free ID (AUTOINCREMENT: never an ID used before).
enum class IdTable { Mail, Roster };

/// Thrown when a table's IDs have reached the largest 64-bit value, so no row can be added to
/// it; nothing was written. Its code is SQLITE_FULL, which SQLite itself gives then.
class IdsExhausted : public Error {
  public:
    explicit IdsExhausted(IdTable table);
    IdTable table() const { return table_; }

  private:
    IdTable table_;
};

/// The ID that the table's next row comes after: the larger of its largest ID and the largest it
/// ever gave out.
std::int64_t highestId(Database& db, IdTable table);

/// Runs insertSql, an INSERT of one row into table, and returns the ID the row was given. Throws
/// IdsExhausted, before writing anything, when the table has no ID left.
std::int64_t insertWithNewId(Database& db, IdTable table, const QString& insertSql, const Params& params);

}  // namespace store
