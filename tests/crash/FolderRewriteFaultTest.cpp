/*
 * Applies one fixed pair of folder edits, a rename and a removal, to 400 addresses again and
 * again, with the injected fault moved one operation later each time. Snapshots of the address
 * folder sets and the folder rows, taken before the sweep, are what a failed pass must match. The
 * first pass in which no fault fires is checked against the fully edited result instead, and ends
 * the sweep.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/Error.h"
#include "store/FaultVfs.h"
#include "support/FaultOps.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/FolderRewrite.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// The folder rewrite of a save, failing at each write, sync or read in turn: the error reaches
// the caller and every folder set and folder row is as before, or all are as after.
class FolderRewriteFaults : public ::testing::TestWithParam<FaultVfs::Op> {};

TEST_P(FolderRewriteFaults, EveryFailureLeavesAllSetsOldOrAllNew) {
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (const char* path : {"A", "A\\C", "X"})
            db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {QString::fromUtf8(path)});
        // Odd addresses hold A before X, even ones X before A\C, so the edits meet both folders in
        // either position and A also as a parent.
        for (int i = 0; i < 400; ++i)
            insertAddress(*db, QStringLiteral("n%1").arg(i), QStringLiteral("a%1@x.jp").arg(i), {},
                          i % 2 ? QStringLiteral("A/X/") : QStringLiteral("X/A\\C/"));
    }
    const QByteArray pristine = fileBytes(dir.dataFile());
    // A becomes B, and the empty new name removes X. So A/X/ turns into B/, and X/A\C/ into B\C/.
    const std::vector<tree::FolderChange> log = {{QStringLiteral("A"), QStringLiteral("B")},
                                                 {QStringLiteral("X"), QString()}};
    const QStringList leaves = {QStringLiteral("B\\C")};
    // Joining the values in ID order gives one string to compare, so a single address left in a
    // different state shows up as a mismatch.
    const QString sets = QStringLiteral("SELECT group_concat(キー, ';') FROM (SELECT キー FROM メール ORDER BY ID)");
    const QString rows = QStringLiteral("SELECT group_concat(キー, ';') FROM (SELECT キー FROM コード ORDER BY ID)");
    QString before, beforeRows;
    {
        auto db = dir.openDb();
        before = scalar(*db, sets);
        beforeRows = scalar(*db, rows);
    }
    int failures = 0;
    for (int n = 1; n < 3000; ++n) {
        {
            QFile f(dir.dataFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(pristine);
        }
        bool threw = false, fired = false;
        {
            auto db = dir.openDb();
            // The connection is already open here, so n counts from the rewrite itself.
            FaultVfs::failFrom(GetParam(), n);
            try {
                tree::applyFolderEdits(*db, log, leaves);
            } catch (const store::Error&) {
                threw = true;
            }
            fired = FaultVfs::fired();
            FaultVfs::disarm();
        }
        auto db = dir.openDb();
        ASSERT_EQ(scalar(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << "failure " << n;
        if (!fired) {
            EXPECT_FALSE(threw);
            // Both outcomes count, 200 addresses with B/ and 200 with B\C/. The three folder rows
            // A, A\C and X shrink to the one leaf B\C.
            EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール WHERE キー IN ('B/', 'B\\C/')")),
                      QStringLiteral("400"));
            EXPECT_EQ(scalar(*db, rows), QStringLiteral("B\\C"));
            break;
        }
        ++failures;
        EXPECT_TRUE(threw) << "failure " << n;
        EXPECT_EQ(scalar(*db, sets), before) << "failure " << n;
        EXPECT_EQ(scalar(*db, rows), beforeRows) << "failure " << n;
    }
    RecordProperty("failures", failures);
    // Writes and syncs must have failed at least once, or the sweep proved nothing; reads may not
    // occur at all.
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, FolderRewriteFaults,
                         ::testing::Values(FaultVfs::Op::Write, FaultVfs::Op::Sync, FaultVfs::Op::Read),
                         ::testing::PrintToStringParamName());

}  // namespace
