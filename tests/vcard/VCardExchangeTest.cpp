// The vCard export of the whole data file and the import rows made of a vCard file: what the
// mapping window is given for the sample files, and export then import giving every address back.
#include <gtest/gtest.h>

#include <QFile>

#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "transfer/KnownHeaders.h"
#include "transfer/VCardExport.h"
#include "transfer/VCardImport.h"
#include "vcard/Writer.h"

using namespace testing_support;

namespace {

QByteArray sample(const char* name) {
    return fileBytes(QStringLiteral(PELLUND_VCARD_DATA "/") + QString::fromUtf8(name));
}

QStringList rowsOf(const transfer::CsvFile& file) {
    QStringList out;
    for (const QStringList& cells : file.lines) out.append(cells.join(u'|'));
    return out;
}

transfer::CellText cellsOf(const transfer::CsvFile& file) {
    return [&file](int r, int c) { return file.lines[static_cast<size_t>(r)].value(c); };
}

// The import as "Ｏ　Ｋ" runs it with the boxes the window fills in: every row after the header;
// with withoutAddress ticked, cards without an address too.
void importAll(store::Database& db, const transfer::CsvFile& file, bool withoutAddress = false) {
    transfer::MappingGuess guess = transfer::guessMapping(file);
    ASSERT_TRUE(guess.header);
    guess.mapping.keepLinesWithoutAddress = withoutAddress;
    transfer::importAddresses(db, cellsOf(file), 1, static_cast<int>(file.lines.size()) - 1, guess.mapping);
}

const char* const kAddressRows = "SELECT 名前,アドレス,ふりがな,キー FROM メール ORDER BY ID";

// One row a card: its addresses and its folders each joined by " ::: ", its detail fields beside.
TEST(VCardImportRows, GoogleFileOneRowPerCardWithHeaderTheBoxesKnow) {
    const transfer::CsvFile file = transfer::vcardRowsOf(sample("google.vcf"));
    EXPECT_EQ(file.encoding, transfer::TextEncoding::Utf8);
    const QStringList rows = rowsOf(file);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0],
              u("vCard|名前|アドレス|ふりがな|姓|名|携帯電話|ＴＥＬ|ＦＡＸ|郵便番号|住所１|住所２|備考|グループ"));
    EXPECT_EQ(rows[1].section(u'|', 0, 5),
              u("1件目|山田 太郎|taro@example.com ::: t.yamada@example.co.jp|やまだ たろう|山田|太郎"));
    EXPECT_EQ(rows[1].section(u'|', 13), u("myContacts ::: 友人 ::: テニス,ゴルフ"));
    EXPECT_EQ(rows[2].section(u'|', 0, 5), u("2件目|John Smith|john.smith@example.org||Smith|John"));
    EXPECT_EQ(rows[2].section(u'|', 13), u("myContacts"));
    const transfer::MappingGuess guess = transfer::guessMapping(file);
    EXPECT_TRUE(guess.header);
    EXPECT_EQ(std::vector<int>(guess.mapping.column.begin(), guess.mapping.column.begin() + 5),
              (std::vector<int>{1, 2, 3, 13, -1}));
    EXPECT_EQ(guess.mapping.detail.columns[0], (std::vector<std::vector<int>>{{4}}));   // 姓
    EXPECT_EQ(guess.mapping.detail.columns[8], (std::vector<std::vector<int>>{{11}}));  // 住所２
    EXPECT_EQ(file.columns, 14);
}

// Bytes of the phone's file that are not ASCII are Shift_JIS; its quoted-printable lines name
// their CHARSET. The same file read as UTF-8 by the user's choice loses its plain Shift_JIS lines only.
TEST(VCardImportRows, FeaturePhoneFileDetectedAsShiftJis) {
    const transfer::CsvFile file = transfer::vcardRowsOf(sample("phone_sjis_21.vcf"));
    EXPECT_EQ(file.encoding, transfer::TextEncoding::Cp932);
    QStringList firstColumns;
    for (const QString& row : rowsOf(file).mid(1)) firstColumns.append(row.section(u'|', 0, 3));
    EXPECT_EQ(firstColumns, (QStringList{
                                u("1件目|高橋 健|ken@docomo.example|ﾀｶﾊｼ ｹﾝ"),
                                u("2件目|伊藤 順子|junko@ezweb.example ::: junko@example.jp|ｲﾄｳ ｼﾞｭﾝｺ"),
                            }));
}

// Quoted-printable Shift_JIS without CHARSET, in a file of ASCII bytes only: a 2.1 file is taken
// for Shift_JIS, a 3.0 file for UTF-8.
TEST(VCardImportRows, AsciiOnlyFileByVersion) {
    const QByteArray body = "FN;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1\r\nEND:VCARD\r\n";
    EXPECT_EQ(transfer::vcardRowsOf("BEGIN:VCARD\r\nVERSION:3.0\r\n" + body).lines[1][1], u("山"));
    const transfer::CsvFile v21 = transfer::vcardRowsOf("BEGIN:VCARD\r\nVERSION:2.1\r\n" + body);
    EXPECT_EQ(v21.encoding, transfer::TextEncoding::Cp932);
    EXPECT_EQ(
        transfer::vcardRowsOf("BEGIN:VCARD\r\nVERSION:2.1\r\n" + body, transfer::EncodingChoice::Utf8).lines[1][1],
        u("山"));
}

