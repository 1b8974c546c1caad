#include "store/Schema.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QSet>
#include <QUuid>

#include "store/CipherKey.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Transaction.h"

namespace store {
namespace {

// Text columns ignore the case of Latin letters in comparisons, LIKE, grouping and ordering;
// AUTOINCREMENT keeps IDs from ever being reused.
constexpr const char* kTables[] = {
    "CREATE TABLE パラメータ (コード TEXT COLLATE NOCASE, 値 TEXT COLLATE NOCASE)",
    "CREATE TABLE メール (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名前 TEXT COLLATE NOCASE, "
    "アドレス TEXT COLLATE NOCASE, ふりがな TEXT COLLATE NOCASE, キー TEXT COLLATE NOCASE, "
    "予備１ TEXT COLLATE NOCASE)",
    "CREATE TABLE クローン (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID2 INTEGER, 名前 TEXT COLLATE NOCASE, "
    "アドレス TEXT COLLATE NOCASE)",
    "CREATE TABLE コード (ID INTEGER PRIMARY KEY AUTOINCREMENT, キー TEXT COLLATE NOCASE, "
    "区分 TEXT COLLATE NOCASE, 予備１ TEXT COLLATE NOCASE, 予備２ TEXT COLLATE NOCASE)",
    "CREATE TABLE 予備１ (予備１ TEXT COLLATE NOCASE, 予備２ TEXT COLLATE NOCASE)",
    "CREATE TABLE 名簿 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 姓 TEXT COLLATE NOCASE, 名 TEXT COLLATE NOCASE, "
    "携帯電話 TEXT COLLATE NOCASE, サークルネーム TEXT COLLATE NOCASE, 郵便番号 TEXT COLLATE NOCASE, "
    "ＴＥＬ TEXT COLLATE NOCASE, ＦＡＸ TEXT COLLATE NOCASE, 住所１ TEXT COLLATE NOCASE, "
    "住所２ TEXT COLLATE NOCASE, 配偶者フラグ INTEGER, メール TEXT COLLATE NOCASE, "
    "携帯メール TEXT COLLATE NOCASE, ふりがな TEXT COLLATE NOCASE)",
};
// The address list leaves out every address that has a selection row; with this index that test
// stays cheap when the whole list has been selected.
constexpr const char* kIndexes[] = {
    "CREATE INDEX クローン_ID2 ON クローン (ID2)",
};
// What the CardDAV sync remembers: for each address that is on the server, where it is (href),
// the version last seen there (ETag), its UID, and the digest of the address as both sides last
// agreed on it, which tells a local change; and a few values of the sync itself (server, user,
// the collection's sync token, the last result). ID is the address's メール.ID, which is never
// reused, so a row whose address is gone means the address was deleted here.
constexpr const char* kSyncTables[] = {
    "CREATE TABLE IF NOT EXISTS 同期アドレス (ID INTEGER PRIMARY KEY, href TEXT NOT NULL UNIQUE, ETag TEXT, "
    "UID TEXT, 内容 TEXT)",
    "CREATE TABLE IF NOT EXISTS 同期情報 (コード TEXT PRIMARY KEY, 値 TEXT)",
};
// The trash and the undo list. A trashed address leaves メール whole for ゴミ箱, under its own ID,
// with its folder set and its link to a detail record, and when it went there; so no view, search,
// copy, export or sync round that reads メール can see it. 取消履歴 holds the steps that can be
// taken back, newest last, 取消済 = 1 for the ones taken back (they can be done again); 取消対象 the
// addresses each step moved, and 取消内容 the rows it needs beyond the IDs: the selection entries
// it emptied, or an address as it stood before and after the step.
constexpr const char* kHistoryTables[] = {
    "CREATE TABLE IF NOT EXISTS ゴミ箱 (ID INTEGER PRIMARY KEY, 名前 TEXT COLLATE NOCASE, アドレス TEXT COLLATE "
    "NOCASE, "
    "ふりがな TEXT COLLATE NOCASE, キー TEXT COLLATE NOCASE, 予備１ TEXT COLLATE NOCASE, 削除日時 TEXT)",
    "CREATE TABLE IF NOT EXISTS 取消履歴 (番号 INTEGER PRIMARY KEY AUTOINCREMENT, 種類 TEXT NOT NULL, 名称 TEXT, "
    "取消済 INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS 取消対象 (番号 INTEGER NOT NULL, ID INTEGER NOT NULL, PRIMARY KEY (番号, ID)) "
    "WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS 取消内容 (番号 INTEGER NOT NULL, 順 INTEGER NOT NULL, ID INTEGER, 名前 TEXT, "
    "アドレス TEXT, ふりがな TEXT, キー TEXT, 予備１ TEXT, PRIMARY KEY (番号, 順)) WITHOUT ROWID",
};
constexpr const char* kHistoryTableNames = "('ゴミ箱','取消履歴','取消対象','取消内容')";
constexpr int kHistoryTableCount = 4;

constexpr const char* kTableNames[] = {"パラメータ", "メール", "クローン", "コード", "予備１", "名簿"};

// A new window opens one inch from the screen's top-left corner, and the first copy of two
// addresses joins them with ", " (a file made earlier keeps the delimiter it has).
constexpr const char* kInitialRows[] = {
    "INSERT INTO パラメータ (コード,値) VALUES('ＴＯＰx','1440')",
    "INSERT INTO パラメータ (コード,値) VALUES('ＴＯＰy','1440')",
    "INSERT INTO パラメータ (コード,値) VALUES('char',', ')",
};

// The sync's own name for this data file, part of the UID of every address it sends, so that
// two data files syncing with one server never take each other's addresses for their own.
void addSyncTablesIn(Database& db) {
    for (const char* sql : kSyncTables) db.execute(QString::fromUtf8(sql));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO 同期情報 (コード,値) VALUES('端末',?)"),
               {QUuid::createUuid().toString(QUuid::WithoutBraces)});
}

}  // namespace

