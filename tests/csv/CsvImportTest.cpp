/*
 * Feeds CSV bytes to the importer and checks the address and folder rows it leaves in a temporary
 * database. csvFileOf cuts the bytes into lines and cells, an ImportMapping says which column
 * fills which box, and importAddresses fetches cells through a callback for an inclusive range of
 * lines. Boxes 0 to 2 are name, address and reading; those from 3 up supply folders, joined in box
 * order into one stored set. The round trips put the exporter in front of this path, and the last
 * test breaks it with a failing write.
 */
#include <gtest/gtest.h>

#include "csv/CsvExport.h"
#include "csv/CsvImport.h"
#include "csv/CsvText.h"
#include "store/Error.h"
#include "store/FaultVfs.h"
#include "support/Cp932.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// The preview as the window holds it: a cell a line does not reach is empty.
csv::CellText cellsOf(const csv::CsvFile& file) {
    // The callback refers to file instead of copying it, so file must outlive it, and r must be a
    // valid line number.
    return [&file](int r, int c) {
        const QStringList& cells = file.lines[static_cast<size_t>(r)];
        return c < cells.size() ? cells[c] : QString();
    };
}

struct Address {
    QString name, address, reading, folders;
    bool operator==(const Address&) const = default;
};

// Lets gtest print a mismatch as readable fields instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Address& a) {
    return os << "[" << a.name.toStdString() << "|" << a.address.toStdString() << "|" << a.reading.toStdString() << "|"
              << a.folders.toStdString() << "]";
}

std::vector<Address> addresses(store::Database& db) {
    std::vector<Address> out;
    for (const store::Row& r : db.query(QStringLiteral("SELECT 名前,アドレス,ふりがな,キー FROM メール ORDER BY ID")))
        out.push_back({r[0].toText(), r[1].toText(), r[2].toText(), r[3].toText()});
    return out;
}

