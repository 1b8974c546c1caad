#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/EndAtOnce.h"
#include "app/PasswordDigest.h"
#include "app/PasswordPrompt.h"
#include "app/SettingsWindow.h"
#include "app/StoredPassword.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

const QString kSelectRow = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード'");

// Types text key by key. QTest::keyClicks() only knows ASCII, and passwords here need not be.
void typeText(QWidget* box, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class PasswordWindows : public ::testing::Test {
  protected:
    TempDataDir dir;
    controls::MessageBoxHook messages;
    app::ScopedDigestCost cheap{{1, 8192}};
    int ended = 0;
    app::EndAtOnceHook endHook{[this] { ++ended; }};

    app::SettingsWindow* openSettings(app::MainWindow& mainWindow) {
        QTest::mouseClick(mainWindow.settingsButton, Qt::LeftButton);
        return openWindow<app::SettingsWindow>("SettingsWindow");
    }

    // Types text into the settings box in place of what it shows and presses "Ｏ Ｋ".
    void setThroughSettings(app::MainWindow& mainWindow, const QString& text) {
        app::SettingsWindow* settings = openSettings(mainWindow);
        ASSERT_NE(settings, nullptr);
        settings->passwordBox->clear();
        typeText(settings->passwordBox, text);
        QTest::mouseClick(settings->okButton, Qt::LeftButton);
        ASSERT_FALSE(settings->isVisible());
    }

    void typeAndPressOk(app::PasswordPrompt* passwordPrompt, const QString& text) {
        passwordPrompt->passwordBox->clear();
        typeText(passwordPrompt->passwordBox, text);
        QTest::mouseClick(passwordPrompt->okButton, Qt::LeftButton);
    }

    QString row() {
        auto db = dir.openDb();
        return scalar(*db, kSelectRow);
    }
};

TEST_F(PasswordWindows, SetPasswordGatesTheNextStart) {
    dir.createDb();
    {
        auto mainWindow = startMainWindow(dir);
        setThroughSettings(*mainWindow, QStringLiteral("Ab１x"));
        EXPECT_TRUE(mainWindow->isVisible());              // this run is not asked again
        controls::moveTwips(mainWindow.get(), 600, 1500);  // the whole window on the 800-pixel test screen
        mainWindow->close();
    }
    EXPECT_TRUE(app::isDigest(row()));

    auto mainWindow = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(passwordPrompt->windowTitle(), QStringLiteral("パスワード"));
    EXPECT_NEAR(controls::leftTwips(passwordPrompt), 600, 15);
    EXPECT_NEAR(controls::topTwips(passwordPrompt), 1500, 15);

    typeAndPressOk(passwordPrompt, QStringLiteral("ab１x"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが誤っています。")});
    EXPECT_EQ(passwordPrompt->passwordBox->text(), QStringLiteral("ab１x"));
    EXPECT_TRUE(passwordPrompt->isVisible());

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
    EXPECT_EQ(ended, 0);
}

TEST_F(PasswordWindows, EmptyingTheBoxRemovesThePassword) {
    dir.createDb();
    auto mainWindow = startMainWindow(dir);
    setThroughSettings(*mainWindow, QStringLiteral("pw"));
    app::SettingsWindow* settings = openSettings(*mainWindow);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->passwordBox->text(), QStringLiteral("********"));
    settings->passwordBox->clear();
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    EXPECT_TRUE(mainWindow->isEnabled());
    mainWindow->close();
    EXPECT_EQ(row(), QString());

    mainWindow = startMainWindow(dir);
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_EQ(openWindow<app::PasswordPrompt>("PasswordPrompt"), nullptr);
}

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
            if (c.passwordSet) app::storePassword(*db, QStringLiteral("keep"));
        }
        const QString before = scalar(*caseDir.openDb(), kSelectRow);
        auto mainWindow = std::make_unique<app::MainWindow>(caseDir.path());
        if (mainWindow->load() == app::MainWindow::LoadResult::Hidden)
            typeAndPressOk(openWindow<app::PasswordPrompt>("PasswordPrompt"), QStringLiteral("keep"));
        else
            mainWindow->show();
        ASSERT_TRUE(mainWindow->isVisible()) << c.what;
        app::SettingsWindow* settings = openSettings(*mainWindow);
        ASSERT_NE(settings, nullptr) << c.what;
        EXPECT_EQ(settings->passwordBox->text(), c.passwordSet ? QStringLiteral("********") : QString()) << c.what;
        if (c.retype) {
            settings->passwordBox->clear();
            typeText(settings->passwordBox, QStringLiteral("********"));
        }
        QTest::mouseClick(settings->okButton, Qt::LeftButton);
        EXPECT_EQ(scalar(mainWindow->db(), kSelectRow), before) << c.what;
        EXPECT_EQ(
            scalar(mainWindow->db(), QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'パスワード'")),
            c.passwordSet ? QStringLiteral("1") : QStringLiteral("0"))
            << c.what;
        mainWindow->close();
    }
}