namespace {

bool historyTablesPresent(Database& db, const QString& schema) {
    const Row present =
        db.queryFirst(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name IN %2")
                          .arg(schema, QString::fromUtf8(kHistoryTableNames)));
    return present[0].toInt() == kHistoryTableCount;
}

void addHistoryTablesIn(Database& db) {
    for (const char* sql : kHistoryTables) db.execute(QString::fromUtf8(sql));
}

}  // namespace

void addMissingTables(Database& db) {
    const Row present = db.queryFirst(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('同期アドレス','同期情報')"));
    const bool history = historyTablesPresent(db, QStringLiteral("main"));
    if (present[0].toInt() == 2 && history) return;  // nothing to write, so a file opened only to read stays untouched
    Transaction tx(db);
    addSyncTablesIn(db);
    addHistoryTablesIn(db);
    tx.commit();
}

std::unique_ptr<Database> createDataFile(const QString& path, const QByteArray& key) {
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    const NewFileKey fileKey(key);
    {
        auto db = Database::create(temp, fileKey.createText());
        Transaction tx(*db);
        for (const char* sql : kTables) db->execute(QString::fromUtf8(sql));
        for (const char* sql : kIndexes) db->execute(QString::fromUtf8(sql));
        for (const char* sql : kInitialRows) db->execute(QString::fromUtf8(sql));
        addSyncTablesIn(*db);
        addHistoryTablesIn(*db);
        tx.commit();
        db->close();
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw Error(SQLITE_CANTOPEN, "cannot create " + path.toStdString());
    }
    auto db = Database::open(path, fileKey.openText());
    verifySchema(*db);
    return db;
}

void shadowWorkingTables(Database& db) {
    for (const char* name : {"パラメータ", "クローン", "予備１"}) {
        const QString table = QString::fromUtf8(name);
        const Row row = db.queryFirst(
            QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (row.empty()) throw Error(SQLITE_CORRUPT, "missing table " + table.toStdString());
        QString sql = row[0].toText();
        sql.replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TEMP TABLE"));
        db.execute(sql);
        db.execute(QStringLiteral("INSERT INTO temp.\"%1\" SELECT * FROM main.\"%1\"").arg(table));
    }
    // A file of an earlier version has no trash and no undo list: empty ones in memory stand in.
    if (!historyTablesPresent(db, QStringLiteral("main")))
        for (const char* sql : kHistoryTables)
            db.execute(
                QString::fromUtf8(sql).replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TEMP TABLE")));
}

void verifySchema(Database& db) {
    QSet<QString> present;
    for (const Row& row : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        present.insert(row[0].toText());
    for (const char* name : kTableNames)
        if (!present.contains(QString::fromUtf8(name)))
            throw Error(SQLITE_NOTADB, "not a data file of this program: table missing");
}

void verifyPages(Database& db) {
    const Rows rows = db.query(QStringLiteral("PRAGMA quick_check"));
    if (rows.size() != 1 || rows[0][0].toText() != QStringLiteral("ok"))
        throw Error(SQLITE_CORRUPT, "the data file is damaged");
}

}  // namespace store
