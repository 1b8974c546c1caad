#include <gtest/gtest.h>

#include <QFile>

#include "store/Schema.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// Keys that the ini reader used to bend (a list at the comma, cut at the semicolon, a backslash
// escape, trimmed spaces) open the file they were made with.
TEST(SettingsFileStart, AKeyWithCharactersThatIniFilesBendOpensItsFile) {
    const QByteArray keys[] = {"my,secret", "abc;def", "C:\\key\\new", " spaced "};
    for (const QByteArray& key : keys) {
        TempDataDir dir;
        store::createDataFile(dir.dataFile(), key)->close();
        writeSettingsFile(dir, "[Database]\r\nPassword=" + key + "\r\n");
        controls::MessageBoxHook messages;
        auto form = std::make_unique<app::MainWindow>(dir.path());
        EXPECT_EQ(form->load(), app::MainWindow::LoadResult::Show) << key.toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << key.toStdString();
    }
}

// Without a key line the program says which file is at fault and makes no data file with
// another key.
TEST(SettingsFileStart, AnIniWithoutAKeyNamesTheFileAndCreatesNothing) {
    TempDataDir dir;
    writeSettingsFile(dir, "[database]\nuser=x\n");
    controls::MessageBoxHook messages;
    auto form = std::make_unique<app::MainWindow>(dir.path());
    EXPECT_EQ(form->load(), app::MainWindow::LoadResult::Quit);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(dir.file(QStringLiteral("pellund.ini"))));
    EXPECT_FALSE(QFile::exists(dir.dataFile()));
}

}  // namespace
