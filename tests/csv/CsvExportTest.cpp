/*
 * Exports a temporary database to a file and compares the result byte for byte with expected text
 * encoded in code page 932. Each test gets its own directory and database from the fixture, fills
 * it through insertAddress and then reads both the file and the returned result. The failure cases
 * also look at the directory, to see that a refused export leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "csv/CsvExport.h"
#include "csv/CsvText.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// What tryAppend reports is not checked, so expected text must use only characters the code page
// has; replaced characters are therefore written as "?" in the expectations.
QByteArray cp932(const char* utf8) {
    csv::Cp932Encoder enc;
    QByteArray out;
    enc.tryAppend(u8(utf8), out);
    return out;
}

class Export : public ::testing::Test {
  protected:
    QString out(const char* name = "out.csv") const { return dir.file(u8(name)); }
    // Declared before db, because members are destroyed in reverse: the database closes before its
    // directory goes.
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
};

// Name, address, reading and one cell per folder path, joined by ","; an address in no folder (the
// blank marker) ends with an empty cell. Only a cell holding a comma, a quote, CR or LF is quoted,
// each folder path on its own.
TEST_F(Export, LineLayout) {
    insertAddress(*db, u8("N"), u8("A"), u8("R"), u8("P1/P2\\Q/"));
    insertAddress(*db, u8("N"), u8("A"), u8("R"), u8(" "));
    insertAddress(*db, u8(" "), u8("a,b"), u8("\"r\""), u8("X/"));
    // The set splits at "/" into four paths, the last a single space. That space is written as a
    // cell, unlike a set that is nothing but the blank marker.
    insertAddress(*db, u8("山田\r\n太郎"), u8("a\"b c"), u8("x\ny\rz"), u8("A,B/C/D\"E\\F/ /"));
    const csv::ExportResult r = csv::exportAddresses(*db, out());
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(fileBytes(out()), cp932("N,A,R,P1,P2\\Q\r\n"
                                      "N,A,R,\r\n"
                                      " ,\"a,b\",\"\"\"r\"\"\",X\r\n"
                                      "\"山田\r\n太郎\",\"a\"\"b c\",\"x\ny\rz\",\"A,B\",C,\"D\"\"E\\F\", \r\n"));
}

TEST_F(Export, WritesEveryAddressInIdOrderInCp932WithCrLf) {
    insertAddress(*db, u8("山田"), u8("y@x.jp"), u8("やまだ"), u8("仕事\\営業/家族/"));
    insertAddress(*db, u8("阿部"), u8("a@x.jp"), QString(), QString());
    const csv::ExportResult r = csv::exportAddresses(*db, out());
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.replacedValues, 0);
    // The null reading of the second address comes out as one space, its null folder set as an
    // empty cell.
    EXPECT_EQ(fileBytes(out()), cp932("山田,y@x.jp,やまだ,仕事\\営業,家族\r\n阿部,a@x.jp, ,\r\n"));
}

TEST_F(Export, AnEmptyTableGivesAnEmptyFile) {
    const csv::ExportResult r = csv::exportAddresses(*db, out());
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(QFile::exists(out()));
    EXPECT_EQ(QFile(out()).size(), 0);
}

TEST_F(Export, CharactersOutsideCp932BecomeQuestionMarksAndTheValuesAreCounted) {
    insertAddress(*db, u8("José"), u8("j@x.jp"), u8("ほせ😀"), u8("Café/Ok/"));
    insertAddress(*db, u8("普通"), u8("f@x.jp"), u8("ふつう"), QString());
    const csv::ExportResult r = csv::exportAddresses(*db, out());
    ASSERT_TRUE(r.written);
    // Values are counted, not rows: the name, the reading and the folder of the first address make
    // 3. The emoji takes two UTF-16 units but gives one "?".
    EXPECT_EQ(r.replacedValues, 3);
    EXPECT_EQ(fileBytes(out()), cp932("Jos?,j@x.jp,ほせ?,Caf?,Ok\r\n普通,f@x.jp,ふつう,\r\n"));
}

TEST_F(Export, APathThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    insertAddress(*db, u8("山田"), u8("y@x.jp"));
    const csv::ExportResult missingFolder = csv::exportAddresses(*db, dir.file(u8("no/such/folder/out.csv")));
    EXPECT_FALSE(missingFolder.written);
    EXPECT_FALSE(missingFolder.error.isEmpty());
    // The missing parent folders must not be created on the way to the failure.
    EXPECT_FALSE(QFile::exists(dir.file(u8("no"))));

    QDir(dir.path()).mkdir(u8("taken.csv"));
    const csv::ExportResult directory = csv::exportAddresses(*db, dir.file(u8("taken.csv")));
    EXPECT_FALSE(directory.written);
    EXPECT_TRUE(QFileInfo(dir.file(u8("taken.csv"))).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u8("data.mdb")});  // no temporary file left
}

}  // namespace
