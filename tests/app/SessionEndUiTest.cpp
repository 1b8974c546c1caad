#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "app/SessionEnd.h"
#include "session/StoredPassword.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// The session manager ends the program through aboutToQuit (after commitDataRequest, which runs
// the same shut-down). The signal is private to Qt, so the test raises it through its meta-object.
void endTheSession() {
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
}

class SessionEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
        db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'char'"));
    }
    QString charRows() {
        auto db = dir.openDb();
        return scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'char'"));
    }
    TempDataDir dir;
    controls::MessageBoxHook messages;
};

TEST_F(SessionEnd, SavesTheSettingsAndTheBackupOnce) {
    auto form = startMainWindow(dir);
    app::saveAtSessionEnd(*form);
    endTheSession();
    EXPECT_EQ(charRows(), QStringLiteral("1"));
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), fileBytes(dir.dataFile()));
    form->close();  // the shut-down has run; closing does not run it again on a closed file
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(QStringLiteral(" | ")).toStdString();
}

// Behind the start-up password the user has not been let in: nothing is saved, as on its キャンセル.
TEST_F(SessionEnd, BehindThePasswordNothingIsSaved) {
    session::storePassword(*dir.openDb(), QStringLiteral("pw"));
    auto form = std::make_unique<app::MainWindow>(dir.path());
    ASSERT_EQ(form->load(), app::MainWindow::LoadResult::Hidden);
    app::saveAtSessionEnd(*form);
    endTheSession();
    EXPECT_EQ(charRows(), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
}

}  // namespace