TEST_F(PasswordWindows, SettingsWindowLayoutTabsAndCancel) {
    dir.createDb();
    auto mainWindow = startMainWindow(dir);
    controls::moveTwips(mainWindow.get(), 2400, 900);
    app::SettingsWindow* settings = openSettings(*mainWindow);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("設定"));
    EXPECT_FALSE(mainWindow->isEnabled());
    EXPECT_NEAR(controls::leftTwips(settings), 2400, 15);
    EXPECT_NEAR(controls::topTwips(settings), 900, 15);
    ASSERT_EQ(settings->pageTabs->count(), 2);
    EXPECT_EQ(settings->pageTabs->tabText(0), QStringLiteral("パスワード設定"));
    EXPECT_EQ(settings->pageTabs->tabText(1), QString());
    EXPECT_EQ(settings->passwordLabel->text(), QStringLiteral("パスワード"));
    EXPECT_EQ(settings->okButton->text(), QStringLiteral("Ｏ Ｋ"));
    EXPECT_EQ(settings->cancelButton->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(settings->passwordBox->echoMode(), QLineEdit::Password);

    typeText(settings->passwordBox, QStringLiteral("typed"));
    settings->pageTabs->setCurrentIndex(1);
    for (QWidget* w : {static_cast<QWidget*>(settings->passwordLabel), static_cast<QWidget*>(settings->passwordBox),
                       static_cast<QWidget*>(settings->okButton), static_cast<QWidget*>(settings->cancelButton)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(settings->passwordBox->text(), QStringLiteral("typed"));

    QTest::mouseClick(settings->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_FALSE(app::passwordIsSet(mainWindow->db()));

    // The close box is the same as "キャンセル".
    settings = openSettings(*mainWindow);
    typeText(settings->passwordBox, QStringLiteral("typed"));
    settings->close();
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_FALSE(app::passwordIsSet(mainWindow->db()));
}

TEST_F(PasswordWindows, PasswordWindowLayout) {
    {
        auto db = dir.createDb();
        app::storePassword(*db, QStringLiteral("pw"));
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
    EXPECT_EQ(passwordPrompt->passwordBox->geometry(), controls::twipsRect(120, 720, 2295, 330));

    typeText(passwordPrompt->passwordBox, QStringLiteral("pw"));
    QTest::keyClick(passwordPrompt->passwordBox, Qt::Key_Return);  // Enter is "ＯＫ"
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(PasswordWindows, ClearValueOpensAndIsStoredAsADigestAfterwards) {
    {
        auto db = dir.createDb();
        db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード','old')"));
    }
    auto mainWindow = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
    app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
    ASSERT_NE(passwordPrompt, nullptr);
    typeAndPressOk(passwordPrompt, QStringLiteral("OLD"));
    EXPECT_FALSE(mainWindow->isVisible());
    typeAndPressOk(passwordPrompt, QStringLiteral("old"));
    EXPECT_TRUE(mainWindow->isVisible());
    const QString renewed = scalar(mainWindow->db(), kSelectRow);
    EXPECT_TRUE(app::isDigest(renewed));
    EXPECT_TRUE(app::passwordMatches(renewed, QStringLiteral("old")));

    setThroughSettings(*mainWindow, QStringLiteral("new"));
    EXPECT_TRUE(app::passwordMatches(scalar(mainWindow->db(), kSelectRow), QStringLiteral("new")));
    EXPECT_FALSE(app::passwordMatches(scalar(mainWindow->db(), kSelectRow), QStringLiteral("old")));
}

// Cancelling or closing the password window ends the program at once. What main() does next is
// to return and destroy the hidden main window, so the test does the same and then looks at what
// a shut-down would have written.
TEST_F(PasswordWindows, CancelEndsAtOnceSavingNothingAndWritingNoBackup) {
    const QString settingsRows = QStringLiteral(
        "SELECT group_concat(コード || '=' || 値, '|') FROM "
        "(SELECT コード, 値 FROM パラメータ ORDER BY rowid)");
    for (bool byCloseBox : {false, true}) {
        TempDataDir caseDir;
        {
            auto db = caseDir.createDb();
            insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
            db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('char','、')"));
            db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk','1')"));
            app::storePassword(*db, QStringLiteral("pw"));
        }
        QFile backup(caseDir.file(QStringLiteral("bkup.mdb")));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.write("an earlier backup");
        backup.close();
        const QString rowsBefore = scalar(*caseDir.openDb(), settingsRows);
        ended = 0;

        auto mainWindow = std::make_unique<app::MainWindow>(caseDir.path());
        ASSERT_EQ(mainWindow->load(), app::MainWindow::LoadResult::Hidden);
        // What a shut-down would save differs from what is stored.
        controls::moveTwips(mainWindow.get(), 4500, 3000);
        find<QComboBox>(mainWindow.get(), "delimiterBox")->setEditText(QStringLiteral(";"));
        app::PasswordPrompt* passwordPrompt = openWindow<app::PasswordPrompt>("PasswordPrompt");
        ASSERT_NE(passwordPrompt, nullptr);
        typeText(passwordPrompt->passwordBox, QStringLiteral("pw"));
        if (byCloseBox)
            passwordPrompt->close();
        else
            QTest::mouseClick(passwordPrompt->cancelButton, Qt::LeftButton);
        EXPECT_EQ(ended, 1) << byCloseBox;
        EXPECT_FALSE(mainWindow->isVisible());
        mainWindow.reset();

        EXPECT_EQ(fileBytes(caseDir.file(QStringLiteral("bkup.mdb"))).toStdString(), "an earlier backup") << byCloseBox;
        EXPECT_EQ(scalar(*caseDir.openDb(), settingsRows).toStdString(), rowsBefore.toStdString()) << byCloseBox;
    }
}

}  // namespace
