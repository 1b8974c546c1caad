#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/ImportQueue.h"
#include "cli/FileHandOff.h"
#include "controls/Tree.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "session/DataFiles.h"
#include "session/OpenAhead.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"
#include "tree/FolderTree.h"

using namespace testing_support;

namespace {

class OpenFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            insertAddress(*db, QStringLiteral("既存"), QStringLiteral("old@x.jp"), QStringLiteral("きそん"));
        }
        mainWindow = startMainWindow(dir);
        ASSERT_TRUE(mainWindow);
        vcf = QStringLiteral(PELLUND_VCARD_DATA "/google.vcf");
        csv = QStringLiteral(PELLUND_CSV_DATA "/google.csv");
    }

    // The file of the import window that is open with its mapping window, or empty.
    static QString importedFile() {
        auto* importExport = openWindow<importexport::ImportExportWindow>("ImportExportWindow");
        if (!importExport || !openWindow("ImportMappingWindow")) return {};
        return importExport->importPath();
    }
    static bool waitForImportOf(const QString& path) {
        return QTest::qWaitFor([&] { return importedFile() == path; }, 20000);
    }
    static void closeImport() {
        openWindow("ImportMappingWindow")->close();
        openWindow("ImportExportWindow")->close();
        settle();
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> mainWindow;
    QString vcf, csv;
};

TEST_F(OpenFilesTest, FilesOpenInTheImportOneAfterAnotherOnceTheWindowIsShown) {
    mainWindow->hide();  // as behind the start-up password
    app::ImportQueue imports(*mainWindow);
    imports.add({vcf, csv});
    QCoreApplication::processEvents();
    EXPECT_EQ(openWindow("ImportExportWindow"), nullptr);

    mainWindow->show();
    ASSERT_TRUE(waitForImportOf(vcf));
    EXPECT_EQ(imports.pending(), QStringList{csv});
    closeImport();  // the main window takes input again: the next file goes
    ASSERT_TRUE(waitForImportOf(csv));
    EXPECT_TRUE(imports.pending().isEmpty());
    closeImport();
    QCoreApplication::processEvents();
    EXPECT_EQ(openWindow("ImportExportWindow"), nullptr);
}

// A file opened from the command line is imported as one opened through "Ｉ／Ｅ": the tree shows
// the folders it brought as soon as the import window has gone.
TEST_F(OpenFilesTest, AFileOpenedFromOutsideBringsItsFoldersIntoTheTreeAtOnce) {
    app::ImportQueue imports(*mainWindow);
    imports.add({vcf});
    ASSERT_TRUE(waitForImportOf(vcf));
    auto* mapping = openWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    ASSERT_TRUE(mapping);
    mapping->okButton->click();
    settle();
    if (QWidget* importExport = openWindow("ImportExportWindow")) importExport->close();
    settle();
    QStringList shown;
    for (const tree::ChildNode& c : tree::childNodes(mainWindow->folderTree->nodes(), QStringLiteral("r0")))
        shown << c.text;
    EXPECT_TRUE(shown.contains(QStringLiteral("友人"))) << shown.join(u',').toStdString();
}

TEST_F(OpenFilesTest, ASecondStartHandsItsFileToTheRunningProgramAndEnds) {
    cli::FileReceiver receiver(dir.path());
    ASSERT_TRUE(receiver.listen());
    app::ImportQueue imports(*mainWindow);
    QObject::connect(&receiver, &cli::FileReceiver::filesArrived, &imports, &app::ImportQueue::add);
    const QByteArray dataBefore = fileBytes(dir.dataFile());

    QProcess second;
    second.start(QStringLiteral(PELLUND_PROGRAM), {"--data-dir", dir.path(), vcf});
    ASSERT_TRUE(waitForImportOf(vcf)) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());  // not 「すでに起動しています」
    EXPECT_EQ(fileBytes(dir.dataFile()), dataBefore);
    closeImport();
}

// The first program (this one: its main window holds the folder's lock) is still in its start-up
// and does not listen yet: the second start waits for the socket instead of starting a window.
TEST_F(OpenFilesTest, ASecondStartDuringTheFirstsStartUpWaitsForItsSocket) {
    ASSERT_TRUE(QFileInfo::exists(session::lockFilePath(dir.path())));
    QProcess second;
    second.start(QStringLiteral(PELLUND_PROGRAM), {"--data-dir", dir.path(), csv});
    ASSERT_TRUE(second.waitForStarted());
    QTest::qWait(300);  // the second start finds no socket and keeps trying
    cli::FileReceiver receiver(dir.path());
    ASSERT_TRUE(receiver.listen());
    app::ImportQueue imports(*mainWindow);
    QObject::connect(&receiver, &cli::FileReceiver::filesArrived, &imports, &app::ImportQueue::add);
    ASSERT_TRUE(waitForImportOf(csv)) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    closeImport();
}

TEST_F(OpenFilesTest, WithoutARunningProgramTheHandOffFailsAtOnce) {
    TempDataDir unused;
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(cli::handToRunning(unused.path(), {vcf}));
    EXPECT_LT(took.elapsed(), 5000);  // it does not wait for a program that is not starting
}

// This start has taken the folder's lock already, beside its own start-up: no program is running
// there, and the hand-off fails at once rather than waiting for a socket of its own.
TEST_F(OpenFilesTest, ALockThisStartTookAheadIsNoRunningProgram) {
    TempDataDir unused;
    session::OpenAhead ahead(unused.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(session::lockFilePath(unused.path())); }, 10000));
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(cli::handToRunning(unused.path(), {vcf}));
    EXPECT_LT(took.elapsed(), 5000);  // not its twenty seconds for a program in its start-up
}

}  // namespace
