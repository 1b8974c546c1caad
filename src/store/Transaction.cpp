#include "store/Transaction.h"

#include <sqlcipher/sqlite3.h>

#include "store/Database.h"

namespace store {
namespace {

bool inTransaction(Database& db) {
    return db.isOpen() && !sqlite3_get_autocommit(db.handle());
}

void quietly(Database& db, const char* sql) {
    if (db.isOpen()) sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr);
}

}  // namespace

Transaction::Transaction(Database& db) : db_(db), nested_(inTransaction(db)) {
    // A file opened read-only takes no write lock; only its tables in memory are written then.
    db_.execute(nested_            ? QStringLiteral("SAVEPOINT nested")
                : db_.isReadOnly() ? QStringLiteral("BEGIN")
                                   : QStringLiteral("BEGIN IMMEDIATE"));
}

// SQLite may already have rolled back by itself (a full disk, an I/O error); then there is
// nothing left to undo.
Transaction::~Transaction() {
    if (!open_ || !inTransaction(db_)) return;
    if (nested_) {
        quietly(db_, "ROLLBACK TO nested");
        quietly(db_, "RELEASE nested");
    } else {
        quietly(db_, "ROLLBACK");
    }
}

// When the commit fails the transaction stays open, and the destructor rolls back what is left.
void Transaction::commit() {
    db_.execute(nested_ ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
    open_ = false;
}

}  // namespace store
