#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "book/Settings.h"
#include "session/StoredSettings.h"
#include "store/FaultVfs.h"
#include "support/FaultOps.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// Makes every write, sync or read of the shut-down fail in turn, from the first one on, and
// checks what is left each time: the data file opens and is whole, the settings are the old or
// the new ones and never a mixture, the user heard of the failure, and the backup is complete.
class ShutdownFaults : public ::testing::TestWithParam<FaultVfs::Op> {};

TEST_P(ShutdownFaults, EveryFailureIsReportedAndLeavesTheFilesWhole) {
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
        book::saveDelimiterAndFlag(*db, QStringLiteral("old"), false);
    }
    int failures = 0;
    for (int n = 1; n < 200; ++n) {
        controls::MessageBoxHook messages;
        auto form = startMainWindow(dir);
        find<QComboBox>(form.get(), "delimiterBox")->setEditText(QStringLiteral("new"));
        FaultVfs::failFrom(GetParam(), n);
        form->close();
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        form.reset();

        auto db = dir.openDb();
        EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QString delimiter = book::readDelimiter(*db).value_or(QStringLiteral("missing"));
        if (!fired) {
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_EQ(delimiter, QStringLiteral("new"));
            break;
        }
        ++failures;
        EXPECT_EQ(messages.shown().size(), 1) << "failure " << n << " was not reported";
        EXPECT_EQ(delimiter, QStringLiteral("old")) << "failure " << n;
        if (QFile::exists(dir.file(QStringLiteral("bkup.mdb")))) {
            auto backup = store::Database::open(dir.file(QStringLiteral("bkup.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
            EXPECT_EQ(scalar(*backup, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        }
        db->close();
    }
    RecordProperty("failures", failures);
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0) << "the sweep never hit a shut-down write";
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, ShutdownFaults,
                         ::testing::Values(FaultVfs::Op::Write, FaultVfs::Op::Sync, FaultVfs::Op::Read),
                         ::testing::PrintToStringParamName());

}  // namespace
