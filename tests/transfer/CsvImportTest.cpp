#include <gtest/gtest.h>

#include <QFile>

#include "store/Blank.h"
#include "store/Error.h"
#include "store/FaultVfs.h"
#include "store/Transaction.h"
#include "support/Cp932.h"
#include "support/CsvData.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvExport.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvText.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// The preview as the window holds it: a cell a line does not reach is empty.
transfer::CellText cellsOf(const transfer::CsvFile& file) {
    return [&file](int r, int c) {
        const QStringList& cells = file.lines[static_cast<size_t>(r)];
        return c < cells.size() ? cells[c] : QString();
    };
}

struct Address {
    QString name, address, reading, folders;
    bool operator==(const Address&) const = default;
};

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

// Every line becomes an address, doubles and lines without an address too: the boxes alone, as
// the window's two ticks can make it.
transfer::ImportMapping everyLine() {
    transfer::ImportMapping m;
    m.keepLinesWithoutAddress = true;
    m.skipKnown = false;
    return m;
}

transfer::ImportMapping columns(std::initializer_list<std::pair<int, int>> boxToColumn) {
    transfer::ImportMapping m = everyLine();
    for (auto [box, column] : boxToColumn) m.column[static_cast<size_t>(box)] = column;
    return m;
}

// Every box mapped to the column of its own number: how an exported file is read back.
transfer::ImportMapping identity() {
    transfer::ImportMapping m = everyLine();
    for (int i = 0; i < transfer::ImportMapping::kBoxes; ++i) m.column[static_cast<size_t>(i)] = i;
    return m;
}

class Import : public ::testing::Test {
  protected:
    transfer::ImportCounts run(const QByteArray& bytes, const transfer::ImportMapping& m, int first = 0) {
        file = transfer::csvFileOf(bytes);
        return transfer::importAddresses(*db, cellsOf(file), first, static_cast<int>(file.lines.size()) - 1, m);
    }
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
    transfer::CsvFile file;
};

TEST_F(Import, FileShapeAndMappingItems) {
    file = transfer::csvFileOf("名前,メール\r\na,b,c,d\r\n\r\nx");
    EXPECT_EQ(file.lines.size(), 4u);
    EXPECT_EQ(file.firstLineCells, 2);
    EXPECT_EQ(file.columns, 4);
    EXPECT_EQ(file.lines[2], QStringList{QString()});
    EXPECT_EQ(transfer::mappingItems(file), (QStringList{u("名前"), u("メール"), u("（3列目）"), u("（4列目）")}));
}

TEST_F(Import, OnlyTheAddressMappedLeavesBlankMarkers) {
    const transfer::ImportCounts n = run("x,a@x.jp,G\r\ny,,G\r\n", columns({{1, 1}}));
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
                "n3,\"\"\"q\"\"\",X\\Y,,\r\n"));
    const transfer::ImportCounts n = run(bytes, columns({{0, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 2}}));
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
    EXPECT_EQ(addresses(*db)[1].folders, u("Abc/"));
}

TEST_F(Import, HeaderRowIsSkippedAndAHeaderOnlyFileImportsNothing) {
    run("名前,アドレス\r\nn,a\r\n", columns({{0, 0}, {1, 1}}), 1);
    EXPECT_EQ(addresses(*db), (std::vector<Address>{{u("n"), u("a"), u(" "), u(" ")}}));
    const transfer::ImportCounts none = run("名前,アドレス\r\n", columns({{0, 0}}), 1);
    EXPECT_EQ(none.addresses, 0);
}

TEST_F(Import, NeedsNameAddressOrReading) {
    EXPECT_FALSE(transfer::mapsNameAddressOrReading(columns({})));
    EXPECT_FALSE(transfer::mapsNameAddressOrReading(columns({{3, 0}, {12, 1}})));
    for (int box : {0, 1, 2}) EXPECT_TRUE(transfer::mapsNameAddressOrReading(columns({{box, 0}})));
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
    ASSERT_TRUE(transfer::exportAddresses(*db, csvPath).written);
    db->execute(QStringLiteral("DELETE FROM メール"));

    const transfer::CsvRead read = transfer::readCsvFile(csvPath);
    ASSERT_EQ(read.error, transfer::CsvReadError::None);
    file = read.file;
    EXPECT_EQ(file.columns, 13);
    transfer::importAddresses(*db, cellsOf(file), 0, static_cast<int>(file.lines.size()) - 1, identity());
    EXPECT_EQ(addresses(*db), original);
    EXPECT_EQ(folderRows(*db), (QStringList{u("仕事"), u("仕事\\営業"), u("家族"), u("友人\\大学"), u("A"), u("B"),
                                            u("C"), u("D"), u("E"), u("F"), u("G")}));
}

