/*
 * Checks how a command line becomes a mode, a status and values, and how the data and settings
 * folders are picked. The command line and language tests run tables of cases, and one call of
 * readCommandLine() gives everything such a case compares. The folder tests share a fixture with a
 * temporary home and hand the result of chooseDataPlace() on to makeDataFolders() and
 * settingsFilePath(). The language and folder tests change environment variables of the whole
 * process and write the saved values back at their end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "session/CommandLine.h"
#include "session/DataFiles.h"
#include "store/Settings.h"

namespace {

using session::CommandLine;
using session::Language;
using Mode = CommandLine::Mode;

// A command line that can't be used gives Print mode with status 2 and the reason as text, while
// help and version give Print mode with status 0. Window and Query must leave the text empty.
TEST(CommandLine, ModesAndMistakes) {
    struct Case {
        QStringList arguments;
        Language language;
        Mode mode;
        int status;
        const char* textStart;  // what Print mode writes first; the other modes print nothing
    };
    // Some rows are close calls: --helpful must not pass as --help, -zz=1 is reported as -zz
    // without its value, and -platform is taken together with its value, not reported as unknown.
    // For --data-dir without a folder only the start "pellund: " is compared, so the rest of that
    // message may change freely.
    const Case cases[] = {
        {{"pellund"}, Language::English, Mode::Window, 0, ""},
        {{"pellund", "--help"}, Language::Japanese, Mode::Print, 0, "使い方: pellund"},
        {{"pellund", "-h"}, Language::English, Mode::Print, 0, "Usage: pellund"},
        {{"pellund", "--version"}, Language::English, Mode::Print, 0, "Pellund 1.11\n"},
        {{"pellund", "-platform", "xcb", "--version"}, Language::English, Mode::Print, 0, "Pellund 1.11\n"},
        {{"pellund", "-platform", "offscreen"}, Language::English, Mode::Window, 0, ""},
        {{"pellund", "--bogus", "x.vcf"}, Language::English, Mode::Print, 2, "pellund: unknown option: --bogus\n"},
        {{"pellund", "--helpful"}, Language::Japanese, Mode::Print, 2, "pellund: 不明なオプションです: --helpful\n"},
        {{"pellund", "x.vcf", "-zz=1"}, Language::English, Mode::Print, 2, "pellund: unknown option: -zz\n"},
        {{"pellund", "--data-dir"}, Language::English, Mode::Print, 2, "pellund: "},
        {{"pellund", "query"}, Language::English, Mode::Print, 2, "pellund: query needs a search text"},
        {{"pellund", "query", "tanaka", "--password-fd", "x"},
         Language::English,
         Mode::Print,
         2,
         "pellund: invalid value for --password-fd: x"},
        {{"pellund", "query", "--mutt", "たなか"}, Language::English, Mode::Query, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = session::readCommandLine(c.arguments, c.language);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.status, c.status);
        if (c.mode == Mode::Print) {
            EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.textStart))) << line.text.toStdString();
            EXPECT_TRUE(line.text.endsWith(u'\n'));
        } else {
            EXPECT_TRUE(line.text.isEmpty());
        }
    }
}

// Relative paths are resolved against the current folder while the command line is read: rel/dir
// and a.vcf come back absolute, /tmp/b.csv stays as it is, and the files keep their order.
TEST(CommandLine, FilesDataDirAndQueryCarryTheirValues) {
    const CommandLine window =
        session::readCommandLine({"pellund", "--data-dir", "rel/dir", "a.vcf", "/tmp/b.csv"}, Language::English);
    EXPECT_EQ(window.mode, Mode::Window);
    EXPECT_EQ(window.dataDir, QDir::current().absoluteFilePath("rel/dir"));
    EXPECT_EQ(window.files, QStringList({QDir::current().absoluteFilePath("a.vcf"), "/tmp/b.csv"}));

    // The 7 belongs to --password-fd and must not slip into the search text; the two words left
    // over are joined by one space and are not taken for files.
    const CommandLine query =
        session::readCommandLine({"pellund", "query", "--password-fd", "7", "tanaka", "taro"}, Language::English);
    EXPECT_EQ(query.mode, Mode::Query);
    EXPECT_EQ(query.queryText, "tanaka taro");
    EXPECT_EQ(query.passwordFd, 7);
    EXPECT_TRUE(query.files.isEmpty());
    // Without a format option firstLine is set; --aerc clears it.
    EXPECT_TRUE(query.firstLine);
    EXPECT_FALSE(session::readCommandLine({"pellund", "query", "--aerc", "x"}, Language::English).firstLine);
}

TEST(CommandLine, HelpNamesThePerUserFolders) {
    for (Language language : {Language::English, Language::Japanese}) {
        const QString help = session::readCommandLine({"pellund", "--help"}, language).text;
        EXPECT_TRUE(help.contains("~/.local/share/pellund")) << help.toStdString();
        EXPECT_TRUE(help.contains("~/.config/pellund")) << help.toStdString();
        EXPECT_TRUE(help.contains("--data-dir")) << help.toStdString();
    }
}

// An empty variable counts as not set. The rows show which one wins: LC_ALL=C beats a Japanese
// LANG, LC_MESSAGES beats LANG, and LANGUAGE=en beats a Japanese LC_ALL. With all four empty the
// language is English.
TEST(CommandLine, TheMessagesLanguageComesFromTheLocale) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {"", "", "", "ja_JP.UTF-8", Language::Japanese},  {"", "", "", "en_US.UTF-8", Language::English},
        {"", "C", "", "ja_JP.UTF-8", Language::English},  {"", "", "ja_JP.UTF-8", "C", Language::Japanese},
        {"en", "ja_JP.UTF-8", "", "", Language::English}, {"", "", "", "", Language::English},
    };
    const QByteArray saved[] = {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "|" + c.all + "|" + c.messages + "|" + c.lang);
        qputenv("LANGUAGE", c.language);
        qputenv("LC_ALL", c.all);
        qputenv("LC_MESSAGES", c.messages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(session::terminalLanguage(), c.expected);
    }
    // Must keep the order of the saved array, as the loop pairs the two by index.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 4; ++i) qputenv(names[i], saved[i]);
}

// The per-user folders follow the XDG variables of the test, set for the whole of each case.
class DataPlaceTest : public testing::Test {
  protected:
    // Both variables point into home_ before a test body runs, so no test reads or makes folders
    // in the real home. The program folder starts empty, which the first test relies on.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedData_ = qgetenv("XDG_DATA_HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", home_.filePath("share").toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        programDir_ = home_.filePath("bin");
        ASSERT_TRUE(QDir().mkpath(programDir_));
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedData_);
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    // Gives the permission bits, or -1 when the path can't be examined, which equals no expected
    // mode.
    static int modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    // The permissions are set after the file is made, so the umask has no say in them.
    void touch(const QString& path, QFileDevice::Permissions permissions) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QTemporaryDir home_;
    QString programDir_;
    QByteArray savedData_, savedConfig_;
};

TEST_F(DataPlaceTest, WithoutADataFileBesideTheProgramTheDataIsTheUsers) {
    const session::DataPlace place = session::chooseDataPlace(programDir_, {});
    EXPECT_EQ(place.origin, session::DataPlace::Origin::PerUser);
    EXPECT_EQ(place.dir, home_.filePath("share/pellund"));
    EXPECT_EQ(session::makeDataFolders(place), QString());
    EXPECT_EQ(modeOf(place.dir), 0700);
    EXPECT_EQ(modeOf(home_.filePath("config/pellund")), 0700);
    // settingsFilePath() is given the folder alone, not its origin: the per-user data folder leads
    // to the config folder, while the other folders tested here keep pellund.ini inside them.
    EXPECT_EQ(store::settingsFilePath(place.dir), home_.filePath("config/pellund/pellund.ini"));
    // Made again, the folders are left as they are.
    EXPECT_EQ(session::makeDataFolders(place), QString());
}

TEST_F(DataPlaceTest, AReadableDataFileBesideTheProgramIsUsedThere) {
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct Case {
        const char* file;
        QFileDevice::Permissions permissions;
        session::DataPlace::Origin expected;
    };
    const Case cases[] = {
        {"data.mdb", ownerOnly, session::DataPlace::Origin::BesideProgram},
        {"bkup.mdb", ownerOnly, session::DataPlace::Origin::BesideProgram},
        // Another user's file (here one this user may not read) leaves this user to the own folder.
        {"data.mdb", QFileDevice::WriteOwner, session::DataPlace::Origin::PerUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!(c.permissions & QFileDevice::ReadOwner) && ::geteuid() == 0) continue;  // root reads every file
        // Each case needs an empty program folder. A data.mdb left from the first case could
        // satisfy the second by itself, and a readable bkup.mdb left from the second could spoil
        // the third.
        QDir(programDir_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(programDir_));
        touch(QDir(programDir_).filePath(c.file), c.permissions);
        const session::DataPlace place = session::chooseDataPlace(programDir_, {});
        EXPECT_EQ(place.origin, c.expected);
        if (c.expected == session::DataPlace::Origin::BesideProgram) {
            EXPECT_EQ(place.dir, programDir_);
            EXPECT_EQ(store::settingsFilePath(place.dir), QDir(programDir_).filePath("pellund.ini"));
        }
    }
}

// The readable data.mdb beside the program would be chosen if no folder were named, so this shows
// that the named one goes first. Neither throwaway nor data exists yet; makeDataFolders() has to
// make both levels.
TEST_F(DataPlaceTest, ANamedFolderWinsAndKeepsItsSettingsBesideTheData) {
    touch(QDir(programDir_).filePath("data.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString named = home_.filePath("throwaway/data");
    const session::DataPlace place = session::chooseDataPlace(programDir_, named);
    EXPECT_EQ(place.origin, session::DataPlace::Origin::CommandLine);
    EXPECT_EQ(place.dir, named);
    EXPECT_EQ(session::makeDataFolders(place), QString());
    EXPECT_EQ(modeOf(named), 0700);
    // A named folder must leave no trace among the user's own settings.
    EXPECT_FALSE(QFileInfo::exists(home_.filePath("config/pellund")));
    EXPECT_EQ(store::settingsFilePath(named), QDir(named).filePath("pellund.ini"));
}

}  // namespace
