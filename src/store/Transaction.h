#pragma once

namespace store {

class Database;

/// Runs a bulk change as one unit: rolled back on destruction unless commit() was called.
/// Inside another transaction it becomes a savepoint, so a user action opens one transaction
/// around everything it writes and the helpers it calls keep their own: their commits only release
/// their savepoints, and nothing is in the file before the action's own commit. A failure must end
/// the action (let the error go on): SQLite may have rolled the whole transaction back already, and
/// statements run after that would each be committed on their own.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Makes the change permanent. Throws store::Error when the commit fails (the change is then
    /// rolled back).
    void commit();

  private:
    Database& db_;
    bool open_ = true;
    bool nested_ = false;
};

}  // namespace store
