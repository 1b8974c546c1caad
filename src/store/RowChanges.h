#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace store {

class Database;

/// Collects the rowids of one table that this connection inserts, updates or deletes, from the
/// moment it is made, so a copy of the table kept in memory can follow every write of the program
/// without each writer telling it. Rows taken while a transaction is open are reported once more
/// when it ends, committed or rolled back (wholly or to a savepoint), so what was read of them
/// before is read again as the file holds it then. A change made through another connection is not
/// seen row by row; otherClientWrote() tells that the file changed that way.
///
/// The connection has one such recorder at a time; it must not outlive the connection.
class RowChanges {
  public:
    RowChanges(Database& db, const QString& table);
    ~RowChanges();
    RowChanges(const RowChanges&) = delete;
    RowChanges& operator=(const RowChanges&) = delete;

    /// The rowids changed since the last call, each once, in ascending order.
    std::vector<std::int64_t> take();
    /// True when another connection committed a change to the file since the last call (and at
    /// the first call).
    bool otherClientWrote();

  private:
    static void record(void* self, int op, const char* database, const char* table, long long rowid);
    static int committing(void* self);
    static void rollingBack(void* self);
    void transactionEnds();

    Database& db_;
    QByteArray table_;
    std::vector<std::int64_t> changed_;
    std::vector<std::int64_t> takenInTransaction_;
    std::int64_t dataVersion_ = 0;
};

}  // namespace store