TEST_F(Import, RoundTripOfCharactersOutsideCp932GivesQuestionMarks) {
    insertAddress(*db, u("José😀"), u("j@x.jp"), u("ほせ"), u("Café/"));
    const QString csvPath = dir.file(u("round.csv"));
    ASSERT_EQ(transfer::exportAddresses(*db, csvPath).replacedValues, 2);
    db->execute(QStringLiteral("DELETE FROM メール"));
    file = transfer::readCsvFile(csvPath).file;
    transfer::importAddresses(*db, cellsOf(file), 0, 0, identity());
    EXPECT_EQ(addresses(*db), (std::vector<Address>{{u("Jos??"), u("j@x.jp"), u("ほせ"), u("Caf?/")}}));
}

TEST_F(Import, AFailureLeavesTheDatabaseAsItWas) {
    FaultVfs::install();
    TempDataDir faulty;
    auto fdb = faulty.createDb();
    db.reset();
    insertAddress(*fdb, u("kept"), u("k@x.jp"));
    file = transfer::csvFileOf("n,a,G1\r\nm,b,G2\r\n");
    FaultVfs::failFrom(FaultVfs::Op::Write, 1);
    EXPECT_THROW(transfer::importAddresses(*fdb, cellsOf(file), 0, 1, columns({{0, 0}, {1, 1}, {3, 2}})), store::Error);
    const bool fired = FaultVfs::fired();
    FaultVfs::disarm();
    ASSERT_TRUE(fired);
    EXPECT_EQ(scalar(*fdb, QStringLiteral("SELECT COUNT(*) FROM メール")), u("1"));
    EXPECT_EQ(scalar(*fdb, QStringLiteral("SELECT COUNT(*) FROM コード")), u("0"));
}

