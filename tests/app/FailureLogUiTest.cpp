#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/CapturedWarnings.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// The log says which file and what SQLite answered, and never the key that was tried.
TEST(FailureLog, AFailedOpenLogsTheFileAndTheCauseButNotTheKey) {
    TempDataDir dir;
    dir.createDb();  // made with the default key
    writeSettingsFile(dir, "[database]\npassword=Zq7-not-the-right-key\n");
    controls::MessageBoxHook messages;
    CapturedWarnings warnings;
    auto form = startMainWindow(dir);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(warnings.all().contains(dir.dataFile())) << warnings.all().toStdString();
    EXPECT_TRUE(warnings.all().contains(QStringLiteral("is not a database"))) << warnings.all().toStdString();
    EXPECT_FALSE(warnings.all().contains(QStringLiteral("Zq7-not-the-right-key")));
    EXPECT_FALSE(warnings.all().contains(QStringLiteral("Rk4Tp8Nw2Q")));
}

// A backup that cannot be written (here bkup.mdb is a directory) is logged with the system's reason.
TEST(FailureLog, AFailedBackupLogsItsCause) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bkup.mdb")));
    controls::MessageBoxHook messages;
    CapturedWarnings warnings;
    auto form = startMainWindow(dir);
    form->close();
    ASSERT_EQ(messages.shown().size(), 1);
    ASSERT_EQ(warnings.lines().size(), 1) << warnings.all().toStdString();
    EXPECT_TRUE(warnings.all().contains(QStringLiteral("backup"))) << warnings.all().toStdString();
    EXPECT_TRUE(warnings.all().contains(dir.file(QStringLiteral("bkup.mdb")))) << warnings.all().toStdString();
}

}  // namespace
