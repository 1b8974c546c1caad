#include "store/NewRow.h"

#include <sqlcipher/sqlite3.h>

#include <limits>

#include "store/Database.h"

namespace store {
namespace {

// The ID AUTOINCREMENT would take next comes after the larger of the table's largest ID and the
// largest it ever gave out (kept in sqlite_sequence).
const QString kMailIdHigh = QStringLiteral(
    "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'メール'), 0), "
    "coalesce((SELECT max(ID) FROM メール), 0))");
const QString kRosterIdHigh = QStringLiteral(
    "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = '名簿'), 0), "
    "coalesce((SELECT max(ID) FROM 名簿), 0))");

const char* tableName(IdTable table) {
    return table == IdTable::Mail ? "メール" : "名簿";
}

}  // namespace

IdsExhausted::IdsExhausted(IdTable table)
    : Error(SQLITE_FULL, std::string("no ID left in the table ") + tableName(table)), table_(table) {}

std::int64_t highestId(Database& db, IdTable table) {
    const Row high = db.queryFirst(table == IdTable::Mail ? kMailIdHigh : kRosterIdHigh);
    return high.empty() ? 0 : high[0].toInt();
}

std::int64_t insertWithNewId(Database& db, IdTable table, const QString& insertSql, const Params& params) {
    if (highestId(db, table) == std::numeric_limits<std::int64_t>::max()) throw IdsExhausted(table);
    db.execute(insertSql, params);
    return db.lastInsertId();
}

}  // namespace store
