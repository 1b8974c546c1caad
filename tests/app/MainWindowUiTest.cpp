/*
 * Starts the real main window over a temporary data folder, works its widgets as a user would, and
 * judges the outcome by widget contents, recorded message boxes, database rows and the bytes of
 * files on disk. Tests that need data write it first in an inner scope, so that connection is gone
 * before the window opens the same file. Tests about a restart close and destroy one window before
 * starting the next over the same folder, because what should survive has to come back from disk.
 * Answers to dialogs are queued ahead of the step that asks for them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/FileDialog.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "mainwin/AddressListPanel.h"
#include "session/PasswordDigest.h"
#include "session/StoredPassword.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's data file or messages.
// Members are destroyed in reverse order, so the hook goes before the folder.
class MainWindowStart : public ::testing::Test {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
};

TEST_F(MainWindowStart, FirstStartMakesAnEncryptedDataFileAndTheWholeWindow) {
    auto form = startMainWindow(dir);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(QFile::exists(dir.dataFile()));
    // An unencrypted SQLite file begins with this text.
    EXPECT_FALSE(fileBytes(dir.dataFile()).startsWith("SQLite format 3"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pellund Ver1.11"));
    EXPECT_EQ(form->folderTree->topLevelKeys(), (QStringList{QStringLiteral("r0"), QStringLiteral("rr0"),
                                                             QStringLiteral("rrr0"), QStringLiteral("rrrr0")}));
    EXPECT_EQ(form->folderTree->text(QStringLiteral("rrr0")), QStringLiteral("重複チェック"));
    auto* delimiterBox = find<QComboBox>(form.get(), "delimiterBox");
    ASSERT_EQ(delimiterBox->count(), 6);
    EXPECT_EQ(delimiterBox->itemText(3), QStringLiteral("\\"));
    EXPECT_EQ(delimiterBox->currentText(), QStringLiteral(", "));
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("0件"));
    EXPECT_FALSE(form->list().searchJustRan());
    auto* list = find<controls::Grid>(form.get(), "addressList");
    // The list holds no address yet still shows two rows. Row 0 carries the headings, so the first
    // address appears in row 1.
    EXPECT_EQ(shownRows(list), 2);
    EXPECT_EQ(shownText(list, 0, 1), QStringLiteral("メールアドレス"));
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: left 3120 is 208 pixels and width
    // 4935 is 329.
    EXPECT_EQ(list->geometry(), controls::twipsRect(3120, 1050, 4935, 3855));
    EXPECT_EQ(find<QPushButton>(form.get(), "copyButton")->text(), QStringLiteral("クリップボードへコピー"));
    EXPECT_EQ(find<QLabel>(form.get(), "delimiterCaption")->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MainWindowStart, WindowsWithAChildOpenRefuseToClose) {
    auto form = startMainWindow(dir);
    QTest::mouseClick(form->importExportButton, Qt::LeftButton);
    QWidget* importExport = openWindow("ImportExportWindow");
    ASSERT_NE(importExport, nullptr);
    EXPECT_FALSE(form->isEnabled());
    // QWidget::close() returns false when the window ignores the close event. A refused close must
    // leave the database open, because the window stays in use.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->db().isOpen());
    importExport->close();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->close());
}

// Every window the user can have open is a child of the window that opened it, and the main
// window deletes the windows it opened before the data file and the panels they were handed. So
// destroying the main window, however many windows stand open above it, deletes them all and
// leaves nothing that could still reach the main window's parts.
TEST_F(MainWindowStart, DestroyingTheMainWindowDeletesEveryWindowOpenOverIt) {
    // Each press names its window because a later button can sit in a window that an earlier press
    // opened: detailButton is looked up in the AddressEditor that newButton brought up.
    struct Press {
        const char* window;  // the open window whose button is pressed
        const char* button;
        const char* pickedFile = nullptr;  // the file the file dialog answers with
    };
    struct Case {
        const char* what;
        bool passwordSet;  // the start-up then opens the password window over the hidden main window
        std::vector<Press> presses;
        std::vector<const char*> opened;  // the windows the presses leave open, none of them hidden
    };
    const Case cases[] = {
        {"the address editor and its roster link window",
         false,
         {{"MainWindow", "newButton"}, {"AddressEditor", "detailButton"}},
         {"AddressEditor", "RosterLinkWindow"}},
        {"the address editor and its folder name dialog",
         false,
         {{"MainWindow", "newButton"}, {"AddressEditor", "addFolderButton"}},
         {"AddressEditor", "FolderNameDialog"}},
        {"import/export and the import mapping window",
         false,
         {{"MainWindow", "importExportButton"}, {"ImportExportWindow", "importButton", "import.csv"}},
         {"ImportExportWindow", "ImportMappingWindow"}},
        {"the settings window", false, {{"MainWindow", "settingsButton"}}, {"SettingsWindow"}},
        {"the copied popup", false, {{"MainWindow", "addAllButton"}, {"MainWindow", "copyButton"}}, {"CopiedPopup"}},
        {"the password window", true, {}, {"PasswordPrompt"}},
    };
    // Declared ahead of the loop so that it is in force when the password case stores its password
    // and starts the window.
    session::ScopedDigestCost cheap{{1, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, not the fixture's, keeps the password stored by the last case
        // and the files of the others apart.
        TempDataDir caseDir;
        {
            auto db = caseDir.createDb();
            // Gives the copied popup case an address to add to the selection before it presses
            // copyButton.
            insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
            if (c.passwordSet) session::storePassword(*db, QStringLiteral("pw"));
        }
        QFile csv(caseDir.file(QStringLiteral("import.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("name,address@example.jp\r\n");
        csv.close();
        controls::FileDialogHook dialogs;
        auto form = startMainWindow(caseDir);
        for (const Press& p : c.presses) {
            QWidget* window = openWindow(p.window);
            ASSERT_TRUE(window) << p.window;
            // The answer has to be queued before the click, since the click itself brings up the
            // file dialog.
            if (p.pickedFile) dialogs.queueFileName(caseDir.file(QString::fromUtf8(p.pickedFile)));
            click(find<QPushButton>(window, p.button));
        }
        // A QPointer turns null when its widget is deleted, so it can be tested after the main
        // window has gone, where a plain pointer would dangle.
        std::vector<QPointer<QWidget>> windows;
        for (const char* name : c.opened) {
            windows.emplace_back(openWindow(name));
            ASSERT_TRUE(windows.back()) << name << " is open";
        }
        EXPECT_TRUE(messages.shown().isEmpty());

        // The window is destroyed without close(), which it would refuse while a child window is
        // open.
        form.reset();
        settle();
        // The pointer proves that the very window seen earlier was deleted; the search by name
        // also catches another window of that name left or opened during the teardown.
        for (size_t i = 0; i < windows.size(); ++i) {
            EXPECT_TRUE(windows[i].isNull()) << c.opened[i] << " was deleted";
            EXPECT_TRUE(topLevelWindows(c.opened[i]).isEmpty()) << c.opened[i];
        }
    }
}

TEST_F(MainWindowStart, SettingsSurviveARestart) {
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    }
    // All three rounds use one folder, so each save also has to replace the values of the round
    // before. The check box is set only in the last round, which covers both of its states.
    const QString delimiters[] = {QStringLiteral("、"), QStringLiteral("; "), QString()};
    for (const QString& d : delimiters) {
        {
            // This window must be destroyed, not just closed, before the next start, because a
            // main window holds the lock on its folder.
            auto form = startMainWindow(dir);
            find<QComboBox>(form.get(), "delimiterBox")->setEditText(d);
            find<QCheckBox>(form.get(), "addressOnlyBox")->setChecked(d.isEmpty());
            controls::moveTwips(form.get(), 600, 1500);  // the whole window on the 800-pixel test screen
            form->close();
        }
        auto form = startMainWindow(dir);
        EXPECT_EQ(find<QComboBox>(form.get(), "delimiterBox")->currentText(), d);
        EXPECT_EQ(find<QCheckBox>(form.get(), "addressOnlyBox")->isChecked(), d.isEmpty());
        // The tolerance of 15 twips is one pixel at 96 dpi, as widget positions are whole pixels.
        EXPECT_NEAR(controls::leftTwips(form.get()), 600, 15);
        EXPECT_NEAR(controls::topTwips(form.get()), 1500, 15);
        form->close();
    }
}

TEST_F(MainWindowStart, PositionAtOrLeftOfZeroIsNotSaved) {
    dir.createDb();
    {
        auto form = startMainWindow(dir);
        controls::moveTwips(form.get(), 2400, 1800);
        form->close();
    }
    {
        auto form = startMainWindow(dir);
        // move() takes pixels, so only the top needs converting from twips. Left is negative and
        // top is valid, which shows that the two are judged separately: x keeps 2400 from the
        // first run while y becomes 900.
        form->move(-20, controls::twips(900));
        form->close();
    }
    auto db = dir.openDb();
    // The letters ＴＯＰ in these keys are full-width and the x and y are ASCII; a key typed wholly
    // in ASCII would match no row.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰx'")),
              QStringLiteral("2400"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰy'")), QStringLiteral("900"));
}

TEST_F(MainWindowStart, BackupIsWrittenOnlyWhenAnAddressExists) {
    // The returned connection is dropped at the end of the statement, so the file is closed before
    // the window starts.
    dir.createDb();
    startMainWindow(dir)->close();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
    {
        auto db = dir.openDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    startMainWindow(dir)->close();
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
    // The backup is compared byte for byte, so anything written to the data file after the copy
    // would fail here.
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), fileBytes(dir.dataFile()));
    // SQLite keeps its rollback journal under this name; one left behind would mean a transaction
    // had not been finished.
    EXPECT_FALSE(QFile::exists(dir.dataFile() + QStringLiteral("-journal")));
}

TEST_F(MainWindowStart, SelectionIsEmptiedAndItsAddressesListedAgain) {
    {
        auto db = dir.createDb();
        const auto id = insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
        // Stands for a selection left in the file by an earlier run. The start has to clear this
        // row while keeping the address it refers to.
        db->execute(QStringLiteral("INSERT INTO クローン (ID2,名前,アドレス) VALUES(?,?,?)"),
                    {id, QStringLiteral("山田"), QStringLiteral("y@example.jp")});
    }
    auto form = startMainWindow(dir);
    EXPECT_EQ(scalar(form->db(), QStringLiteral("SELECT count(*) FROM クローン")), QStringLiteral("0"));
    auto* list = find<controls::Grid>(form.get(), "addressList");
    EXPECT_EQ(shownText(list, 1, 1), QStringLiteral("y@example.jp"));
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("1件"));
    auto* sel = find<controls::Grid>(form.get(), "selectionList");
    // An emptied selection grid still shows one row, so the test checks that its text is blank
    // rather than expecting zero rows.
    EXPECT_EQ(shownRows(sel), 1);
    EXPECT_EQ(shownText(sel, 0, 0), QString());
}

// A start after a start finds the folder mirror, the selection and the settings as it would leave
// them, so it writes nothing: the file keeps its bytes and the window shows the same.
TEST_F(MainWindowStart, AStartThatChangesNothingLeavesTheFileAsItWas) {
    {
        auto db = dir.createDb();
        // The C++ literal's double backslash is a single one in the data, where it separates the
        // parts of a folder path: 営業部\東京 is shown below as a node labelled 東京.
        db->execute(
            QStringLiteral("INSERT INTO コード (キー, 区分) VALUES ('営業部','メール'),('営業部\\東京','メール')"));
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"), QString(),
                      QStringLiteral("営業部/"));
    }
    // The first run may still write to the file, so its result after closing is the baseline, not
    // the file as created.
    startMainWindow(dir)->close();
    const QByteArray before = fileBytes(dir.dataFile());
    auto form = startMainWindow(dir);
    ASSERT_TRUE(form->isVisible());
    // Compared while the second window is still open, so the start alone is judged and not what
    // closing may save.
    EXPECT_EQ(fileBytes(dir.dataFile()), before);
    EXPECT_EQ(form->folderTree->text(QStringLiteral("r0r1r2")), QStringLiteral("東京"));
    EXPECT_EQ(shownText(find<controls::Grid>(form.get(), "addressList"), 1, 1), QStringLiteral("y@example.jp"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MainWindowStart, UnreadableDataFileIsReportedAndLeftAsItWas) {
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    const QByteArray good = fileBytes(dir.dataFile());
    // A real file cut short, bytes that never were a database, and an empty file. SQLite by itself
    // accepts an empty file as a new database, so that case must be refused explicitly.
    const QByteArray damaged[] = {good.left(1025), QByteArray("not a database"), QByteArray()};
    for (const QByteArray& content : damaged) {
        QFile f(dir.dataFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // The hook lives through all three rounds; without clearing, the second round would count
        // two messages.
        messages.clear();
        // Built directly so that the result of load() can be checked.
        auto form = std::make_unique<app::MainWindow>(dir.path());
        EXPECT_EQ(form->load(), app::MainWindow::LoadResult::Quit);
        form->close();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown()[0].contains(dir.dataFile()));
        EXPECT_EQ(fileBytes(dir.dataFile()), content);
        // A backup made here would be a copy of the damaged content.
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
    }
}

TEST_F(MainWindowStart, WrongDatabasePasswordIsRefused) {
    dir.createDb();
    // Written after the data file is made, so the configured password no longer matches the one
    // the file was created with.
    writeSettingsFile(dir, "[database]\npassword=other\n");
    auto form = std::make_unique<app::MainWindow>(dir.path());
    EXPECT_EQ(form->load(), app::MainWindow::LoadResult::Quit);
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(MainWindowStart, MissingDataFileIsRestoredFromTheBackupOnYes) {
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    ASSERT_TRUE(QFile::rename(dir.dataFile(), dir.file(QStringLiteral("bkup.mdb"))));
    // The question comes up during the start, so the answer must already be waiting.
    messages.queueAnswer(true);
    auto form = startMainWindow(dir);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("1件"));
}

TEST_F(MainWindowStart, MissingDataFileStartsEmptyOnNo) {
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    ASSERT_TRUE(QFile::rename(dir.dataFile(), dir.file(QStringLiteral("bkup.mdb"))));
    const QByteArray backup = fileBytes(dir.file(QStringLiteral("bkup.mdb")));
    messages.queueAnswer(false);
    auto form = startMainWindow(dir);
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("0件"));
    form->close();
    // After a No, the backup holds the only copy of the address. Closing with an empty list must
    // not overwrite it.
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), backup);
}

TEST_F(MainWindowStart, MissingOrUnreadablePositionUsesTheDefaultAndRecreatesTheRow) {
    {
        auto db = dir.createDb();
        // The two coordinates fail in different ways: the x row is missing, and the y row exists
        // but holds no number.
        db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'ＴＯＰx'"));
        db->execute(QStringLiteral("UPDATE パラメータ SET 値 = 'x' WHERE コード = 'ＴＯＰy'"));
    }
    auto form = startMainWindow(dir);
    ASSERT_TRUE(form->isVisible());
    // The default Left would push the window's right edge off the 800-pixel test screen, so only
    // the default Top is seen unchanged.
    EXPECT_NEAR(controls::topTwips(form.get()), 1440, 15);
    EXPECT_LE(controls::leftTwips(form.get()), 1440);
    // The rows hold the default 1440 for both, even where the window itself was shifted left to
    // fit the screen.
    EXPECT_EQ(scalar(form->db(), QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰx'")),
              QStringLiteral("1440"));
    EXPECT_EQ(scalar(form->db(), QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰy'")),
              QStringLiteral("1440"));
}

}  // namespace
