#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/CsvData.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvExport.h"
#include "transfer/CsvImport.h"
#include "transfer/KnownHeaders.h"

using namespace testing_support;

namespace {

// Box -> column pairs for the boxes a guess should fill; every other box must stay empty.
using Picks = std::vector<std::pair<int, int>>;

std::string describe(const transfer::ImportMapping& m) {
    std::string out;
    for (int i = 0; i < transfer::ImportMapping::kBoxes; ++i)
        if (m.column[static_cast<size_t>(i)] >= 0)
            out += std::to_string(i) + "->" + std::to_string(m.column[static_cast<size_t>(i)]) + " ";
    return out.empty() ? "nothing" : out;
}

transfer::ImportMapping mappingOf(const Picks& picks) {
    transfer::ImportMapping m;
    for (auto [box, column] : picks) m.column[static_cast<size_t>(box)] = column;
    return m;
}

struct GuessCase {
    const char* what;
    QByteArray file;
    bool header;
    Picks picks;
};

TEST(KnownHeaders, GuessesTheMappingOfExportersAndOfOurOwnLayout) {
    const GuessCase cases[] = {
        // Display Name is the better name; Thunderbird writes no reading and no groups.
        {"Thunderbird", csvTestData("thunderbird_utf8.csv"), true, {{0, 2}, {1, 4}}},
        {"Google Contacts", csvTestData("google_utf8_bom.csv"), true, {{0, 0}, {1, 28}, {2, 4}, {3, 26}}},
        // Quoted headers; the surname's reading goes first. No whole name: the import joins the
        // family and given names, so the name box stays empty.
        {"Outlook", csvTestData("outlook_cp932.csv"), true, {{1, 8}, {2, 7}, {3, 18}}},
        {"business cards", csvTestData("cards_cp932.csv"), true, {{0, 0}, {1, 3}, {2, 1}, {3, 4}}},
        {"phone", csvTestData("phone_halfwidth_kana_cp932.csv"), true, {{0, 0}, {1, 2}, {2, 1}}},
        {"new Google layout",
         "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Labels,"
         "E-mail 1 - Label,E-mail 1 - Value\r\n",
         true,
         {{1, 8}, {2, 5}, {3, 6}}},
        {"width, case and spaces do not count",
         u("ＥＭＡＩＬ　ａｄｄｒｅｓｓ,ﾌﾘｶﾞﾅ, Group 1 ,グループ２\r\n").toUtf8(),
         true,
         {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
        {"our own box labels",
         u("名前,アドレス,ふりがな,グループ０,グループ１\r\n").toUtf8(),
         true,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"groups alone make no header", "Categories,x\r\na,b\r\n", false, {}},
        {"unknown headers", "who,where\r\nn,a@x.jp\r\n", false, {}},
        // Our export: a folder column that only the second line reaches is mapped too.
        {"own export",
         "n1,a@x.jp,r1,F1\r\nn2,b@x.jp,r2,F1,F2,F3\r\n",
         false,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"own export, an address in no folder", "n1,a@x.jp,r1,\r\n", false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"three cells are not our export", "n1,a@x.jp,r1\r\n", false, {}},
        {"no e-mail address in the second cell", "a,b,c,d\r\ne,f,g,h\r\n", false, {}},
        {"empty line in our layout", "n1,a@x.jp,r1,F\r\n\r\n", false, {}},
    };
    for (const GuessCase& c : cases) {
        const transfer::MappingGuess guess = transfer::guessMapping(transfer::csvFileOf(c.file));
        EXPECT_EQ(guess.header, c.header) << c.what;
        EXPECT_EQ(describe(guess.mapping), describe(mappingOf(c.picks))) << c.what;
    }
}

TEST(KnownHeaders, MoreThanTenFolderColumnsFillTheTenGroupBoxes) {
    QByteArray line = "n,a@x.jp,r";
    for (int i = 0; i < 12; ++i) line += ",F" + QByteArray::number(i);
    const transfer::MappingGuess guess = transfer::guessMapping(transfer::csvFileOf(line + "\r\n"));
    EXPECT_EQ(guess.mapping.column.back(), 12);
    QByteArray header = "Name";
    for (int i = 0; i < 12; ++i) header += ",Group";
    const transfer::MappingGuess named = transfer::guessMapping(transfer::csvFileOf(header + "\r\n"));
    EXPECT_EQ(named.mapping.column.back(), 10);
}

struct Address {
    QString name, address, reading, folders;
    bool operator==(const Address&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Address& a) {
    return os << "[" << a.name.toStdString() << "|" << a.address.toStdString() << "|" << a.reading.toStdString() << "|"
              << a.folders.toStdString() << "]";
}

class GuessedImport : public ::testing::Test {
  protected:
    // Imports the file with the guessed mapping, as the user does who only presses "Ｏ　Ｋ".
    std::vector<Address> importGuessed(const QByteArray& bytes) {
        const transfer::CsvFile file = transfer::csvFileOf(bytes);
        const transfer::MappingGuess guess = transfer::guessMapping(file);
        auto cell = [&file](int r, int c) {
            const QStringList& cells = file.lines[static_cast<size_t>(r)];
            return c < cells.size() ? cells[c] : QString();
        };
        db->execute(QStringLiteral("DELETE FROM メール"));
        transfer::importAddresses(*db, cell, guess.header ? 1 : 0, static_cast<int>(file.lines.size()) - 1,
                                  guess.mapping);
        std::vector<Address> out;
        for (const store::Row& r :
             db->query(QStringLiteral("SELECT 名前,アドレス,ふりがな,キー FROM メール ORDER BY ID")))
            out.push_back({r[0].toText(), r[1].toText(), r[2].toText(), r[3].toText()});
        return out;
    }
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
};

TEST_F(GuessedImport, ExportsOfOtherProgramsGiveTheirAddressesWithoutAnyPick) {
    EXPECT_EQ(importGuessed(csvTestData("thunderbird_utf8.csv")),
              (std::vector<Address>{{u("佐藤 次郎"), u("jiro@example.jp"), u(" "), u(" ")},
                                    {u("Anna Müller"), u("anna@example.de"), u(" "), u(" ")},
                                    {u(" "), u("noname@example.com"), u(" "), u(" ")}}));
    EXPECT_EQ(importGuessed(csvTestData("google_utf8_bom.csv")),
              (std::vector<Address>{{u("佐藤 次郎"), u("jiro@example.jp"), u("さとう じろう"), u("友人/")},
                                    {u("José Ñúñez"), u("jose@example.es"), u(" "), u(" ")}}));
}

// Our own export read back with nothing picked by hand: every address with all its folders, also
// when a later address has more folders than the first one.
TEST_F(GuessedImport, OurOwnExportComesBackWhole) {
    const std::vector<Address> original = {
        {u("山田 太郎"), u("yamada@x.jp"), u("やまだ"), u("仕事/")},
        {u(" "), u("blank@x.jp"), u(" "), u(" ")},
        {u("多"), u("many@x.jp"), u("おおい"), u("A/B\\C/D/E/F/G/H/I/J/K/")},
    };
    db->execute(QStringLiteral("DELETE FROM メール"));
    for (const Address& a : original) insertAddress(*db, a.name, a.address, a.reading, a.folders);
    const QString path = dir.file(u("own.csv"));
    ASSERT_TRUE(transfer::exportAddresses(*db, path).written);
    EXPECT_EQ(importGuessed(fileBytes(path)), original);
}

// Both export encodings read back by the import as it starts (encoding detected, columns guessed):
// every value comes back exactly, also those that only one encoding's bytes could be mistaken for.
TEST_F(GuessedImport, BothExportEncodingsComeBackExactly) {
    const struct {
        transfer::ExportEncoding encoding;
        std::vector<Address> addresses;
        int cp932Misses;
    } cases[] = {
        {transfer::ExportEncoding::Cp932,
         {{u("ﾐｷ"), u("miki@x.jp"), u("ﾐｷ"), u("ﾅｵ/")},
          {u("髙橋～①"), u("t@x.jp"), u("\t \\"), u("A\\B/ /")},
          {u(" "), u("blank@x.jp"), u(" "), u(" ")}},
         0},
        {transfer::ExportEncoding::Utf8WithBom,
         // A name that begins with U+FEFF stands first, right after the file's own mark.
         {{QChar(0xFEFF) + u("先頭"), u("bom@x.jp"), u("ﾐｷ"), u(" ")},
          {u("É𠮷😀"), u("e@x.jp"), u("ŵ"), u("Ωμέγα/旅\\𠮷/")},
          {u("José Ñúñez"), u("j@x.es"), u(" "), u("😀/")}},
         6},
    };
    for (const auto& c : cases) {
        db->execute(QStringLiteral("DELETE FROM メール"));
        for (const Address& a : c.addresses) insertAddress(*db, a.name, a.address, a.reading, a.folders);
        EXPECT_EQ(transfer::valuesCp932CannotHold(*db), c.cp932Misses);
        const QString path = dir.file(u("both.csv"));
        const transfer::ExportResult written = transfer::exportAddresses(*db, path, c.encoding);
        ASSERT_TRUE(written.written);
        EXPECT_EQ(written.replacedValues, 0);
        EXPECT_EQ(transfer::csvFileOf(fileBytes(path)).encoding, c.encoding == transfer::ExportEncoding::Cp932
                                                                     ? transfer::TextEncoding::Cp932
                                                                     : transfer::TextEncoding::Utf8);
        EXPECT_EQ(importGuessed(fileBytes(path)), c.addresses);
    }
}

}  // namespace
