/*
 * Checks how the database key is found, in two layers. The parameterised cases pass raw bytes to
 * keyFromSettingsText and need no file. The SettingsFile tests put something, or nothing, at the
 * settings path of a temporary directory and call databaseKey, which returns a key or throws a
 * SettingsFileError whose kind tells the reasons apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "store/Settings.h"
#include "support/TempDataDir.h"

using testing_support::TempDataDir;

namespace {

struct IniCase {
    const char* name;
    QByteArray text;
    // An empty array is not the same as nothing: it means the line is there with no value after
    // the equals sign.
    std::optional<QByteArray> key;  // nothing: no key line
};

class SettingsText : public ::testing::TestWithParam<IniCase> {};

TEST_P(SettingsText, TheKeyIsTheRestOfTheLineAsWritten) {
    const IniCase& c = GetParam();
    const std::optional<QByteArray> key = store::keyFromSettingsText(c.text);
    // Has to be fatal: the comparison below reads c.key, which is only allowed when both sides
    // hold a value.
    ASSERT_EQ(key.has_value(), c.key.has_value());
    if (key) {
        // Compared as hex so that a failure message shows carriage returns, NULs and bytes that
        // are no valid UTF-8.
        EXPECT_EQ(key->toHex().toStdString(), c.key->toHex().toStdString());
    }
}

// Blanks before the name are skipped, but those after the equals sign belong to the key, and a
// blank before it means no key line. A carriage return is dropped only as part of a line end:
// "dos\r\n" gives "dos", while "a\rb" stays whole. BinaryJunk states its lengths (20 bytes up to
// the equals sign, 5 of key, 1 line feed: 26) because a plain literal would be cut at its NUL.
const IniCase kCases[] = {
    {"Plain", "[database]\npassword=s3cret\n", "s3cret"},
    {"Comma", "[database]\npassword=my,secret\n", "my,secret"},
    {"Semicolon", "[database]\npassword=abc;def\n", "abc;def"},
    {"Backslashes", "[database]\npassword=C:\\key\\new\n", "C:\\key\\new"},
    {"Quotes", "[database]\npassword=\"a b\"'c'\n", "\"a b\"'c'"},
    {"SpacesKept", "[database]\npassword=  two sides  \n", "  two sides  "},
    {"EqualsInside", "[database]\npassword=a=b==\n", "a=b=="},
    {"OtherLetterCase", "[DataBase]\nPassWord=Mixed\n", "Mixed"},
    {"CrLfEnds", "[database]\r\npassword=dos\r\nother=x\r\n", "dos"},
    {"NoFinalLineEnd", "[database]\npassword=last", "last"},
    {"LoneCrIsPartOfTheKey", "[database]\npassword=a\rb\n", "a\rb"},
    {"BinaryJunk", QByteArray("[database]\npassword=\xff\xfe\x01\x00z\n", 26), QByteArray("\xff\xfe\x01\x00z", 5)},
    {"ByteOrderMark", "\xEF\xBB\xBF[database]\npassword=bom\n", "bom"},
    {"IndentedKeyAndSection", "  [ database ]\n\tpassword=tab\n", "tab"},
    {"FirstLineCounts", "[database]\npassword=one\npassword=two\n", "one"},
    {"OtherSectionsSkipped", "[other]\npassword=no\n[database]\npassword=yes\n", "yes"},
    {"EmptyValue", "[database]\npassword=\n", QByteArray("")},
    {"KeyOutsideTheSection", "password=loose\n[database]\nuser=x\n", std::nullopt},
    {"KeyInAnotherSection", "[General]\npassword=general\n", std::nullopt},
    {"SpaceBeforeEquals", "[database]\npassword = spaced\n", std::nullopt},
    {"EmptyFile", "", std::nullopt},
    {"LongerKeyName", "[database]\npasswords=x\n", std::nullopt},
};

// The names become parts of test names, so a new case needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The QFile closes on return, which flushes the text before databaseKey reads it.
void writeIni(const TempDataDir& dir, const QByteArray& text) {
    QFile ini(store::settingsFilePath(dir.path()));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
}

TEST(SettingsFile, NoFileGivesTheDefaultKey) {
    TempDataDir dir;
    EXPECT_EQ(store::databaseKey(dir.path()), QByteArray("Rk4Tp8Nw2Q"));
}

// A file that is there but gives no key is an error naming the file, never the default key.
TEST(SettingsFile, AFileWithoutAUsableKeyIsRefusedWithItsName) {
    // In the second case the parser does return a key, though an empty one, and databaseKey has to
    // refuse it under a kind of its own.
    const std::pair<QByteArray, store::SettingsFileError::Kind> cases[] = {
        {"[database]\nuser=x\n", store::SettingsFileError::Kind::NoKeyLine},
        {"[database]\npassword=\n", store::SettingsFileError::Kind::EmptyKey},
    };
    for (const auto& [text, kind] : cases) {
        TempDataDir dir;
        writeIni(dir, text);
        try {
            store::databaseKey(dir.path());
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const store::SettingsFileError& e) {
            EXPECT_EQ(e.kind(), kind) << text.toStdString();
            EXPECT_EQ(e.path(), store::settingsFilePath(dir.path()));
        }
    }
}

// A directory in the file's place cannot be read, even by root.
TEST(SettingsFile, AnUnreadableFileIsRefusedWithTheSystemsReason) {
    TempDataDir dir;
    // The name must equal the one settingsFilePath builds; otherwise the directory would go
    // unnoticed and the default key would come back without an error.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pellund.ini")));
    try {
        store::databaseKey(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const store::SettingsFileError& e) {
        EXPECT_EQ(e.kind(), store::SettingsFileError::Kind::Unreadable);
        // Only checked for being there, since the wording comes from the system.
        EXPECT_FALSE(e.cause().isEmpty());
    }
}

// Only a regular file is read: a FIFO would block the start and a device would be read for ever.
TEST(SettingsFile, AFileThatIsNoRegularFileIsRefusedWithoutReadingIt) {
    TempDataDir fifoDir;
    const QByteArray fifo = QFile::encodeName(store::settingsFilePath(fifoDir.path()));
    // Mode 0600 lets the owner read it, so a refusal comes from the file's type and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    TempDataDir deviceDir;
    // The settings path is a link here, so the type that counts is that of its target.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), store::settingsFilePath(deviceDir.path())));
    for (const QString& dir : {fifoDir.path(), deviceDir.path()}) {
        try {
            store::databaseKey(dir);
            ADD_FAILURE() << "no error for " << dir.toStdString();
        } catch (const store::SettingsFileError& e) {
            EXPECT_EQ(e.kind(), store::SettingsFileError::Kind::Unreadable);
            // The kind is the same as for the directory above; this fixed text is what shows that
            // the type check refused the file.
            EXPECT_EQ(e.cause(), QStringLiteral("通常のファイルではありません"));
        }
    }
}

}  // namespace