QStringList folderRows(store::Database& db) {
    QStringList out;
    for (const store::Row& r : db.query(QStringLiteral("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
        out.append(r[0].toText());
    return out;
}

// Boxes not listed keep the default of a new ImportMapping, which counts as unmapped; an empty
// list therefore maps nothing.
csv::ImportMapping columns(std::initializer_list<std::pair<int, int>> boxToColumn) {
    csv::ImportMapping m;
    for (auto [box, column] : boxToColumn) m.column[static_cast<size_t>(box)] = column;
    return m;
}

// Every box mapped to the column of its own number: how an exported file is read back.
csv::ImportMapping identity() {
    csv::ImportMapping m;
    for (int i = 0; i < csv::ImportMapping::kBoxes; ++i) m.column[static_cast<size_t>(i)] = i;
    return m;
}

class Import : public ::testing::Test {
  protected:
    csv::ImportCounts run(const QByteArray& bytes, const csv::ImportMapping& m, int first = 0) {
        file = csv::csvFileOf(bytes);
        return csv::importAddresses(*db, cellsOf(file), first, static_cast<int>(file.lines.size()) - 1, m);
    }
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
    csv::CsvFile file;
};

TEST_F(Import, FileShapeAndMappingItems) {
    file = csv::csvFileOf("名前,メール\r\na,b,c,d\r\n\r\nx");
    EXPECT_EQ(file.lines.size(), 4u);
    // Only the first line counts here, while columns follows the widest line, so this file gives 2
    // and 4. The two columns without a heading get labels numbered from 1.
    EXPECT_EQ(file.firstLineCells, 2);
    EXPECT_EQ(file.columns, 4);
    EXPECT_EQ(file.lines[2], QStringList{QString()});
    EXPECT_EQ(csv::mappingItems(file), (QStringList{u("名前"), u("メール"), u("（3列目）"), u("（4列目）")}));
}

TEST_F(Import, OnlyTheAddressMappedLeavesBlankMarkers) {
    // The second line has an empty address and is still imported, as a row of four blank markers.
    // Columns 0 and 2 are mapped to nothing, so G creates no folder.
    const csv::ImportCounts n = run("x,a@x.jp,G\r\ny,,G\r\n", columns({{1, 1}}));
    EXPECT_EQ(n.addresses, 2);
    EXPECT_EQ(addresses(*db),
              (std::vector<Address>{{u(" "), u("a@x.jp"), u(" "), u(" ")}, {u(" "), u(" "), u(" "), u(" ")}}));
    EXPECT_TRUE(folderRows(*db).isEmpty());
}

TEST_F(Import, GroupCellsBecomeFolderPathsAndNewFoldersAreListedOnce) {
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('Old','メール')"));
    const QByteArray bytes =
        cp932(u("n1,A/B,X\\Y, ,Old\r\n"
                "n2,A/B,,,new\r\n"
                "n3,\"q\",X\\Y,,\r\n"));
    // Column 2 feeds boxes 4 and 7, so X\Y appears twice in the set of n1 but is listed once. The
    // "/" in A/B is widened because a plain one separates paths. A cell holding one space counts
    // as a folder, whereas an empty cell adds nothing.
    const csv::ImportCounts n = run(bytes, columns({{0, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 2}}));
    // Old is already listed, which leaves A／B, X\Y, the single space, new and the quoted q.
    EXPECT_EQ(n.folders, 5);
    EXPECT_EQ(addresses(*db), (std::vector<Address>{
                                  {u("n1"), u(" "), u(" "), u("A／B/X\\Y/ /Old/X\\Y/")},
                                  {u("n2"), u(" "), u(" "), u("A／B/new/")},
                                  {u("n3"), u(" "), u(" "), u("\"q\"/X\\Y/X\\Y/")},
                              }));
    EXPECT_EQ(folderRows(*db), (QStringList{u("Old"), u("A／B"), u("X\\Y"), u(" "), u("new"), u("\"q\"")}));
}

TEST_F(Import, FolderLookupIgnoresTheCaseOfLatinLettersLikeTheDatabase) {
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('abc','メール')"));
    run("n,ABC\r\nm,Abc\r\n", columns({{0, 0}, {3, 1}}));
    EXPECT_EQ(folderRows(*db), QStringList{u("abc")});
    // The address keeps the spelling of its own line, even though the folder list goes on holding
    // abc.
    EXPECT_EQ(addresses(*db)[1].folders, u("Abc/"));
}

TEST_F(Import, HeaderRowIsSkippedAndAHeaderOnlyFileImportsNothing) {
    run("名前,アドレス\r\nn,a\r\n", columns({{0, 0}, {1, 1}}), 1);
    EXPECT_EQ(addresses(*db), (std::vector<Address>{{u("n"), u("a"), u(" "), u(" ")}}));
    const csv::ImportCounts none = run("名前,アドレス\r\n", columns({{0, 0}}), 1);
    EXPECT_EQ(none.addresses, 0);
}

TEST_F(Import, NeedsNameAddressOrReading) {
    EXPECT_FALSE(csv::mapsNameAddressOrReading(columns({})));
    // Folder boxes alone are not enough, whichever of them are mapped.
    EXPECT_FALSE(csv::mapsNameAddressOrReading(columns({{3, 0}, {12, 1}})));
    for (int box : {0, 1, 2}) EXPECT_TRUE(csv::mapsNameAddressOrReading(columns({{box, 0}})));
}

// Export, then import with every box on its own column: the same addresses come back, even one
// with more folders than the first address has and folder paths with "\".
TEST_F(Import, RoundTripGivesTheSameAddresses) {
    const std::vector<Address> original = {
        {u("山田 太郎"), u("yamada@x.jp"), u("やまだ"), u("仕事/")},
        {u(" "), u("blank@x.jp"), u(" "), u(" ")},
        {u("鈴木"), u("s@x.jp"), u("すずき"), u("仕事\\営業/家族/友人\\大学/A/B/C/D/E/F/G/")},
        {u("ＡＢＣ～①"), u(" "), u("ｱｲｳ"), u("家族/")},
    };
    for (const Address& a : original) insertAddress(*db, a.name, a.address, a.reading, a.folders);
    const QString csvPath = dir.file(u("round.csv"));
    ASSERT_TRUE(csv::exportAddresses(*db, csvPath).written);
    // Emptying the table makes sure that the addresses compared below come from the file.
    db->execute(QStringLiteral("DELETE FROM メール"));

    const csv::CsvRead read = csv::readCsvFile(csvPath);
    ASSERT_EQ(read.error, csv::CsvReadError::None);
    file = read.file;
    // Three fixed cells and the ten folders of the third address make 13, although the first line
    // has only 4.
    EXPECT_EQ(file.columns, 13);
    csv::importAddresses(*db, cellsOf(file), 0, static_cast<int>(file.lines.size()) - 1, identity());
    EXPECT_EQ(addresses(*db), original);
    // Folders are listed in the order the lines first mention them; 家族 occurs in two addresses and
    // is listed once.
    EXPECT_EQ(folderRows(*db), (QStringList{u("仕事"), u("仕事\\営業"), u("家族"), u("友人\\大学"), u("A"), u("B"),
                                            u("C"), u("D"), u("E"), u("F"), u("G")}));
}

TEST_F(Import, RoundTripOfCharactersOutsideCp932GivesQuestionMarks) {
    insertAddress(*db, u("José😀"), u("j@x.jp"), u("ほせ"), u("Café/"));
    const QString csvPath = dir.file(u("round.csv"));
    // The name holds two characters the code page lacks but counts as one value; the folder is the
    // second.
    ASSERT_EQ(csv::exportAddresses(*db, csvPath).replacedValues, 2);
    db->execute(QStringLiteral("DELETE FROM メール"));
    file = csv::readCsvFile(csvPath).file;
    csv::importAddresses(*db, cellsOf(file), 0, 0, identity());
    EXPECT_EQ(addresses(*db), (std::vector<Address>{{u("Jos??"), u("j@x.jp"), u("ほせ"), u("Caf?/")}}));
}

TEST_F(Import, AFailureLeavesTheDatabaseAsItWas) {
    // Installed before fdb is opened, so that its writes pass through the fault layer. The
    // fixture's own database was opened earlier and is closed below.
    FaultVfs::install();
    TempDataDir faulty;
    auto fdb = faulty.createDb();
    db.reset();
    insertAddress(*fdb, u("kept"), u("k@x.jp"));
    file = csv::csvFileOf("n,a,G1\r\nm,b,G2\r\n");
    // Armed only after the kept row is in, so the first write of the import is the one that fails.
    FaultVfs::failFrom(FaultVfs::Op::Write, 1);
    EXPECT_THROW(csv::importAddresses(*fdb, cellsOf(file), 0, 1, columns({{0, 0}, {1, 1}, {3, 2}})), store::Error);
    // Read before disarming but asserted afterwards: a failed assertion leaves the test at once
    // and would otherwise keep the fault armed for later tests. Without this check an exception
    // from another cause would pass as the wanted one.
    const bool fired = FaultVfs::fired();
    FaultVfs::disarm();
    ASSERT_TRUE(fired);
    EXPECT_EQ(scalar(*fdb, QStringLiteral("SELECT COUNT(*) FROM メール")), u("1"));
    // Neither G1 nor G2 may remain, so folder rows are undone together with the addresses.
    EXPECT_EQ(scalar(*fdb, QStringLiteral("SELECT COUNT(*) FROM コード")), u("0"));
}

}  // namespace
