/*
 * Runs one 300-row import again and again with an injected disk failure placed one operation later
 * each round. A round puts the saved bytes of the data file back, opens it, arms the fault,
 * imports, disarms, then reopens the file and counts its rows. The first round in which the fault
 * never fires was a complete import, and it ends the sweep.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/Error.h"
#include "store/FaultVfs.h"
#include "support/FaultOps.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// Makes the Nth write, sync or read of an import fail, for every N the import reaches: the error
// reaches the caller, and afterwards the file opens, is whole, and holds all of the import or none.
class ImportFaults : public ::testing::TestWithParam<FaultVfs::Op> {};

TEST_P(ImportFaults, EveryFailureRollsTheWholeImportBack) {
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("既存"), QStringLiteral("old@example.jp"));
    }
    // Taken after the block above has closed the database, so these bytes are the complete file.
    const QByteArray pristine = fileBytes(dir.dataFile());
    transfer::ImportMapping mapping;
    for (int box = 0; box < 4; ++box) mapping.column[static_cast<size_t>(box)] = box;
    const transfer::CellText cell = [](int row, int column) {
        switch (column) {
            case 0:
                return QStringLiteral("名前%1").arg(row);
            case 1:
                return QStringLiteral("user%1@example.jp").arg(row);
            case 2:
                return QStringLiteral("なまえ");
            default:
                return QStringLiteral("グループ%1").arg(row % 7);
        }
    };
    int failures = 0;
    for (int n = 1; n < 2000; ++n) {
        {
            // The inner scope closes the file, which flushes the bytes, before the database opens
            // it.
            QFile f(dir.dataFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(pristine);
        }
        bool threw = false;
        bool fired = false;
        {
            auto db = dir.openDb();
            // Armed only after opening, so n counts from the import's own operations.
            FaultVfs::failFrom(GetParam(), n);
            try {
                transfer::importAddresses(*db, cell, 0, 299, mapping);
            } catch (const store::Error& e) {
                threw = true;
                if (!FaultVfs::fired()) ADD_FAILURE() << "failed without a fault: " << e.what();
            }
            fired = FaultVfs::fired();
            FaultVfs::disarm();
        }
        // A fresh connection sees what is on disk, not what the failed one had cached.
        auto db = dir.openDb();
        ASSERT_EQ(scalar(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << "failure " << n;
        const QString count = scalar(*db, QStringLiteral("SELECT count(*) FROM メール"));
        const QString folders = scalar(*db, QStringLiteral("SELECT count(*) FROM コード"));
        if (!fired) {
            EXPECT_FALSE(threw);
            // Rows 0 to 299 inclusive are 300 entries, plus the one inserted beforehand.
            EXPECT_EQ(count, QStringLiteral("301"));
            break;
        }
        ++failures;
        EXPECT_TRUE(threw) << "failure " << n << " did not reach the caller";
        EXPECT_EQ(count, QStringLiteral("1")) << "failure " << n;
        EXPECT_EQ(folders, QStringLiteral("0")) << "failure " << n;
    }
    RecordProperty("failures", failures);
    // A sweep of reads may end with no failure, since pages can already be cached.
    if (GetParam() != FaultVfs::Op::Read) {
        EXPECT_GT(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, ImportFaults,
                         ::testing::Values(FaultVfs::Op::Write, FaultVfs::Op::Sync, FaultVfs::Op::Read),
                         ::testing::PrintToStringParamName());

}  // namespace
