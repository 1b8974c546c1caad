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
#include "app/Form6.h"
#include "app/Form8.h"
#include "app/PasswordDigest.h"
#include "app/StoredPassword.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "support/UiForm1.h"

using namespace testing_support;

namespace {

const QString kSelectRow = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード'");

// The open window of that kind; closed windows linger hidden until their deferred delete.
template <class T>
T* openWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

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

    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    app::Form6* openSettings(app::Form1& form1) {
        QTest::mouseClick(form1.Command4, Qt::LeftButton);
        return openWindow<app::Form6>("Form6");
    }

    // Types text into the settings box in place of what it shows and presses "Ｏ Ｋ".
    void setThroughSettings(app::Form1& form1, const QString& text) {
        app::Form6* form6 = openSettings(form1);
        ASSERT_NE(form6, nullptr);
        form6->Text2->clear();
        typeText(form6->Text2, text);
        QTest::mouseClick(form6->Command3, Qt::LeftButton);
        ASSERT_FALSE(form6->isVisible());
    }

    void typeAndPressOk(app::Form8* form8, const QString& text) {
        form8->Text1->clear();
        typeText(form8->Text1, text);
        QTest::mouseClick(form8->Command1, Qt::LeftButton);
    }

    QString row() {
        auto db = dir.openDb();
        return scalar(*db, kSelectRow);
    }
};

