#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace store {

class Database;

/// Collects the rowids of one table that this connection inserts, updates or deletes, from the
/// moment it is made, so a copy of the table kept in memory can follow every write of the program
/// without each writer telling it. Rows changed in a transaction that was then rolled back are
/// reported too: reading them again gives what the file holds. A change made through another
/// connection is not seen row by row; otherClientWrote() tells that the file changed that way.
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

    Database& db_;
    QByteArray table_;
    std::vector<std::int64_t> changed_;
    std::int64_t dataVersion_ = 0;
};

}  // namespace store
