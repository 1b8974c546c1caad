/*
 * Creates a row in one of two tables and learns its ID by searching for a marker text, using one
 * set of three statements per table.
 */
#include "store/Placeholder.h"

#include <sqlcipher/sqlite3.h>

#include "store/Blank.h"
#include "store/Database.h"
#include "store/Error.h"

namespace store {
namespace {

struct PlaceholderStatements {
    const char* insert;
    const char* select;
    const char* clear;
};

constexpr PlaceholderStatements kMail{
    "INSERT INTO メール (名前) VALUES('++++++++++++++++++++') ;",
    "SELECT ID FROM メール WHERE 名前 = '++++++++++++++++++++' ;",
    "UPDATE メール SET 名前 = ? WHERE ID = ?",
};
constexpr PlaceholderStatements kRoster{
    "INSERT INTO 名簿 (姓) VALUES('++++++++++++++++++++') ;",
    "SELECT ID FROM 名簿 WHERE 姓 = '++++++++++++++++++++' ;",
    "UPDATE 名簿 SET 姓 = ? WHERE ID = ?",
};

}  // namespace

std::int64_t insertPlaceholderRow(Database& db, PlaceholderTable table) {
    const PlaceholderStatements& s = table == PlaceholderTable::Mail ? kMail : kRoster;
    db.execute(QString::fromUtf8(s.insert));
    // The marker is the only handle on the new row, so the ID must be read before the last
    // statement overwrites it; that statement then addresses the row by ID.
    Row row = db.queryFirst(QString::fromUtf8(s.select));
    if (row.empty()) throw Error(SQLITE_INTERNAL, "placeholder row not found");
    const std::int64_t id = row[0].toInt();
    db.execute(QString::fromUtf8(s.clear), {kBlank, id});
    return id;
}

}  // namespace store
