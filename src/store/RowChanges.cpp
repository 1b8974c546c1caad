#include "store/RowChanges.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

#include "store/Database.h"

namespace store {

RowChanges::RowChanges(Database& db, const QString& table) : db_(db), table_(table.toUtf8()) {
    sqlite3_update_hook(db_.handle(), &RowChanges::record, this);
}

RowChanges::~RowChanges() {
    if (db_.isOpen()) sqlite3_update_hook(db_.handle(), nullptr, nullptr);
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