// Exports of other programs quote a field that holds a comma, a quote or a line break: every line
// gives one address with its cells whole, and a note with line breaks stays one cell.
TEST_F(Import, ExportsOfOtherProgramsGiveTheirAddressesWhole) {
    struct Cell {
        int row, column;
        const char* text;
    };
    struct Case {
        const char* file;
        transfer::ImportMapping mapping;
        int columns;
        std::vector<Cell> cells;
        std::vector<Address> expected;
    };
    const Case cases[] = {
        {"thunderbird.csv",  // UTF-8, CR LF, a lone LF inside a note
         columns({{0, 2}, {1, 4}, {3, 3}}),
         9,
         {{2, 7, "line one\nline two"}, {3, 7, "メモ, 1行目\r\n2行目"}},
         {{u("山田, 太郎"), u("taro@example.jp"), u(" "), u(" ")},
          {u("Jiro \"JJ\" Sato"), u("jiro@example.com"), u(" "), u("JJ/")},
          {u("鈴木 花子"), u("hanako@example.jp"), u(" "), u(" ")}}},
        {"google.csv",  // UTF-8 with a mark, LF only
         columns({{0, 0}, {1, 9}, {2, 3}, {3, 7}}),
         10,
         {{1, 6, "会議は月曜,\n場所は\"本社\""}, {3, 6, ""}},
         // One folder a group; Google's own group is none.
         {{u("佐藤 次郎"), u("jiro@example.jp"), u("さとう じろう"), u("仕事/")},
          {u("Brown, Ann"), u("ann@example.com"), u(" "), u(" ")},
          {u("ﾐｷ"), u("miki@example.jp"), u("ﾐｷ"), u("友人/")}}},
        {"outlook.csv",  // CP932, CR LF, every field quoted
         columns({{0, 3}, {1, 2}, {3, 4}}),
         6,
         {{1, 5, "\"至急\" の連絡先"}, {2, 0, ""}, {2, 5, "住所: 東京都, 港区\r\n電話: 03-0000-0000"}, {3, 5, ""}},
         {{u("田中 一郎 (ichiro@example.jp)"), u("ichiro@example.jp"), u(" "), u("取引先;仕事/")},
          {u("高橋"), u("takahashi@example.jp"), u(" "), u(" ")},
          {u("Mary \"Mo\" O'Neil"), u("mary@example.com"), u(" "), u("Private/")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        db->execute(QStringLiteral("DELETE FROM メール"));
        const transfer::ImportCounts n = run(csvTestData(c.file), c.mapping, 1);
        EXPECT_EQ(file.unclosedQuoteLine, 0);
        EXPECT_EQ(file.lines.size(), c.expected.size() + 1);
        EXPECT_EQ(file.columns, c.columns);
        EXPECT_EQ(file.firstLineCells, c.columns);
        for (const Cell& cell : c.cells)
            EXPECT_EQ(file.lines[static_cast<size_t>(cell.row)].value(cell.column), u(cell.text))
                << cell.row << "," << cell.column;
        EXPECT_EQ(n.addresses, static_cast<int>(c.expected.size()));
        EXPECT_EQ(addresses(*db), c.expected);
    }
}

// A quoted field that the file never closes is reported with the file line it opens on (a line
// break inside an earlier quoted field counts), and from its line on the file reads as plain lines,
// so a doubled quote there stays two quotes. The same holds when the file also has bytes that do
// not decode.
TEST_F(Import, AnUnclosedQuoteIsReportedAndTheRestReadsAsPlainLines) {
    const QByteArray body = "name,address\r\n\"a\r\nb\",a@x.jp\r\n\"Sato,sato@x.jp\r\n\"\",b\r\n";
    for (const QByteArray& bytes : {body, body + "\xFF"}) {
        file = transfer::csvFileOf(bytes);
        EXPECT_EQ(file.unclosedQuoteLine, 4);
        ASSERT_GE(file.lines.size(), 4u);
        EXPECT_EQ(file.lines[1], (QStringList{u("a\r\nb"), u("a@x.jp")}));
        EXPECT_EQ(file.lines[2], (QStringList{u("\"Sato"), u("sato@x.jp")}));
        EXPECT_EQ(file.lines[3], (QStringList{u("\"\""), u("b")}));
    }
    EXPECT_EQ(file.badLines, 1);
    EXPECT_EQ(transfer::csvFileOf("\"a\"\r\nb").unclosedQuoteLine, 0);
}

// Export, then import with every box on its own column: values full of commas, quotes and line
// breaks come back exactly, as do blank markers and folder paths that hold them.
TEST_F(Import, RoundTripOfHostileValuesGivesBackEveryValue) {
    const std::vector<Address> original = {
        {u("佐藤, 次郎"), u("jiro@example.jp"), u("さとう"), u(" ")},
        {u("\""), u("\"\""), u(","), u("a,b/\"q\"/x\r\ny/ /")},
        {u("x\r\ny"), u("\"odd,local\"@example.jp"), u("x\ny"), u("A\\B,C/D\"E/")},
        {u("x\ry"), u(" \"lead"), u("trail\" "), u("1/2/3/4/5/6/7/8/9/\"10\r\n\"/")},
        {u("a,\"b\",c"), u("\r\n"), u("\"\r\"\n\""), u("\n/")},
        {u(" "), u(" "), u(" "), u(",/\"/")},
    };
    for (const Address& a : original) insertAddress(*db, a.name, a.address, a.reading, a.folders);
    const QString csvPath = dir.file(u("round.csv"));
    const transfer::ExportResult written = transfer::exportAddresses(*db, csvPath);
    ASSERT_TRUE(written.written);
    EXPECT_EQ(written.replacedValues, 0);
    db->execute(QStringLiteral("DELETE FROM メール"));

    file = transfer::readCsvFile(csvPath).file;
    EXPECT_EQ(file.encoding, transfer::TextEncoding::Cp932);
    EXPECT_EQ(file.unclosedQuoteLine, 0);
    ASSERT_EQ(file.lines.size(), original.size());
    EXPECT_EQ(file.columns, 13);
    transfer::importAddresses(*db, cellsOf(file), 0, static_cast<int>(file.lines.size()) - 1, identity());
    // An address of line breaks alone is no address: its line comes back with the blank marker.
    std::vector<Address> expected = original;
    expected[4].address = u(" ");
    EXPECT_EQ(addresses(*db), expected);
}

}  // namespace

// A long import is written many rows at a time. Each address still gets the ID that writing line by
// line gave, after those of addresses deleted earlier, and each line's detail record names its
// own addresses and is named by them; across whole and partial batches alike.
TEST_F(Import, ManyLinesKeepTheirIdsAndDetailLinksAcrossBatches) {
    const std::int64_t gone = insertAddress(*db, u("gone"), u("gone@x.jp"));
    db->execute(QStringLiteral("DELETE FROM メール WHERE ID = ?"), {gone});
    QByteArray csv;
    const int lines = 2101;
    for (int i = 0; i < lines; ++i) {
        // every third line holds two addresses, so the lines and the rows written differ in number
        const QByteArray n = QByteArray::number(i);
        csv += "n" + n + ",a" + n + "@x.jp" + (i % 3 == 0 ? " ::: b" + n + "@x.jp" : QByteArray()) + ",F" + n + "\r\n";
    }
    transfer::ImportMapping m = columns({{0, 0}, {1, 1}});
    m.detail.columns[0] = {{2}};
    const transfer::ImportCounts counts = run(csv, m);
    EXPECT_EQ(counts.detailRecords, lines);

    QStringList expected;
    std::int64_t id = gone + 1;
    for (int i = 0; i < lines; ++i) {
        const QString n = QString::number(i);
        const QString first = QString::number(id++);
        const QString second = i % 3 == 0 ? QString::number(id++) : store::kBlank;
        const QString record = QStringLiteral("|F") + n + u'|' + first + u'|' + second;
        expected.append(first + QStringLiteral("|n") + n + QStringLiteral("|a") + n + QStringLiteral("@x.jp") + record);
        if (i % 3 == 0)
            expected.append(second + QStringLiteral("|n") + n + QStringLiteral("|b") + n + QStringLiteral("@x.jp") +
                            record);
    }
    EXPECT_EQ(queryRows(*db, QStringLiteral("SELECT メール.ID, メール.名前, メール.アドレス, 名簿.姓, 名簿.メール, "
                                            "名簿.携帯メール FROM メール JOIN 名簿 ON 名簿.ID = メール.予備１ "
                                            "ORDER BY メール.ID")),
              expected);
}

// An address the book holds under the same name is left out, the name and the address compared
// without letter case, width and the spaces around and between words; plain ASCII texts and
// others alike.
TEST_F(Import, KnownAddressesAreFoundWithoutCaseWidthAndSpaces) {
    struct Case {
        const char* held;  // name|address in the book
        const char* line;  // the CSV line
        int known;
    };
    const Case cases[] = {
        {"Taro Yamada|taro@x.jp", "TARO YAMADA,Taro@X.JP", 1},
        {"Taro Yamada|taro@x.jp", "  Taro \t  Yamada ,taro@x.jp\t", 1},
        {"Taro Yamada|taro@x.jp", "TaroYamada,taro@x.jp", 0},
        {"Taro Yamada|taro@x.jp", "Taro Yamada,taro@x.jp.", 0},
        {"ＴＡＲＯ|ｔａｒｏ＠ｘ．ｊｐ", "taro,TARO@X.JP", 1},
        {"山田　太郎|taro@x.jp", "山田 太郎,taro@x.jp", 1},
        {"山田太郎|taro@x.jp", "山田 太郎,taro@x.jp", 0},
        {"Ä|a@x.jp", "ä,a@x.jp", 1},
        {"A|a@x.jp", "Ä,a@x.jp", 0},
        {"がくせい|a@x.jp", "か\u3099くせい,a@x.jp", 1},
        {"ガクセイ|a@x.jp", "ｶﾞｸｾｲ,a@x.jp", 1},
        {"ガクセイ|a@x.jp", "がくせい,a@x.jp", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        db->execute(u("DELETE FROM メール"));
        const QStringList held = QString::fromUtf8(c.held).split(u'|');
        insertAddress(*db, held[0], held[1]);
        transfer::ImportMapping m = columns({{0, 0}, {1, 1}});
        m.skipKnown = true;
        EXPECT_EQ(run(QByteArray(c.line) + "\r\n", m).known, c.known);
    }
}

// Names are compared as NFKC, case folding and simplified() leave them, every character alike: a
// name of one character is known under the form they give it exactly when the book's folds the same.
TEST_F(Import, EachCharacterOfANameIsComparedInItsFoldedForm) {
    const auto fold = [](const QString& s) {
        return s.normalized(QString::NormalizationForm_KC).toCaseFolded().simplified();
    };
    transfer::CsvFile lines;
    int expected = 0;
    {
        store::Transaction tx(*db);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;  // no character of its own
            const QString held(QChar(static_cast<char16_t>(c)));
            const QString address = QStringLiteral("a%1@x.jp").arg(static_cast<int>(c));
            insertAddress(*db, held, address);
            lines.lines.push_back({fold(held), address});
            if (fold(fold(held)) == fold(held)) ++expected;
        }
        tx.commit();
    }
    transfer::ImportMapping m = columns({{0, 0}, {1, 1}});
    m.skipKnown = true;
    EXPECT_EQ(transfer::importAddresses(*db, cellsOf(lines), 0, static_cast<int>(lines.lines.size()) - 1, m).known,
              expected);
}
