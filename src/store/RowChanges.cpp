#include "store/RowChanges.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

#include "store/Database.h"

namespace store {

RowChanges::RowChanges(Database& db, const QString& table) : db_(db), table_(table.toUtf8()) {
    sqlite3_update_hook(db_.handle(), &RowChanges::record, this);
    sqlite3_commit_hook(db_.handle(), &RowChanges::committing, this);
    sqlite3_rollback_hook(db_.handle(), &RowChanges::rollingBack, this);
}

RowChanges::~RowChanges() {
    if (!db_.isOpen()) return;
    sqlite3_update_hook(db_.handle(), nullptr, nullptr);
    sqlite3_commit_hook(db_.handle(), nullptr, nullptr);
    sqlite3_rollback_hook(db_.handle(), nullptr, nullptr);
}

int RowChanges::committing(void* self) {
    static_cast<RowChanges*>(self)->transactionEnds();
    return 0;  // the commit goes ahead
}

void RowChanges::rollingBack(void* self) {
    static_cast<RowChanges*>(self)->transactionEnds();
}

void RowChanges::transactionEnds() {
    changed_.insert(changed_.end(), takenInTransaction_.begin(), takenInTransaction_.end());
    takenInTransaction_.clear();
}

void RowChanges::record(void* self, int, const char*, const char* table, long long rowid) {
    auto* changes = static_cast<RowChanges*>(self);
    if (changes->table_ == table) changes->changed_.push_back(rowid);
}

std::vector<std::int64_t> RowChanges::take() {
    std::vector<std::int64_t> ids = std::move(changed_);
    changed_.clear();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // What is read now may still be undone, even by rolling back to a savepoint, which tells no hook.
    if (db_.isOpen() && !sqlite3_get_autocommit(db_.handle()))
        takenInTransaction_.insert(takenInTransaction_.end(), ids.begin(), ids.end());
    return ids;
}

bool RowChanges::otherClientWrote() {
    if (!db_.isOpen()) return false;
    // data_version moves only when another connection commits; this connection's own writes
    // leave it as it is.
    const Row row = db_.queryFirst(QStringLiteral("PRAGMA data_version"));
    const std::int64_t version = row.empty() ? 0 : row[0].toInt();
    const bool changed = version != dataVersion_;
    dataVersion_ = version;
    return changed;
}

}  // namespace store
