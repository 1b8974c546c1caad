#pragma once

namespace store {

class Database;

/// Runs a bulk change as one unit: rolled back on destruction unless commit() was called.
/// Inside another transaction it becomes a savepoint, so a bulk change may call another one.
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
