/*
 * Drives the real windows through setting, asking for, changing and removing the start-up
 * password, then looks at the files left on disk. A start goes through MainWindow::load(): Hidden
 * means the password prompt is up and the main window waits for the right answer. The settings
 * window changes the password by re-keying the data file, with a marker file kept beside it. The
 * fixture's hooks collect message boxes and count requests to end the program, so the tests carry
 * on after either. Databases made during preparation are closed before a main window opens the
 * same directory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/PasswordPrompt.h"
#include "app/SettingsWindow.h"
#include "book/Settings.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "mainwin/AddressListPanel.h"
#include "session/EndAtOnce.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "session/StoredPassword.h"
#include "store/CipherKey.h"
#include "store/Error.h"
#include "store/Settings.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

const QString kSelectRow = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード'");

// Types text key by key. QTest::keyClicks() only knows ASCII, and passwords here need not be.
void typeText(QWidget* box, const QString& text) {
    // The character travels as the event's text, since no key code stands for it. The loop goes by
    // UTF-16 unit, so a character outside the basic plane would arrive as two halves.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class PasswordWindows : public ::testing::Test {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
    // One pass over 8 KiB keeps the key derivation quick in tests that start the program several
    // times.
    session::ScopedDigestCost cheap{{1, 8192}};
    int ended = 0;
    // Counts instead of ending the process, so a test can go on to check what was left behind.
    session::EndAtOnceHook endHook{[this] { ++ended; }};

    // Gives a null pointer when the window did not open, so callers assert on the result before
    // using it.
    app::SettingsWindow* openSettings(app::MainWindow& mainWindow) {
        QTest::mouseClick(mainWindow.settingsButton, Qt::LeftButton);
        return openWindow<app::SettingsWindow>("SettingsWindow");
    }

    // Types text into the settings box in place of what it shows and presses "Ｏ Ｋ".
    void setThroughSettings(app::MainWindow& mainWindow, const QString& text) {
        app::SettingsWindow* settings = openSettings(mainWindow);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(settings, nullptr);
        // With a password set the box opens showing asterisks, and typed text would be added to
        // them. Passing an empty text leaves the box empty, which removes the password.
        settings->passwordBox->clear();
        typeText(settings->passwordBox, text);
        QTest::mouseClick(settings->okButton, Qt::LeftButton);
        ASSERT_FALSE(settings->isVisible());
    }

    void typeAndPressOk(app::PasswordPrompt* passwordPrompt, const QString& text) {
        // A refused password stays in the box, so a second attempt has to clear it first.
        passwordPrompt->passwordBox->clear();
        typeText(passwordPrompt->passwordBox, text);
        QTest::mouseClick(passwordPrompt->okButton, Qt::LeftButton);
    }

    QString row() {
        auto db = dir.openDb();
        return scalar(*db, kSelectRow);
    }

    // Builds the main window on dir and, when it asks, gives it password.
    std::unique_ptr<app::MainWindow> startWith(const TempDataDir& on, const QString& password) {
        auto mainWindow = std::make_unique<app::MainWindow>(on.path());
        // Hidden means a password is needed. With a wrong one the window comes back still hidden
        // and the prompt stays open, so callers check isVisible(). When nothing is asked, the
        // password argument goes unused.
        if (mainWindow->load() == app::MainWindow::LoadResult::Hidden)
            typeAndPressOk(openWindow<app::PasswordPrompt>("PasswordPrompt"), password);
        else
            mainWindow->show();
        return mainWindow;
    }
};

// Tells whether the file is still under the key from the settings file in its own directory, which
// serves the data file and the backup alike. Any store::Error counts as no, so false by itself
// does not tell a different key from damage.
bool opensWithSettingsKey(const QString& file) {
    try {
        store::Database::open(file, store::databaseKey(QFileInfo(file).path()));
        return true;
    } catch (const store::Error&) {
        return false;
    }
}

// Every file of the directory, byte for byte, but the lock of the running program.
QMap<QString, QByteArray> filesOf(const TempDataDir& dir) {
    // Comparing two of these maps shows a file that was added, removed or altered. Subdirectories
    // are not looked into.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        if (!name.endsWith(QStringLiteral(".lock"))) files.insert(name, fileBytes(dir.file(name)));
    return files;
}

TEST_F(PasswordWindows, SetPasswordGatesTheNextStart) {
    // The temporary database is destroyed at the end of this statement, so the file is closed
    // before the main window opens it.
    insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    {
        auto mainWindow = startMainWindow(dir);
        setThroughSettings(*mainWindow, QStringLiteral("Ab１x"));
        EXPECT_TRUE(mainWindow->isVisible());              // this run is not asked again
        controls::moveTwips(mainWindow.get(), 600, 1500);  // the whole window on the 800-pixel test screen
        mainWindow->close();
    }
    // The file and the backup written at exit need the password; neither keeps a digest.
    EXPECT_FALSE(opensWithSettingsKey(dir.dataFile()));
    EXPECT_FALSE(opensWithSettingsKey(dir.file(QStringLiteral("bkup.mdb"))));

    auto mainWindow = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(passwordPrompt->windowTitle(), QStringLiteral("パスワード"));
    // The saved position is inside the encrypted file: the prompt opens where a new window would.
    EXPECT_NEAR(controls::leftTwips(passwordPrompt), 1440, 15);
    // The tolerance of 15 twips is one pixel at 96 dpi, where 1440 twips make 96 pixels.
    EXPECT_NEAR(controls::topTwips(passwordPrompt), 1440, 15);

    // Differs from the password in the case of its first letter alone.
    typeAndPressOk(passwordPrompt, QStringLiteral("ab１x"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが誤っています。")});
    EXPECT_EQ(passwordPrompt->passwordBox->text(), QStringLiteral("ab１x"));
    EXPECT_TRUE(passwordPrompt->isVisible());

    // The hook keeps adding to its list, so it is emptied before the next attempt for an exact
    // comparison.
    messages.clear();
    typeAndPressOk(passwordPrompt, QString());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが入力されていません。")});
    EXPECT_TRUE(passwordPrompt->isVisible());
    EXPECT_FALSE(mainWindow->isVisible());

    messages.clear();
    typeAndPressOk(passwordPrompt, QStringLiteral("Ab１x"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(openWindow<app::PasswordPrompt>("PasswordPrompt"), nullptr);
    // The prompt closing after the right password must not be taken for a cancel, which would end
    // the program.
    EXPECT_EQ(ended, 0);
    // Once the file is open the saved position applies: 600 and 1500 as set before closing, no
    // longer the default 1440.
    EXPECT_NEAR(controls::leftTwips(mainWindow.get()), 600, 15);
    EXPECT_NEAR(controls::topTwips(mainWindow.get()), 1500, 15);
    EXPECT_EQ(shownRows(mainWindow->list().addressList), 2);  // the header and 山田
    mainWindow->close();

    // The backup is restored with its marker and opens with the same password.
    ASSERT_TRUE(QFile::remove(dir.dataFile()));
    // With the data file and its marker both gone, the next start has the backup to fall back on.
    ASSERT_TRUE(QFile::remove(session::keyMarkerPath(dir.dataFile())));
    // Queued ahead of the start because the question comes up while the window loads.
    messages.queueAnswer(true);  // restore the backup
    mainWindow = startWith(dir, QStringLiteral("Ab１x"));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(shownRows(mainWindow->list().addressList), 2);
}

TEST_F(PasswordWindows, EmptyingTheBoxRemovesThePassword) {
    dir.createDb();
    auto mainWindow = startMainWindow(dir);
    setThroughSettings(*mainWindow, QStringLiteral("pw"));
    app::SettingsWindow* settings = openSettings(*mainWindow);
    ASSERT_NE(settings, nullptr);
    // The box shows eight asterisks whatever the length: this password has two characters.
    EXPECT_EQ(settings->passwordBox->text(), QStringLiteral("********"));
    settings->passwordBox->clear();
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    EXPECT_TRUE(mainWindow->isEnabled());
    mainWindow->close();
    // Reads the file after the window has closed, to see that no password row is left in the
    // table.
    EXPECT_EQ(row(), QString());

    mainWindow = startMainWindow(dir);
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(openWindow<app::PasswordPrompt>("PasswordPrompt"), nullptr);
}

// Eight asterisks mean "unchanged", whether left as shown or typed by hand. With no password set,
// typing them sets none.
TEST_F(PasswordWindows, EightAsterisksKeepWhatIsStored) {
    struct Case {
        const char* what;
        bool passwordSet;
        bool retype;  // type "********" instead of leaving what the box shows
    };
    const Case cases[] = {
        {"shown placeholder", true, false}, {"typed asterisks", true, true}, {"typed, none set", false, true}};
    for (const Case& c : cases) {
        TempDataDir caseDir;
        {
            auto db = caseDir.createDb();
            // Keys the file by the password and writes the marker, unlike storePassword(), which
            // puts a digest row in the table.
            if (c.passwordSet) session::changeStartupPassword(*db, caseDir.path(), QStringLiteral("keep"));
        }
        // Taken before the start, so that a marker written, altered or removed by pressing the
        // button would show in the comparison.
        const QByteArray marker = fileBytes(session::keyMarkerPath(caseDir.dataFile()));
        auto mainWindow = startWith(caseDir, QStringLiteral("keep"));
        ASSERT_TRUE(mainWindow->isVisible()) << c.what;
        app::SettingsWindow* settings = openSettings(*mainWindow);
        ASSERT_NE(settings, nullptr) << c.what;
        EXPECT_EQ(settings->passwordBox->text(), c.passwordSet ? QStringLiteral("********") : QString()) << c.what;
        if (c.retype) {
            settings->passwordBox->clear();
            typeText(settings->passwordBox, QStringLiteral("********"));
        }
        QTest::mouseClick(settings->okButton, Qt::LeftButton);
        // Closes the database alone, so that the file can be opened from outside for the checks
        // below.
        mainWindow->db().close();
        // Not re-keyed, no marker written or removed.
        EXPECT_EQ(fileBytes(session::keyMarkerPath(caseDir.dataFile())), marker) << c.what;
        EXPECT_EQ(opensWithSettingsKey(caseDir.dataFile()), !c.passwordSet) << c.what;
        if (c.passwordSet) {
            session::PasswordOpen opened = session::openWithPassword(caseDir.path(), QStringLiteral("keep"));
            // A null db would mean the password failed. withSettingsKey being false shows that the
            // password's own key opened the file.
            EXPECT_TRUE(opened.db && !opened.withSettingsKey) << c.what;
        }
    }
}

TEST_F(PasswordWindows, SettingsWindowLayoutTabsAndCancel) {
    dir.createDb();
    auto mainWindow = startMainWindow(dir);
    // Moved before the settings window opens, because that window takes its position from the main
    // window's corner.
    controls::moveTwips(mainWindow.get(), 2400, 900);
    app::SettingsWindow* settings = openSettings(*mainWindow);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("設定"));
    EXPECT_FALSE(mainWindow->isEnabled());
    EXPECT_NEAR(controls::leftTwips(settings), 2400, 15);
    EXPECT_NEAR(controls::topTwips(settings), 900, 15);
    // Stops the test on a wrong count, since the tabs are then read by index.
    ASSERT_EQ(settings->pageTabs->count(), 2);
    EXPECT_EQ(settings->pageTabs->tabText(0), QStringLiteral("パスワード設定"));
    EXPECT_EQ(settings->pageTabs->tabText(1), QStringLiteral("バージョン情報"));
    EXPECT_EQ(settings->passwordLabel->text(), QStringLiteral("パスワード"));
    EXPECT_EQ(settings->okButton->text(), QStringLiteral("Ｏ Ｋ"));
    EXPECT_EQ(settings->cancelButton->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(settings->passwordBox->echoMode(), QLineEdit::Password);

    typeText(settings->passwordBox, QStringLiteral("typed"));
    // The second page hides the password controls, the buttons stay, and the typed text is kept.
    settings->pageTabs->setCurrentIndex(1);
    EXPECT_FALSE(settings->passwordBox->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(settings->okButton), static_cast<QWidget*>(settings->cancelButton)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    settings->pageTabs->setCurrentIndex(0);
    EXPECT_EQ(settings->passwordBox->text(), QStringLiteral("typed"));

    QTest::mouseClick(settings->cancelButton, Qt::LeftButton);
    // Closing the settings window has to enable the main window again, which was disabled while it
    // was open.
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_FALSE(book::passwordIsSet(mainWindow->db()));

    // The close box is the same as "キャンセル".
    settings = openSettings(*mainWindow);
    // Typed first, so that closing has something to discard.
    typeText(settings->passwordBox, QStringLiteral("typed"));
    settings->close();
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_FALSE(book::passwordIsSet(mainWindow->db()));
}

TEST_F(PasswordWindows, PasswordWindowLayout) {
    {
        auto db = dir.createDb();
        // A digest row under the settings key is enough to make load() ask for the password.
        session::storePassword(*db, QStringLiteral("pw"));
    }
    auto mainWindow = std::make_unique<app::MainWindow>(dir.path());
    mainWindow->load();
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    EXPECT_EQ(passwordPrompt->promptLabel->text(), QStringLiteral("パスワードを入力してください。"));
    EXPECT_EQ(passwordPrompt->promptLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(passwordPrompt->promptLabel->font().bold());
    EXPECT_EQ(passwordPrompt->passwordBox->echoMode(), QLineEdit::Password);
    EXPECT_EQ(passwordPrompt->okButton->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(passwordPrompt->cancelButton->text(), QStringLiteral("キャンセル"));
    // At 15 twips to the pixel this is 8, 48, 153 and 22 pixels.
    EXPECT_EQ(passwordPrompt->passwordBox->geometry(), controls::twipsRect(120, 720, 2295, 330));

    typeText(passwordPrompt->passwordBox, QStringLiteral("pw"));
    QTest::keyClick(passwordPrompt->passwordBox, Qt::Key_Return);  // Enter is "ＯＫ"
    EXPECT_TRUE(mainWindow->isVisible());
}

// A file of an earlier version keeps its password in the settings table, as a digest or in the
// clear, with the pellund.ini key. The right password makes it the file's key, once; the row goes.
TEST_F(PasswordWindows, OlderFileIsUpgradedOnceAndStillOpens) {
    struct Case {
        const char* what;
        bool clear;
    };
    for (const Case& c : {Case{"digest row", false}, Case{"clear row", true}}) {
        TempDataDir caseDir;
        {
            // The block closes the database before the main window opens the file.
            auto db = caseDir.createDb();
            insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
            if (c.clear)
                db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード','old')"));
            else
                session::storePassword(*db, QStringLiteral("old"));
        }
        auto mainWindow = std::make_unique<app::MainWindow>(caseDir.path());
        ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden) << c.what;
        app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
        ASSERT_NE(passwordPrompt, nullptr);
        // Differs from the stored password in case, and so must be refused in both forms of the
        // row.
        typeAndPressOk(passwordPrompt, QStringLiteral("OLD"));
        EXPECT_FALSE(mainWindow->isVisible()) << c.what;
        EXPECT_TRUE(opensWithSettingsKey(caseDir.dataFile())) << c.what;  // a wrong password changes nothing
        // The right password re-keys the file, removes the row and shows the window, which the
        // next three checks confirm.
        typeAndPressOk(passwordPrompt, QStringLiteral("old"));
        ASSERT_TRUE(mainWindow->isVisible()) << c.what;
        EXPECT_FALSE(book::passwordIsSet(mainWindow->db())) << c.what;
        EXPECT_FALSE(opensWithSettingsKey(caseDir.dataFile())) << c.what;
        mainWindow->close();

        // Taken after the upgrade. The two further starts must leave these bytes alone, which
        // shows that the upgrade is not repeated.
        const QByteArray marker = fileBytes(session::keyMarkerPath(caseDir.dataFile()));
        ASSERT_FALSE(marker.isEmpty());
        for (int start = 0; start < 2; ++start) {
            mainWindow = startWith(caseDir, QStringLiteral("old"));
            ASSERT_TRUE(mainWindow->isVisible()) << c.what << start;
            EXPECT_EQ(shownRows(mainWindow->list().addressList), 2) << c.what;
            EXPECT_FALSE(book::passwordIsSet(mainWindow->db())) << c.what;
            mainWindow->close();
            EXPECT_EQ(fileBytes(session::keyMarkerPath(caseDir.dataFile())), marker) << c.what << start;
            EXPECT_FALSE(opensWithSettingsKey(caseDir.dataFile())) << c.what << start;
        }
    }
}

// An upgrade that was killed after the re-key still has its digest row: the password opens the
// file by its key, and the row goes then.
TEST_F(PasswordWindows, DigestRowLeftBesideTheKeyGoesAfterThePassword) {
    {
        auto db = dir.createDb();
        session::storePassword(*db, QStringLiteral("old"));
        // The marker goes first, at the Pending stage. If the order were reversed, a stop between
        // the two steps would leave a re-keyed file with no marker beside it.
        ASSERT_NO_THROW(
            session::writeKeyMarker(dir.dataFile(), session::currentDigestCost(), session::MarkerStage::Pending));
        // The key comes from the password, the salt held by the file and the cost. The cost must
        // match the one given to the marker, or the next start would derive another key.
        db->rekey(store::rawKeyText(session::derivePasswordKey(
            QStringLiteral("old"), *store::cipherSalt(dir.dataFile()), session::currentDigestCost())));
    }
    auto mainWindow = startWith(dir, QStringLiteral("old"));
    ASSERT_TRUE(mainWindow->isVisible());
    EXPECT_FALSE(book::passwordIsSet(mainWindow->db()));
}

TEST_F(PasswordWindows, ChangeAndRemovalThroughTheSettingsWindow) {
    insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    auto mainWindow = startMainWindow(dir);
    setThroughSettings(*mainWindow, QStringLiteral("one"));
    mainWindow->close();
    // The new window is built before the assignment destroys the old one, so the old one has to be
    // closed first.
    mainWindow = startWith(dir, QStringLiteral("one"));
    ASSERT_TRUE(mainWindow->isVisible());
    setThroughSettings(*mainWindow, QStringLiteral("two"));
    mainWindow->close();

    // The replaced password is refused, so startWith() returns with the window hidden and the
    // prompt open, and the test goes on in that same prompt.
    mainWindow = startWith(dir, QStringLiteral("one"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが誤っています。")});
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    typeAndPressOk(passwordPrompt, QStringLiteral("two"));
    ASSERT_TRUE(mainWindow->isVisible());
    // Removal puts the file back under the settings key. The backup written at closing follows it,
    // and the marker goes.
    setThroughSettings(*mainWindow, QString());
    mainWindow->close();
    EXPECT_TRUE(opensWithSettingsKey(dir.dataFile()));
    EXPECT_TRUE(opensWithSettingsKey(dir.file(QStringLiteral("bkup.mdb"))));
    EXPECT_EQ(session::dataFileMarker(dir.path()).state, session::KeyMarker::State::Missing);
}

// The right password on a file whose first page is damaged brings the damaged-file message and
// the end, not "wrong password".
TEST_F(PasswordWindows, DamagedFileIsNotAWrongPassword) {
    {
        auto db = dir.createDb();
        // The database must be closed before the bytes below are overwritten, or a later write
        // could cover the damage.
        session::changeStartupPassword(*db, dir.path(), QStringLiteral("pw"));
    }
    {
        QFile f(dir.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites bytes 300 to 331, inside the first page, and leaves the file's length and its
        // first 300 bytes as they were.
        ASSERT_TRUE(f.seek(300));
        f.write(QByteArray(32, '\x33'));
    }
    auto mainWindow = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    // Even with the page damaged, a wrong password is still reported as wrong, so the two causes
    // stay distinct.
    typeAndPressOk(passwordPrompt, QStringLiteral("wrong"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが誤っています。")});
    messages.clear();
    typeAndPressOk(passwordPrompt, QStringLiteral("pw"));
    // Asserted because the next line indexes the first message.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(QStringLiteral("データファイルが壊れています")))
        << messages.shown()[0].toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(mainWindow->isVisible());
}

// Cancelling or closing the password window ends the program at once. What main() does next is
// to return and destroy the hidden main window, so the test does the same and then looks at what
// a shut-down would have written.
TEST_F(PasswordWindows, CancelEndsAtOnceSavingNothingAndWritingNoBackup) {
    // Runs four combinations: either kind of file, each left by the button and by the close box.
    for (bool olderFile : {false, true}) {
        for (bool byCloseBox : {false, true}) {
            SCOPED_TRACE(olderFile ? "older file" : "file keyed by the password");
            SCOPED_TRACE(byCloseBox ? "close box" : "キャンセル");
            TempDataDir caseDir;
            {
                auto db = caseDir.createDb();
                insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
                db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('char','、')"));
                // No "chk" row and a selection row: start-up steps that write, when they run.
                db->execute(QStringLiteral("INSERT INTO クローン (ID2,名前,アドレス) VALUES(1,'山田','y@example.jp')"));
                if (olderFile)
                    session::storePassword(*db, QStringLiteral("pw"));
                else
                    session::changeStartupPassword(*db, caseDir.path(), QStringLiteral("pw"));
            }
            writeSettingsFile(caseDir, "[database]\npassword=Rk4Tp8Nw2Q\n");
            QFile backup(caseDir.file(QStringLiteral("bkup.mdb")));
            ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
            // Not a database at all, so a backup written over it would be sure to change the
            // bytes.
            backup.write("an earlier backup");
            backup.close();
            // Taken once the preparation is complete and its files are closed, so a later
            // difference comes from the program's run.
            const QMap<QString, QByteArray> before = filesOf(caseDir);
            // The counter belongs to the fixture and would otherwise carry over from the previous
            // combination.
            ended = 0;

            auto mainWindow = std::make_unique<app::MainWindow>(caseDir.path());
            ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
            // What a shut-down would save differs from what is stored.
            controls::moveTwips(mainWindow.get(), 4500, 3000);
            // The stored delimiter is "、", so saving this one would alter the data file.
            find<QComboBox>(mainWindow.get(), "delimiterBox")->setEditText(QStringLiteral(";"));
            app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
            ASSERT_NE(passwordPrompt, nullptr);
            // The right password is typed but not confirmed, so cancelling must not open or
            // upgrade the file with it.
            typeText(passwordPrompt->passwordBox, QStringLiteral("pw"));
            if (byCloseBox)
                passwordPrompt->close();
            else
                QTest::mouseClick(passwordPrompt->cancelButton, Qt::LeftButton);
            // Exactly one request to end: the prompt closing after the button must not add a
            // second.
            EXPECT_EQ(ended, 1);
            EXPECT_FALSE(mainWindow->isVisible());
            // Destroys the window before the comparison, so that anything its destructor wrote
            // would show up too.
            mainWindow.reset();
            EXPECT_EQ(filesOf(caseDir), before);
        }
    }
}

}  // namespace