TEST(VCardImportRows, FileWithoutCardsIsEmpty) {
    EXPECT_TRUE(transfer::vcardRowsOf("名前,アドレス\r\n").lines.empty());
    TempDataDir dir;
    QFile f(dir.file(u("none.vcf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(transfer::readVCardRows(dir.file(u("none.vcf"))).error, transfer::CsvReadError::Empty);
    EXPECT_EQ(transfer::readVCardRows(dir.file(u("missing.vcf"))).error, transfer::CsvReadError::CannotOpen);
}

TEST(VCardImport, SampleFilesGiveNamesReadingsAndGroups) {
    TempDataDir dir;
    auto db = dir.createDb();
    for (const char* name : {"apple.vcf", "thunderbird.vcf"}) importAll(*db, transfer::vcardRowsOf(sample(name)));
    EXPECT_EQ(queryRows(*db, QString::fromUtf8(kAddressRows)),
              (QStringList{u("佐藤 花子|hanako@example.jp|さとう はなこ|家族/"),
                           u("佐藤 花子|hanako.sato@icloud.example|さとう はなこ|家族/"),
                           u("サンプル商事|info@sample.example| | "),  // no FN or N: the name is ORG
                           u("鈴木 一郎|ichiro@example.net|すずき いちろう|仕事\\取引先/"),
                           u("鈴木 一郎|ichiro.suzuki@example.org|すずき いちろう|仕事\\取引先/")}));
    EXPECT_EQ(queryRows(*db, u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")),
              (QStringList{u("家族"), u("仕事\\取引先")}));
}

// The detail record's phones, postal address and the other address it names go into the card;
// blank markers are no values.
TEST(VCardExport, CardsTakeTheDetailRecord) {
    TempDataDir dir;
    auto db = dir.createDb();
    const auto pc = insertAddress(*db, u("山田 太郎"), u("taro@example.jp"), u("やまだ たろう"), u("会社\\営業/友人/"));
    const auto mobile = insertAddress(*db, u("山田 太郎"), u("taro@docomo.example"));
    insertAddress(*db, QString(), QString());
    db->execute(u("INSERT INTO 名簿 (姓,名,携帯電話,郵便番号,ＴＥＬ,ＦＡＸ,住所１,住所２,メール,携帯メール) "
                  "VALUES('山田','太郎','090-1','100-0001',' ','03-2','千代田1-1',' ',?,?)"),
                {QString::number(pc), QString::number(mobile)});
    const std::vector<vcard::Card> cards = transfer::addressCards(*db);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].emails, QStringList{u("taro@example.jp")});
    EXPECT_EQ(cards[0].linkedEmails, QStringList{u("taro@docomo.example")});
    EXPECT_EQ(cards[0].phones,
              (QList<vcard::Phone>{{vcard::Phone::Kind::Cell, u("090-1")}, {vcard::Phone::Kind::Fax, u("03-2")}}));
    ASSERT_EQ(cards[0].addresses.size(), 1);
    EXPECT_EQ(cards[0].addresses[0],
              (vcard::PostalAddress{QString(), u("千代田1-1"), QString(), QString(), u("100-0001"), QString()}));
    EXPECT_EQ(cards[0].folders, (QStringList{u("会社\\営業"), u("友人")}));
    EXPECT_EQ(cards[0].familyName, u("山田"));
    EXPECT_EQ(cards[1].linkedEmails, QStringList{u("taro@example.jp")});
    vcard::Card blank;  // blank markers only: nothing but the UID and an empty FN and N
    blank.uid = vcard::uidForAddress(3);
    EXPECT_EQ(cards[2], blank);
}

// Export then import into an empty data file gives back every address, reading and folder set
// exactly, the linked e-mail addresses of detail records making no extra addresses.
TEST(VCardExchange, ExportThenImportGivesEveryAddressBack) {
    TempDataDir from;
    auto db = from.createDb();
    const auto first =
        insertAddress(*db, u("山田 太郎"), u("taro@example.jp"), u("やまだ たろう"), u("会社\\営業/友人/"));
    const auto second = insertAddress(*db, u("山田 太郎"), u("t@docomo.example"), u("やまだ "), u("A,B;C/ /"));
    db->execute(u("INSERT INTO 名簿 (姓,携帯電話,メール,携帯メール) VALUES('山田','090',?,?)"),
                {QString::number(first), QString::number(second)});
    insertAddress(*db, QString(), u("noname@example.jp"), u(" よみ"), u("会社\\営業/会社\\営業/"));
    insertAddress(*db, u("Line\nbreak, \"quoted\"; \\"), QString(), u("a  b"));
    insertAddress(*db, u("José 𠮷野家"), u("jose@example.jp"), QString(), u("x/y/z/w/v/u/t/s/r/q/"));
    for (const vcard::Version version : {vcard::Version::V40, vcard::Version::V30}) {
        const QString path = from.file(u("all.vcf"));
        const transfer::ExportResult result = transfer::exportVCards(*db, path, version);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        EXPECT_EQ(result.lines, 5);
        TempDataDir to;
        auto copy = to.createDb();
        importAll(*copy, transfer::vcardRowsOf(fileBytes(path)), true);
        // A card without a name takes its address as the name.
        QStringList expected = queryRows(*db, QString::fromUtf8(kAddressRows));
        expected[2].replace(u(" |noname"), u("noname@example.jp|noname"));
        EXPECT_EQ(queryRows(*copy, QString::fromUtf8(kAddressRows)), expected);
    }
}

TEST(VCardExport, VcfExtension) {
    EXPECT_EQ(transfer::withVcfExtension(u("/a/list")), u("/a/list.vcf"));
    EXPECT_EQ(transfer::withVcfExtension(u("/a/list.VCF")), u("/a/list.VCF"));
    EXPECT_EQ(transfer::withVcfExtension(u("/a.vcf/list")), u("/a.vcf/list.vcf"));
}

}  // namespace
