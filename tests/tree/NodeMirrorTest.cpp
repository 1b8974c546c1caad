#include <gtest/gtest.h>

#include "store/Database.h"
#include "store/Error.h"
#include "support/MirrorRows.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/NodeMirror.h"

using namespace testing_support;

namespace {

// The mirror is rewritten as one unit: a write that fails part way leaves the old mirror whole,
// not cleared and not half filled.
TEST(NodeMirror, AFailedRewriteKeepsTheOldMirror) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0','ルート')"));
    db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1','old')"));
    db->execute(
        QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON 予備１ WHEN NEW.予備１ = 'r0r2' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::vector<tree::FolderNode> nodes = {{QStringLiteral("r0"), QStringLiteral("ルート"), {}},
                                                 {QStringLiteral("r0r1"), QStringLiteral("A"), QStringLiteral("r0")},
                                                 {QStringLiteral("r0r2"), QStringLiteral("B"), QStringLiteral("r0")}};
    EXPECT_THROW(tree::rewriteNodeMirror(*db, nodes), store::Error);
    EXPECT_EQ(mirrorRows(*db), (QStringList{QStringLiteral("r0:ルート"), QStringLiteral("r0r1:old")}));
}

const std::vector<tree::FolderNode> kNodes = {
    {QStringLiteral("r0"), QStringLiteral("ルート"), {}},
    {QStringLiteral("r0r1"), QStringLiteral("営業部"), QStringLiteral("r0")},
    {QStringLiteral("r0r1r2"), QStringLiteral("東京"), QStringLiteral("r0r1")}};

// The rows as a rewrite leaves them: row numbers from 1, key and text, both stored as texts.
const QStringList kRewritten = {QStringLiteral("1|r0|ルート|text|text"), QStringLiteral("2|r0r1|営業部|text|text"),
                                QStringLiteral("3|r0r1r2|東京|text|text")};

QStringList numberedMirrorRows(store::Database& db) {
    return queryRows(
        db, QStringLiteral("SELECT rowid, 予備１, 予備２, typeof(予備１), typeof(予備２) FROM 予備１ ORDER BY rowid"));
}

void fillMirror(store::Database& db, const QStringList& sql) {
    for (const QString& statement : sql) db.execute(statement);
}

// A mirror that holds the nodes is not written at all: the file keeps its bytes.
TEST(NodeMirror, AMirrorThatHoldsTheNodesIsNotWritten) {
    TempDataDir dir;
    auto db = dir.createDb();
    tree::rewriteNodeMirror(*db, kNodes);
    const QByteArray before = fileBytes(dir.dataFile());
    tree::rewriteNodeMirror(*db, kNodes);
    EXPECT_EQ(fileBytes(dir.dataFile()), before);
    EXPECT_EQ(numberedMirrorRows(*db), kRewritten);
}

// Whatever differs from what a rewrite leaves, the rewrite happens and the rows come out the same.
struct StaleMirror {
    const char* what;
    QStringList rows;  // statements that fill the mirror before the rewrite
};

void PrintTo(const StaleMirror& m, std::ostream* os) {
    *os << m.what;
}

class StaleMirrorTest : public ::testing::TestWithParam<StaleMirror> {};

TEST_P(StaleMirrorTest, IsRewrittenToTheNodes) {
    TempDataDir dir;
    auto db = dir.createDb();
    fillMirror(*db, GetParam().rows);
    tree::rewriteNodeMirror(*db, kNodes);
    EXPECT_EQ(numberedMirrorRows(*db), kRewritten) << GetParam().what;
}

const QString kRoot = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0','ルート')");
const QString kSales = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1','営業部')");
const QString kTokyo = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1r2','東京')");

INSTANTIATE_TEST_SUITE_P(
    NodeMirror, StaleMirrorTest,
    ::testing::Values(
        StaleMirror{"empty", {}}, StaleMirror{"a node missing", {kRoot, kSales}},
        StaleMirror{"a row too many",
                    {kRoot, kSales, kTokyo, QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r3','x')")}},
        StaleMirror{"another text",
                    {kRoot, QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1','営業')"), kTokyo}},
        StaleMirror{"a text in another case",
                    {kRoot, kSales, QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('R0R1R2','東京')")}},
        StaleMirror{"another order", {kRoot, kTokyo, kSales}},
        StaleMirror{"rows numbered from 2",
                    {kRoot, kRoot, kSales, kTokyo, QStringLiteral("DELETE FROM 予備１ WHERE rowid = 1")}},
        StaleMirror{"a null for a text",
                    {kRoot, kSales, QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1r2',NULL)")}},
        StaleMirror{"the same bytes as a blob",
                    {kRoot, kSales,
                     QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1r2',CAST('東京' AS BLOB))")}}));

}  // namespace
