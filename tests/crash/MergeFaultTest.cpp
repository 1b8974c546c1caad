/*
 * Tests that merging three address entries, and undoing that merge, survives a disk failure at any
 * point the sweep reaches. An undisturbed run first records the table contents before and after
 * the action. Each round then restores the starting bytes, repeats the action with the fault one
 * operation later, and compares the reopened file with one of the two records. The action must
 * therefore give the same rows on every repeat.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "book/Selection.h"
#include "store/Error.h"
#include "store/FaultVfs.h"
#include "support/FaultOps.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "undo/History.h"
#include "undo/Merge.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// Every table a merge or its undo writes, as one list of rows.
QStringList mergeState(store::Database& db) {
    // The literal in the first column keeps equal rows of different tables apart, and NULLs pad
    // the shorter tables to the seven columns UNION ALL needs.
    return queryRows(db, u("SELECT 'メール', ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール UNION ALL "
                           "SELECT 'ゴミ箱', ID, 名前, アドレス, ふりがな, キー, 予備１ FROM ゴミ箱 UNION ALL "
                           "SELECT '選択', ID2, 名前, アドレス, NULL, NULL, NULL FROM クローン UNION ALL "
                           "SELECT '同期', ID, href, NULL, NULL, NULL, NULL FROM 同期アドレス UNION ALL "
                           "SELECT '履歴', 番号, 種類, 名称, 取消済, NULL, NULL FROM 取消履歴 UNION ALL "
                           "SELECT '対象', 番号, ID, NULL, NULL, NULL, NULL FROM 取消対象 UNION ALL "
                           "SELECT '内容', 番号, 順, ID, 名前, キー, 予備１ FROM 取消内容"));
}

enum class Action { Merge, Undo };

// A fixed time keeps the clock from making one repeat differ from another.
const QDateTime kNow = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

void act(store::Database& db, Action action) {
    if (action == Action::Undo) {
        if (undo::undoLast(db, kNow) != undo::Outcome::Done) ADD_FAILURE() << "nothing to undo";
        return;
    }
    // IDs 1, 2 and 3 are the entries the test inserts into its new database, in that order. This
    // reading runs with the fault armed too, so its operations count in the sweep.
    const std::vector<undo::MergeCandidate> c = undo::readCandidates(db, {1, 2, 3});
    undo::mergeAddresses(db, c, undo::defaultChoice(c), kNow);
}

// The journal has to go first: SQLite would take a leftover one for an interrupted transaction and
// roll its old pages back into the restored file.
void restore(const TempDataDir& dir, const QByteArray& bytes) {
    QFile::remove(dir.dataFile() + u("-journal"));
    QFile f(dir.dataFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Makes the Nth write, sync or read of a merge of three entries (or of its undo) fail, for every N
// it reaches: the error reaches the caller and the file is whole and as it was before; with no
// failure the action is done whole.
class MergeFaults : public ::testing::TestWithParam<std::tuple<FaultVfs::Op, Action>> {};

TEST_P(MergeFaults, EveryFailureLeavesTheFileAsItWas) {
    const auto [op, action] = GetParam();
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, u("山田"), u("y@x.jp"), u("やまだ"), u("A/"));
        insertAddress(*db, u("山田 太郎"), u("y@x.jp"), {}, u("B/"));
        insertAddress(*db, u("Yamada"), u("y@x.jp"), {}, u("C/"));
        db->execute(u("INSERT INTO 同期アドレス (ID, href) VALUES (3, '/b/3.vcf')"));
        book::addToSelection(*db, {{2, u("山田 太郎"), u("y@x.jp")}});
        // For the undo sweep the merge belongs to the starting state, so "before" is the merged
        // book.
        if (action == Action::Undo) act(*db, Action::Merge);
    }
    const QByteArray pristine = fileBytes(dir.dataFile());
    QStringList before, after;
    {
        // This run changes the data file itself, so even round 1 needs the restore.
        auto db = dir.openDb();
        before = mergeState(*db);
        act(*db, action);
        after = mergeState(*db);
    }
    // If the action changed nothing, the comparisons below could not tell a rollback from a
    // finished action.
    ASSERT_NE(before, after);
    int failures = 0;
    for (int n = 1; n < 2000; ++n) {
        restore(dir, pristine);
        bool threw = false;
        bool fired = false;
        {
            auto db = dir.openDb();
            FaultVfs::failFrom(op, n);
            try {
                act(*db, action);
            } catch (const store::Error& e) {
                threw = true;
                if (!FaultVfs::fired()) ADD_FAILURE() << "failed without a fault: " << e.what();
            }
            fired = FaultVfs::fired();
            FaultVfs::disarm();
        }
        auto db = dir.openDb();  // opening rolls back what the failed action left in its journal
        ASSERT_EQ(scalar(*db, u("PRAGMA integrity_check")), u("ok")) << "failure " << n;
        // With k operations in the action, rounds 1 to k fail and round k + 1 runs undisturbed, so
        // it must match the recorded result.
        if (!fired) {
            EXPECT_FALSE(threw);
            EXPECT_EQ(mergeState(*db), after);
            break;
        }
        ++failures;
        EXPECT_TRUE(threw) << "failure " << n << " did not reach the caller";
        EXPECT_EQ(mergeState(*db), before) << "failure " << n;
    }
    RecordProperty("failures", failures);
    if (op != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, MergeFaults,
                         ::testing::Combine(::testing::Values(FaultVfs::Op::Write, FaultVfs::Op::Sync,
                                                              FaultVfs::Op::Read),
                                            ::testing::Values(Action::Merge, Action::Undo)));

}  // namespace
