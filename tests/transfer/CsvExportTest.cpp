/*
 * Writes address rows into a fresh database, exports them to CSV and compares the bytes on disk
 * with the expected text encoded as CP932. The fixture gives each test its own folder and
 * database, so rows are inserted first, then exported, then the file is read back. The returned
 * result is checked as well: whether the file was written, how many lines it has, how many values
 * lost characters and what error came up. The last test covers targets that can't be written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/Cp932.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvExport.h"
#include "transfer/CsvText.h"

using namespace testing_support;

namespace {

class Export : public ::testing::Test {
  protected:
    QString out(const char* name = "out.csv") const { return dir.file(u(name)); }
    // Declared before db because members are built in this order and destroyed in reverse: the
    // folder exists before the database is created in it and outlives it.
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
};

// Name, address, reading and one cell per folder path, joined by ","; an address in no folder (the
// blank marker) ends with an empty cell. Only a cell holding a comma, a quote, CR or LF is quoted,
// each folder path on its own.
TEST_F(Export, LineLayout) {
    insertAddress(*db, u("N"), u("A"), u("R"), u("P1/P2\\Q/"));
    insertAddress(*db, u("N"), u("A"), u("R"), u(" "));
    insertAddress(*db, u(" "), u("a,b"), u("\"r\""), u("X/"));
    // A "/" ends a folder path and "\" stays inside one, so this text holds four paths: `A,B`,
    // `C`, `D"E\F` and a single space. That last space is a path of its own and is written as a
    // space, unlike the lone blank marker two rows up, which gives an empty cell.
    insertAddress(*db, u("山田\r\n太郎"), u("a\"b c"), u("x\ny\rz"), u("A,B/C/D\"E\\F/ /"));
    const transfer::ExportResult r = transfer::exportAddresses(*db, out());
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(fileBytes(out()), cp932(u("N,A,R,P1,P2\\Q\r\n"
                                        "N,A,R,\r\n"
                                        " ,\"a,b\",\"\"\"r\"\"\",X\r\n"
                                        "\"山田\r\n太郎\",\"a\"\"b c\",\"x\ny\rz\",\"A,B\",C,\"D\"\"E\\F\", \r\n")));
}

TEST_F(Export, WritesEveryAddressInIdOrderInCp932WithCrLf) {
    insertAddress(*db, u("山田"), u("y@x.jp"), u("やまだ"), u("仕事\\営業/家族/"));
    insertAddress(*db, u("阿部"), u("a@x.jp"), QString(), QString());
    const transfer::ExportResult r = transfer::exportAddresses(*db, out());
    ASSERT_TRUE(r.written) << r.error.toStdString();
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.replacedValues, 0);
    EXPECT_EQ(fileBytes(out()), cp932(u("山田,y@x.jp,やまだ,仕事\\営業,家族\r\n阿部,a@x.jp, ,\r\n")));
}

TEST_F(Export, AnEmptyTableGivesAnEmptyFile) {
    const transfer::ExportResult r = transfer::exportAddresses(*db, out());
    EXPECT_TRUE(r.written);
    // QFile::size() is 0 for a missing file too, so the size check below proves nothing without
    // this one.
    EXPECT_TRUE(QFile::exists(out()));
    EXPECT_EQ(QFile(out()).size(), 0);
}

TEST_F(Export, CharactersOutsideCp932BecomeQuestionMarksAndTheValuesAreCounted) {
    insertAddress(*db, u("José"), u("j@x.jp"), u("ほせ😀"), u("Café/Ok/"));
    insertAddress(*db, u("普通"), u("f@x.jp"), u("ふつう"), QString());
    const transfer::ExportResult r = transfer::exportAddresses(*db, out());
    ASSERT_TRUE(r.written);
    // José, ほせ😀 and the folder text with Café make three. The emoji is two UTF-16 units but
    // becomes one "?".
    EXPECT_EQ(r.replacedValues, 3);
    EXPECT_EQ(fileBytes(out()), cp932(u("Jos?,j@x.jp,ほせ?,Caf?,Ok\r\n普通,f@x.jp,ふつう,\r\n")));
}

// The question before a Shift_JIS export counts every value the export writes, the detail fields
// too, and the export replaces exactly those.
TEST_F(Export, TheCountBeforeAnExportIsTheCountOfValuesItReplaces) {
    const std::int64_t id = insertAddress(*db, u("José"), u("j@x.jp"), u("ほせ"), u("Café/Ok/"));
    // The record's メール column holds the ID of José's address, which ties the two together, so that
    // address must be inserted first.
    db->execute(u("INSERT INTO 名簿 (姓, 携帯電話, 住所１, 住所２, メール) VALUES ('ホセ', '090', ?, 'Ōita', ?)"),
                {u("𠮷野町"), QString::number(id)});
    insertAddress(*db, u("普通"), u("f@x.jp"), u("ふつう"), QString());
    const struct {
        transfer::CsvExportOptions options;
        // José and Café give 2; the details add 住所１ and 住所２ for 4. The header adds none.
        int values;
    } cases[] = {{{false, false}, 2}, {{true, false}, 2}, {{false, true}, 4}, {{true, true}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.options.header << ", details " << c.options.details);
        EXPECT_EQ(transfer::valuesCp932CannotHold(*db, c.options), c.values);
        const transfer::ExportResult r =
            transfer::exportAddresses(*db, out(), transfer::ExportEncoding::Cp932, c.options);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.replacedValues, c.values);
    }
    // Each pass overwrites the same file, so this sees the last case, with header and details on.
    // There the folder paths share one cell, joined by " ::: ".
    EXPECT_TRUE(fileBytes(out()).contains(cp932(u("Jos?,j@x.jp,ほせ,Caf? ::: Ok,ホセ,,090,,,,,?野町,?ita\r\n"))))
        << fileBytes(out()).toStdString();
}

TEST_F(Export, APathThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    insertAddress(*db, u("山田"), u("y@x.jp"));
    const transfer::ExportResult missingFolder = transfer::exportAddresses(*db, dir.file(u("no/such/folder/out.csv")));
    EXPECT_FALSE(missingFolder.written);
    EXPECT_FALSE(missingFolder.error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file(u("no"))));

    // A folder already holds the target name, so the export must fail and leave it in place.
    QDir(dir.path()).mkdir(u("taken.csv"));
    const transfer::ExportResult directory = transfer::exportAddresses(*db, dir.file(u("taken.csv")));
    EXPECT_FALSE(directory.written);
    EXPECT_TRUE(QFileInfo(dir.file(u("taken.csv"))).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u("data.mdb")});  // no temporary file left
}

}  // namespace
