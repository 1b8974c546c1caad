#include "store/Transaction.h"

#include <sqlcipher/sqlite3.h>

#include "store/Database.h"

namespace store {

Transaction::Transaction(Database& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    // SQLite may already have rolled back by itself (a full disk, an I/O error); a second
    // rollback then only reports that no transaction is active, which is harmless.
    if (open_ && db_.isOpen() && !sqlite3_get_autocommit(db_.handle())) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    open_ = false;
    try {
        db_.execute("COMMIT");
    } catch (...) {
        if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle()))
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace store
