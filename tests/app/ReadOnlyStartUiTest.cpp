#include <gtest/gtest.h>

#include <QPushButton>

#include "controls/Grid.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "store/FaultVfs.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

class ReadOnlyStart : public ::testing::Test {
  protected:
    void SetUp() override {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("yamada@example.jp"));
        db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'chk'"));
        db->close();
        before = fileBytes(dir.dataFile());
    }
    TempDataDir dir;
    controls::MessageBoxHook messages;
    QByteArray before;
};

// Another connection holds the write lock: the start-up says so and, on Yes, shows the addresses
// read-only; the writing buttons are off and the exit writes nothing (no settings, no backup).
TEST_F(ReadOnlyStart, AFileLockedElsewhereOpensReadOnlyOnYes) {
    auto other = dir.openDb();
    other->execute(QStringLiteral("BEGIN IMMEDIATE"));
    other->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'nothing'"));
    other->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('other','1')"));
    messages.queueAnswer(true);
    auto form = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(form->load(), app::MainWindow::LoadResult::Show);
    form->show();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(QStringLiteral("ほかのプログラム"))) << messages.shown()[0].toStdString();
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("読み取り専用")));
    EXPECT_FALSE(form->newButton->isEnabled());
    EXPECT_FALSE(form->importExportButton->isEnabled());
    EXPECT_FALSE(form->settingsButton->isEnabled());
    EXPECT_EQ(shownText(form->list().addressList, 1, 1), QStringLiteral("yamada@example.jp"));
    // The selection is kept in memory: "＞＞" moves the address over.
    find<QPushButton>(form.get(), "addAllButton")->click();
    EXPECT_EQ(shownText(form->selection().selectionList, 0, 0), QStringLiteral("山田"));
    EXPECT_TRUE(messages.shown().size() == 1) << messages.shown().join(QStringLiteral(" | ")).toStdString();
    form->close();
    form.reset();
    other->execute(QStringLiteral("ROLLBACK"));
    other->close();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(fileBytes(dir.dataFile()), before);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
}

// A full disk: the message names it; on No the program ends and the file is as it was.
TEST_F(ReadOnlyStart, AFullDiskIsNamedAndNoLeavesTheFileAlone) {
    FaultVfs::install();
    FaultVfs::failFrom(FaultVfs::Op::Write, 1);
    auto form = std::make_unique<app::MainWindow>(dir.path());
    const app::MainWindow::LoadResult result = form->load();
    FaultVfs::disarm();
    EXPECT_EQ(result, app::MainWindow::LoadResult::Quit);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(QStringLiteral("ディスクがいっぱい")))
        << messages.shown()[0].toStdString();
    form.reset();
    EXPECT_EQ(fileBytes(dir.dataFile()), before);
}

// Reads that fail at every point of the start-up end it with a message, never with an exception.
TEST_F(ReadOnlyStart, AFailingReadAnywhereInTheStartUpEndsItWithAMessage) {
    FaultVfs::install();
    int failures = 0;
    for (int n = 1; n < 400; ++n) {
        messages.clear();
        auto form = std::make_unique<app::MainWindow>(dir.path());
        FaultVfs::failFrom(FaultVfs::Op::Read, n);
        app::MainWindow::LoadResult result{};
        EXPECT_NO_THROW(result = form->load()) << "read " << n;
        const bool fired = FaultVfs::fired();
        FaultVfs::disarm();
        form->close();
        form.reset();
        if (!fired) {
            EXPECT_EQ(result, app::MainWindow::LoadResult::Show);
            break;
        }
        ++failures;
        EXPECT_EQ(result, app::MainWindow::LoadResult::Quit) << "read " << n;
        EXPECT_EQ(messages.shown().size(), 1) << "read " << n;
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
