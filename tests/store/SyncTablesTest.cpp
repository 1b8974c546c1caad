#include <gtest/gtest.h>

#include "session/DataFiles.h"
#include "store/Database.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

QString tableSql(store::Database& db, const char* name) {
    return scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {QString::fromUtf8(name)});
}

// A data file from before the sync gains the sync tables at start-up; its six tables and rows stay
// as they were, and the file's own sync name is made once and kept.
TEST(SyncTables, AreAddedToAnOlderFileAtStartUp) {
    TempDataDir dir;
    const char* six[] = {"パラメータ", "メール", "クローン", "コード", "予備１", "名簿"};
    QStringList before;
    {
        auto db = dir.createDb();
        db->execute(QStringLiteral("DROP TABLE 同期アドレス"));
        db->execute(QStringLiteral("DROP TABLE 同期情報"));
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
        for (const char* t : six) before << tableSql(*db, t);
    }
    QString name;
    {
        auto db = session::openOrCreateDataFile(dir.path());
        QStringList after;
        for (const char* t : six) after << tableSql(*db, t);
        EXPECT_EQ(before, after);
        EXPECT_EQ(QStringLiteral("1"), scalar(*db, QStringLiteral("SELECT count(*) FROM メール")));
        EXPECT_EQ(QStringLiteral("0"), scalar(*db, QStringLiteral("SELECT count(*) FROM 同期アドレス")));
        name = scalar(*db, QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = '端末'"));
        EXPECT_EQ(36, name.size());
    }
    auto db = session::openOrCreateDataFile(dir.path());
    EXPECT_EQ(name, scalar(*db, QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = '端末'")));
}

// Two new data files never share a sync name.
TEST(SyncTables, EveryNewFileHasItsOwnName) {
    TempDataDir a, b;
    auto dbA = a.createDb();
    auto dbB = b.createDb();
    const QString sql = QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = '端末'");
    EXPECT_FALSE(scalar(*dbA, sql).isEmpty());
    EXPECT_NE(scalar(*dbA, sql), scalar(*dbB, sql));
}

}  // namespace