TEST_F(PasswordWindows, SetPasswordGatesTheNextStart) {
    dir.createDb();
    {
        auto form1 = startForm1(dir);
        setThroughSettings(*form1, QStringLiteral("Ab１x"));
        EXPECT_TRUE(form1->isVisible());  // this run is not asked again
        controls::moveTwips(form1.get(), 3000, 1500);
        form1->close();
    }
    EXPECT_TRUE(app::isDigest(row()));

    auto form1 = std::make_unique<app::Form1>(dir.path());
    ASSERT_EQ(form1->load(), app::Form1::LoadResult::Hidden);
    app::Form8* form8 = openWindow<app::Form8>("Form8");
    ASSERT_NE(form8, nullptr);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_TRUE(form1->isEnabled());
    EXPECT_EQ(form8->windowTitle(), QStringLiteral("パスワード"));
    EXPECT_NEAR(controls::leftTwips(form8), 3000, 15);
    EXPECT_NEAR(controls::topTwips(form8), 1500, 15);

    typeAndPressOk(form8, QStringLiteral("ab１x"));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが誤っています。")});
    EXPECT_EQ(form8->Text1->text(), QStringLiteral("ab１x"));
    EXPECT_TRUE(form8->isVisible());

    messages.clear();
    typeAndPressOk(form8, QString());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("パスワードが入力されていません。")});
    EXPECT_TRUE(form8->isVisible());
    EXPECT_FALSE(form1->isVisible());

    messages.clear();
    typeAndPressOk(form8, QStringLiteral("Ab１x"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(openWindow<app::Form8>("Form8"), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(PasswordWindows, EmptyingTheBoxRemovesThePassword) {
    dir.createDb();
    auto form1 = startForm1(dir);
    setThroughSettings(*form1, QStringLiteral("pw"));
    app::Form6* form6 = openSettings(*form1);
    ASSERT_NE(form6, nullptr);
    EXPECT_EQ(form6->Text2->text(), QStringLiteral("********"));
    form6->Text2->clear();
    QTest::mouseClick(form6->Command3, Qt::LeftButton);
    EXPECT_TRUE(form1->isEnabled());
    form1->close();
    EXPECT_EQ(row(), QString());

    form1 = startForm1(dir);
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(openWindow<app::Form8>("Form8"), nullptr);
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
        auto form1 = std::make_unique<app::Form1>(caseDir.path());
        if (form1->load() == app::Form1::LoadResult::Hidden)
            typeAndPressOk(openWindow<app::Form8>("Form8"), QStringLiteral("keep"));
        else
            form1->show();
        ASSERT_TRUE(form1->isVisible()) << c.what;
        app::Form6* form6 = openSettings(*form1);
        ASSERT_NE(form6, nullptr) << c.what;
        EXPECT_EQ(form6->Text2->text(), c.passwordSet ? QStringLiteral("********") : QString()) << c.what;
        if (c.retype) {
            form6->Text2->clear();
            typeText(form6->Text2, QStringLiteral("********"));
        }
        QTest::mouseClick(form6->Command3, Qt::LeftButton);
        EXPECT_EQ(scalar(form1->db(), kSelectRow), before) << c.what;
        EXPECT_EQ(scalar(form1->db(), QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'パスワード'")),
                  c.passwordSet ? QStringLiteral("1") : QStringLiteral("0"))
            << c.what;
        form1->close();
    }
}

TEST_F(PasswordWindows, SettingsWindowLayoutTabsAndCancel) {
    dir.createDb();
    auto form1 = startForm1(dir);
    controls::moveTwips(form1.get(), 2400, 900);
    app::Form6* form6 = openSettings(*form1);
    ASSERT_NE(form6, nullptr);
    EXPECT_EQ(form6->windowTitle(), QStringLiteral("設定"));
    EXPECT_FALSE(form1->isEnabled());
    EXPECT_NEAR(controls::leftTwips(form6), 2400, 15);
    EXPECT_NEAR(controls::topTwips(form6), 900, 15);
    ASSERT_EQ(form6->TabStrip1->count(), 2);
    EXPECT_EQ(form6->TabStrip1->tabText(0), QStringLiteral("パスワード設定"));
    EXPECT_EQ(form6->TabStrip1->tabText(1), QString());
    EXPECT_EQ(form6->Label1->text(), QStringLiteral("パスワード"));
    EXPECT_EQ(form6->Command3->text(), QStringLiteral("Ｏ Ｋ"));
    EXPECT_EQ(form6->Command4->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form6->Text2->echoMode(), QLineEdit::Password);

    typeText(form6->Text2, QStringLiteral("typed"));
    form6->TabStrip1->setCurrentIndex(1);
    for (QWidget* w : {static_cast<QWidget*>(form6->Label1), static_cast<QWidget*>(form6->Text2),
                       static_cast<QWidget*>(form6->Command3), static_cast<QWidget*>(form6->Command4)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(form6->Text2->text(), QStringLiteral("typed"));

    QTest::mouseClick(form6->Command4, Qt::LeftButton);
    EXPECT_FALSE(form6->isVisible());
    EXPECT_TRUE(form1->isEnabled());
    EXPECT_FALSE(app::passwordIsSet(form1->db()));

    // The close box is the same as "キャンセル".
    form6 = openSettings(*form1);
    typeText(form6->Text2, QStringLiteral("typed"));
    form6->close();
    EXPECT_TRUE(form1->isEnabled());
    EXPECT_FALSE(app::passwordIsSet(form1->db()));
}

TEST_F(PasswordWindows, PasswordWindowLayout) {
    {
        auto db = dir.createDb();
        app::storePassword(*db, QStringLiteral("pw"));
    }
    auto form1 = std::make_unique<app::Form1>(dir.path());
    form1->load();
    app::Form8* form8 = openWindow<app::Form8>("Form8");
    ASSERT_NE(form8, nullptr);
    EXPECT_EQ(form8->Label1->text(), QStringLiteral("パスワードを入力してください。"));
    EXPECT_EQ(form8->Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(form8->Label1->font().bold());
    EXPECT_EQ(form8->Text1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form8->Command1->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(form8->Command2->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form8->Text1->geometry(), controls::twipsRect(120, 720, 2295, 330));

    typeText(form8->Text1, QStringLiteral("pw"));
    QTest::keyClick(form8->Text1, Qt::Key_Return);  // Enter is "ＯＫ"
    EXPECT_TRUE(form1->isVisible());
}

TEST_F(PasswordWindows, ClearValueOpensAndIsStoredAsADigestAfterwards) {
    {
        auto db = dir.createDb();
        db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード','old')"));
    }
    auto form1 = std::make_unique<app::Form1>(dir.path());
    ASSERT_EQ(form1->load(), app::Form1::LoadResult::Hidden);
    app::Form8* form8 = openWindow<app::Form8>("Form8");
    ASSERT_NE(form8, nullptr);
    typeAndPressOk(form8, QStringLiteral("OLD"));
    EXPECT_FALSE(form1->isVisible());
    typeAndPressOk(form8, QStringLiteral("old"));
    EXPECT_TRUE(form1->isVisible());
    const QString renewed = scalar(form1->db(), kSelectRow);
    EXPECT_TRUE(app::isDigest(renewed));
    EXPECT_TRUE(app::passwordMatches(renewed, QStringLiteral("old")));

    setThroughSettings(*form1, QStringLiteral("new"));
    EXPECT_TRUE(app::passwordMatches(scalar(form1->db(), kSelectRow), QStringLiteral("new")));
    EXPECT_FALSE(app::passwordMatches(scalar(form1->db(), kSelectRow), QStringLiteral("old")));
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

        auto form1 = std::make_unique<app::Form1>(caseDir.path());
        ASSERT_EQ(form1->load(), app::Form1::LoadResult::Hidden);
        // What a shut-down would save differs from what is stored.
        controls::moveTwips(form1.get(), 4500, 3000);
        find<QComboBox>(form1.get(), "Combo2")->setEditText(QStringLiteral(";"));
        app::Form8* form8 = openWindow<app::Form8>("Form8");
        ASSERT_NE(form8, nullptr);
        typeText(form8->Text1, QStringLiteral("pw"));
        if (byCloseBox)
            form8->close();
        else
            QTest::mouseClick(form8->Command2, Qt::LeftButton);
        EXPECT_EQ(ended, 1) << byCloseBox;
        EXPECT_FALSE(form1->isVisible());
        form1.reset();

        EXPECT_EQ(fileBytes(caseDir.file(QStringLiteral("bkup.mdb"))).toStdString(), "an earlier backup") << byCloseBox;
        EXPECT_EQ(scalar(*caseDir.openDb(), settingsRows).toStdString(), rowsBefore.toStdString()) << byCloseBox;
    }
}

}  // namespace
