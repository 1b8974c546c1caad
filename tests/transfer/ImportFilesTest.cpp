// Contact files in the layouts other programs write, imported as the mapping window guesses them:
// the addresses, their folders and the detail records that come in, what is left out and why,
// and the encodings those files come in.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include "support/CsvData.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvRows.h"
#include "transfer/KnownHeaders.h"
#include "transfer/VCardExport.h"
#include "transfer/VCardImport.h"

using namespace testing_support;

namespace {

transfer::CellText cellsOf(const transfer::CsvFile& file) {
    return [&file](int r, int c) { return file.lines[static_cast<size_t>(r)].value(c); };
}

transfer::CsvFile rowsOfFile(const char* name) {
    const QByteArray bytes = csvTestData(name);
    const QString file = QString::fromUtf8(name);
    return file.endsWith(u".vcf") ? transfer::vcardRowsOf(bytes) : transfer::csvFileOf(bytes);
}

// The addresses in ID order, and for each its detail record (姓|名|携帯電話|備考|郵便番号|ＴＥＬ|ＦＡＸ|
// 住所１|住所２|ふりがな), or nothing when it has none.
const char* const kAddresses = "SELECT 名前,アドレス,ふりがな,キー FROM メール ORDER BY ID";
const char* const kDetails =
    "SELECT メール.アドレス, 名簿.姓, 名簿.名, 名簿.携帯電話, 名簿.サークルネーム, 名簿.郵便番号, 名簿.ＴＥＬ, "
    "名簿.ＦＡＸ, "
    "名簿.住所１, 名簿.住所２, 名簿.ふりがな FROM メール JOIN 名簿 ON 名簿.ID = メール.予備１ ORDER BY メール.ID";
// Which addresses each record names by ID, as the editor finds them.
const char* const kReferences =
    "SELECT group_concat(a.アドレス, '+') FROM 名簿 JOIN メール AS a ON a.ID IN (名簿.メール, 名簿.携帯メール) "
    "GROUP BY 名簿.ID ORDER BY 名簿.ID";

class ImportFiles : public ::testing::Test {
  protected:
    transfer::ImportCounts import(const transfer::CsvFile& rows,
                                  const std::function<void(transfer::ImportMapping&)>& tweak = {}) {
        const transfer::MappingGuess guess = transfer::guessMapping(rows);
        EXPECT_TRUE(guess.header);
        transfer::ImportMapping mapping = guess.mapping;
        if (tweak) tweak(mapping);
        return transfer::importAddresses(*db, cellsOf(rows), 1, static_cast<int>(rows.lines.size()) - 1, mapping);
    }
    QStringList rows(const char* sql) { return queryRows(*db, QString::fromUtf8(sql)); }

    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
};

TEST_F(ImportFiles, EachLayoutGivesItsAddressesFoldersAndDetailRecords) {
    const struct {
        const char* file;
        QStringList addresses;
        QStringList details;
        QStringList references;
        QString summary;
    } cases[] = {
        {"google_contacts.csv",
         // " ::: " gives one address and one folder each; Google's own groups are no folders.
         {u("1&1 Sales|sales-rec@1and1.com| |取引先/"), u("1&1 Sales|billing@1and1.com| |取引先/"),
          u("山田 太郎|taro@example.jp|やまだ たろう|友人/テニス/"),
          u("山田 太郎|t.yamada@example.co.jp|やまだ たろう|友人/テニス/")},
         {u("sales-rec@1and1.com| | | |1&1| |03-1111-2222|03-1111-3333| | | "),
          u("billing@1and1.com| | | |1&1| |03-1111-2222|03-1111-3333| | | "),
          u("taro@example.jp|山田|太郎|090-1234-5678 / 080-0000-1111|大学の友人|100-0005|03-5555-6666| |東京都 "
            "千代田区 "
            "丸の内1-1|丸の内ビル3F|やまだ たろう"),
          u("t.yamada@example.co.jp|山田|太郎|090-1234-5678 / 080-0000-1111|大学の友人|100-0005|03-5555-6666| |東京都 "
            "千代田区 丸の内1-1|丸の内ビル3F|やまだ たろう")},
         {u("sales-rec@1and1.com+billing@1and1.com"), u("taro@example.jp+t.yamada@example.co.jp")},
         u("4件のアドレスを取り込みました。\n詳細情報を2件作りました。\n新しいフォルダを3件作りました。\n"
           "メールアドレスのない行1件は取り込みませんでした。")},
        {"outlook_contacts_cp932.csv",
         // E-mail 2 Address is a second address; Categories are split at ";"; the home address is
         // taken before the business address, each part of it in a line of its own order; the
         // name is the family and the given name.
         {u("田中 一郎|ichiro@example.jp|たなか|取引先/仕事/"),
          u("田中 一郎|tanaka@docomo.example|たなか|取引先/仕事/"), u("鈴木 花子|hanako@example.jp| |Private/")},
         {u("ichiro@example.jp|田中|一郎|090-1111-2222|田中商事 至急連絡|100-0004|03-1234-0000|03-9876-0001|東京都 "
            "千代田区 "
            "大手町2-2| |たなか"),
          u("tanaka@docomo.example|田中|一郎|090-1111-2222|田中商事 至急連絡|100-0004|03-1234-0000|03-9876-0001|東京都 "
            "千代田区 大手町2-2| |たなか"),
          u("hanako@example.jp|鈴木|花子| | |541-0053| | |大阪府 大阪市中央区 本町1-2-3| | ")},
         {u("ichiro@example.jp+tanaka@docomo.example"), u("hanako@example.jp")},
         u("3件のアドレスを取り込みました。\n詳細情報を2件作りました。\n新しいフォルダを3件作りました。")},
        {"android.vcf",
         // SORT-AS parts separated by ";" are joined by a space.
         {u("安藤 ロイド|android@example.jp|あんどう ろいど| "), u("安藤 ロイド|roid@work.example|あんどう ろいど| "),
          u("Hiroshi Ito|hiroshi@example.com| | ")},
         {u("android@example.jp|安藤|ロイド|090-1234-5678|メモです|163-8001|03-1111-2222|03-1111-3333|東京都 新宿区 "
            "西新宿2-8-1| |あんどう ろいど"),
          u("roid@work.example|安藤|ロイド|090-1234-5678|メモです|163-8001|03-1111-2222|03-1111-3333|東京都 新宿区 "
            "西新宿2-8-1| |あんどう ろいど"),
          u("hiroshi@example.com|Ito|Hiroshi| | | | | | | | ")},
         {u("android@example.jp+roid@work.example"), u("hiroshi@example.com")},
         u("3件のアドレスを取り込みました。\n詳細情報を2件作りました。")},
        {"phone_noemail_21.vcf",
         // A card without EMAIL is no address; the name comes from N.
         {u("小林 誠|makoto@ezweb.example|ｺﾊﾞﾔｼ ﾏｺﾄ| ")},
         {u("makoto@ezweb.example|小林|誠|08033334444| | |0312345678| | | |ｺﾊﾞﾔｼ ﾏｺﾄ")},
         {u("makoto@ezweb.example")},
         u("1件のアドレスを取り込みました。\n詳細情報を1件作りました。\nメールアドレスのない行1件は取り込みませんでした"
           "。")},
        {"apple_contacts.vcf",
         // A card without FN or N is named by ORG.
         {u("サンプル商事 営業部|sales@sample.example| | "), u("佐藤 花子|hanako@icloud.example|さとう はなこ| ")},
         {u("sales@sample.example| | | |サンプル商事 営業部|150-0041|03-0000-1111| |東京都 渋谷区 神南1-2-3|3階| "),
          u("hanako@icloud.example|佐藤|花子|080-2222-3333| | | | | | |さとう はなこ")},
         {u("sales@sample.example"), u("hanako@icloud.example")},
         u("2件のアドレスを取り込みました。\n詳細情報を2件作りました。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* table : {"メール", "名簿", "コード"})
            db->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
        const transfer::ImportCounts counts = import(rowsOfFile(c.file));
        EXPECT_EQ(rows(kAddresses), c.addresses);
        EXPECT_EQ(rows(kDetails), c.details);
        EXPECT_EQ(rows(kReferences), c.references);
        EXPECT_EQ(transfer::importSummary(counts), c.summary);
    }
}

TEST_F(ImportFiles, TheTicksKeepLinesWithoutAddressLeaveDetailsOutAndMakeSystemGroupsFolders) {
    const transfer::ImportCounts counts = import(rowsOfFile("google_contacts.csv"), [](transfer::ImportMapping& m) {
        m.keepLinesWithoutAddress = true;
        m.fillDetails = false;
        m.systemGroupsAsFolders = true;
    });
    EXPECT_EQ(counts.addresses, 5);
    EXPECT_EQ(counts.detailRecords, 0);
    EXPECT_EQ(rows("SELECT キー FROM メール WHERE 名前 = '電話だけ'"), QStringList{u("* myContacts/")});
    EXPECT_EQ(rows("SELECT アドレス FROM メール WHERE 名前 = '電話だけ'"), QStringList{u(" ")});
    EXPECT_EQ(rows("SELECT キー FROM メール WHERE アドレス = 'taro@example.jp'"),
              QStringList{u("* myContacts/* starred/友人/テニス/")});
    EXPECT_EQ(scalar(*db, u("SELECT COUNT(*) FROM 名簿")), u("0"));
}

// The same file twice: the second import adds nothing and says why; an address the book holds
// under another name is still new.
TEST_F(ImportFiles, ImportingAFileAgainGivesNoDoubles) {
    insertAddress(*db, u("ＹＡＭＡＤＡ"), u("t.yamada@example.co.jp"));
    const transfer::CsvFile file = rowsOfFile("google_contacts.csv");
    EXPECT_EQ(import(file).addresses, 4);
    const transfer::ImportCounts again = import(file);
    EXPECT_EQ(again.addresses, 0);
    EXPECT_EQ(again.known, 4);
    EXPECT_EQ(transfer::importSummary(again),
              u("0件のアドレスを取り込みました。\nすでにあるアドレス4件は取り込みませんでした。\n"
                "メールアドレスのない行1件は取り込みませんでした。"));
    EXPECT_EQ(scalar(*db, u("SELECT COUNT(*) FROM メール")), u("5"));
    EXPECT_EQ(scalar(*db, u("SELECT COUNT(*) FROM 名簿")), u("2"));

    // Names compare without case and width, as the duplicate view folds them.
    db->execute(u("DELETE FROM メール"));
    insertAddress(*db, u("ｙａｍａｄａ　ｔａｒｏ"), u("x@example.jp"));
    const transfer::CsvFile own = transfer::csvFileOf(u("名前,アドレス\r\nYamada Taro,X@Example.jp\r\n").toUtf8());
    EXPECT_EQ(import(own).known, 1);
    // Ticked off, every line comes in.
    EXPECT_EQ(import(own, [](transfer::ImportMapping& m) { m.skipKnown = false; }).addresses, 1);
}

// An address holding bytes the encoding could not read is no address to write to.
TEST_F(ImportFiles, AnUnreadableAddressIsLeftOutAndCounted) {
    const transfer::CsvFile file =
        transfer::csvFileOf(QByteArray("Name,E-mail\r\nA,a\xFF@x.jp\r\nB,b@x.jp\r\n"), transfer::EncodingChoice::Utf8);
    const transfer::ImportCounts counts = import(file);
    EXPECT_EQ(counts.addresses, 1);
    EXPECT_EQ(counts.unreadable, 1);
    EXPECT_EQ(transfer::importSummary(counts),
              u("1件のアドレスを取り込みました。\n読み取れない文字を含むアドレスの行1件は取り込みませんでした。"));
}

// A line whose name cell is empty is named by its family and given names.
TEST_F(ImportFiles, ALineWithoutANameTakesItsFamilyAndGivenNames) {
    import(
        transfer::csvFileOf("Display Name,First Name,Last Name,E-mail Address\r\n,Taro,Yamada,t@x.jp\r\n"
                            "Ann B,Ann,B,ann@x.jp\r\n"));
    EXPECT_EQ(rows("SELECT 名前 FROM メール ORDER BY ID"), (QStringList{u("Yamada Taro"), u("Ann B")}));
}

TEST_F(ImportFiles, FoldersPastTheTenthAreNamedInTheSummary) {
    QString groups;
    for (int i = 1; i <= 12; ++i) groups += (i > 1 ? u(" ::: ") : QString()) + QStringLiteral("G%1").arg(i);
    const transfer::CsvFile file = transfer::csvFileOf(
        (u("Name,E-mail 1 - Value,Group Membership\r\nA,a@x.jp,") + groups + u("\r\nB,b@x.jp,") + groups + u("\r\n"))
            .toUtf8());
    const transfer::ImportCounts counts = import(file);
    EXPECT_EQ(rows("SELECT キー FROM メール WHERE 名前 = 'A'"), QStringList{u("G1/G2/G3/G4/G5/G6/G7/G8/G9/G10/")});
    EXPECT_EQ(counts.foldersBeyondTen, (QStringList{u("G11"), u("G12")}));
    EXPECT_TRUE(transfer::importSummary(counts).endsWith(
        u("フォルダは1件のアドレスに10までのため、2件のアドレスを次のフォルダに入れていません：G11、G12")))
        << transfer::importSummary(counts).toStdString();
}

// A vCard of Pellund's own, read back, gives the detail record again; N comes from 姓 and 名, so
// "Hiroshi Ito" keeps Ito as the family name.
TEST_F(ImportFiles, AVCardRoundTripKeepsTheDetailRecord) {
    import(rowsOfFile("android.vcf"));
    const QStringList details = rows(kDetails);
    const std::vector<vcard::Card> cards = transfer::addressCards(*db);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2].familyName, u("Ito"));
    EXPECT_EQ(cards[2].givenName, u("Hiroshi"));
    const QString path = dir.file(u("round.vcf"));
    ASSERT_TRUE(transfer::exportVCards(*db, path).written);

    TempDataDir other;
    auto copy = other.createDb();
    const transfer::CsvFile file = transfer::vcardRowsOf(fileBytes(path));
    const transfer::MappingGuess guess = transfer::guessMapping(file);
    transfer::importAddresses(*copy, cellsOf(file), 1, static_cast<int>(file.lines.size()) - 1, guess.mapping);
    EXPECT_EQ(queryRows(*copy, QString::fromUtf8(kAddresses)), rows(kAddresses));
    EXPECT_EQ(queryRows(*copy, QString::fromUtf8(kDetails)), details);
}

// A CSV export with the detail columns reads back by its header alone: the same addresses, folders
// and detail records. Asked for without the header, the detail columns bring it all the same.
TEST_F(ImportFiles, ACsvExportWithDetailsReadsBackWhole) {
    const QByteArray kMark("\xEF\xBB\xBF");
    import(rowsOfFile("google_contacts.csv"));
    const QString path = dir.file(u("out.csv"));
    for (const transfer::CsvExportOptions options : {transfer::CsvExportOptions{true, true}, {false, true}}) {
        SCOPED_TRACE(options.header ? "with the header asked for" : "without the header asked for");
        const transfer::ExportResult written =
            transfer::exportAddresses(*db, path, transfer::ExportEncoding::Utf8WithBom, options);
        ASSERT_TRUE(written.written);
        EXPECT_EQ(written.lines, 4);
        const QByteArray bytes = fileBytes(path);
        EXPECT_TRUE(bytes.startsWith(
            kMark + u("名前,アドレス,ふりがな,グループ,姓,名,携帯電話,備考,郵便番号,ＴＥＬ,ＦＡＸ,住所１,"
                      "住所２\r\n1&1 Sales,sales-rec@1and1.com, ,取引先,,,,1&1,,03-1111-2222,")
                        .toUtf8()))
            << bytes.toStdString();
        EXPECT_TRUE(
            bytes.contains(u("\r\n山田 太郎,taro@example.jp,やまだ たろう,友人 ::: テニス,山田,太郎,").toUtf8()));

        TempDataDir other;
        auto copy = other.createDb();
        const transfer::CsvFile file = transfer::csvFileOf(bytes);
        const transfer::MappingGuess guess = transfer::guessMapping(file);
        ASSERT_TRUE(guess.header);
        transfer::importAddresses(*copy, cellsOf(file), 1, static_cast<int>(file.lines.size()) - 1, guess.mapping);
        EXPECT_EQ(queryRows(*copy, QString::fromUtf8(kAddresses)), rows(kAddresses));
        EXPECT_EQ(queryRows(*copy, QString::fromUtf8(kDetails)), rows(kDetails));
    }

    // The header alone keeps the plain columns; neither box keeps the old layout.
    ASSERT_TRUE(transfer::exportAddresses(*db, path, transfer::ExportEncoding::Utf8WithBom, {true, false}).written);
    EXPECT_TRUE(fileBytes(path).startsWith(kMark + u("名前,アドレス,ふりがな,グループ\r\n").toUtf8()));
    ASSERT_TRUE(transfer::exportAddresses(*db, path, transfer::ExportEncoding::Utf8WithBom).written);
    EXPECT_TRUE(fileBytes(path).startsWith(kMark + u("1&1 Sales,sales-rec@1and1.com, ,取引先\r\n").toUtf8()))
        << fileBytes(path).toStdString();
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

TEST(ImportEncodings, Utf16FilesWithAMarkAreRead) {
    const QString cards =
        u("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\nEMAIL:y@x.jp\r\nEND:VCARD\r\n"
          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:佐藤\r\nEMAIL:s@x.jp\r\nEND:VCARD\r\n");
    const QString csv = u("名前,アドレス\r\n山田,y@x.jp\r\n\"佐藤, 花子\",s@x.jp\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const transfer::CsvFile vcf = transfer::vcardRowsOf(utf16(cards, encoding));
        ASSERT_EQ(vcf.lines.size(), 3u);
        EXPECT_EQ(vcf.lines[2].value(1), u("佐藤"));
        EXPECT_NE(vcf.encoding, transfer::TextEncoding::Utf8);

        const transfer::CsvFile whole = transfer::csvFileOf(utf16(csv, encoding));
        ASSERT_EQ(whole.lines.size(), 3u);
        EXPECT_EQ(whole.lines[2], (QStringList{u("佐藤, 花子"), u("s@x.jp")}));

        // The window reads the file's rows again as they are shown: UTF-16 is kept as UTF-8.
        TempDataDir dir;
        const QString path = dir.file(u("u16.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(utf16(csv, encoding));
        f.close();
        const transfer::CsvScan scan = transfer::scanCsvFile(path);
        ASSERT_TRUE(scan.rows);
        EXPECT_EQ(scan.rows->rowCount(), 3);
        EXPECT_EQ(scan.rows->cells(1), (QStringList{u("山田"), u("y@x.jp")}));
        EXPECT_EQ(scan.rows->facts().firstLine, (QStringList{u("名前"), u("アドレス")}));
    }
    // Picked by hand, a file without a mark is read as little-endian UTF-16.
    const QByteArray unmarked = utf16(csv, QStringConverter::Utf16LE).sliced(2);
    EXPECT_EQ(transfer::csvFileOf(unmarked, transfer::EncodingChoice::Utf16).lines[1].value(0), u("山田"));
}

TEST(ImportEncodings, Windows1252IsReadWhenPicked) {
    const QByteArray latin("Name,E-mail\r\nJos\xE9 M\xFCller,jose@x.de\r\n");
    EXPECT_EQ(transfer::csvFileOf(latin, transfer::EncodingChoice::Windows1252).lines[1][0], u("José Müller"));
    EXPECT_EQ(
        transfer::vcardRowsOf("BEGIN:VCARD\r\nFN:Fran\xE7oise\r\nEND:VCARD\r\n", transfer::EncodingChoice::Windows1252)
            .lines[1][1],
        u("Françoise"));
    // An ASCII file is told as such.
    EXPECT_TRUE(transfer::csvFileOf("a,b\r\n").asciiOnly);
    EXPECT_FALSE(transfer::csvFileOf(latin).asciiOnly);
}

}  // namespace
