#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/CsvData.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvText.h"

namespace {

using transfer::TextEncoding;
using namespace testing_support;

QByteArray asciiLines(int bytes) {
    QByteArray out;
    while (out.size() < bytes) out += "someone,someone@example.com,,\r\n";
    return out;
}

TEST(EncodingDetection, ChoosesTheEncodingUnderWhichTheTextReadsAsText) {
    const struct {
        const char* what;
        QByteArray bytes;
        TextEncoding expected;
    } cases[] = {
        {"a mark decides",
         "\xEF\xBB\xBF"
         "abc",
         TextEncoding::Utf8},
        {"a mark decides even before CP932 bytes", "\xEF\xBB\xBF\x8E\x52\x93\x63", TextEncoding::Utf8},
        {"ASCII only", "abc,def\r\n", TextEncoding::Utf8},
        {"kanji in CP932", "\x8E\x52\x93\x63,a", TextEncoding::Cp932},
        {"not valid UTF-8", "\xE5\xB1\xB1\x8E\x52", TextEncoding::Cp932},
        // Half-width katakana whose CP932 bytes are also valid UTF-8: a lone Cyrillic з reads as
        // no text, so CP932 wins; a lone Latin ŵ is as likely as ﾅｵ, and valid UTF-8 stays UTF-8.
        {"ﾐｷ in CP932", "Miki,\xD0\xB7,miki@x.jp\r\n", TextEncoding::Cp932},
        {"ŵ in UTF-8 (ﾅｵ in CP932)", "\xC5\xB5\r\n", TextEncoding::Utf8},
        // The 18 bytes of a UTF-8 file with ʤ (ﾊ､ in CP932), and a line of Thunderbird's with "…" (窶ｦ).
        {"ʤ in UTF-8", "a,b,c\n1,2,3\n4,5,\xCA\xA4", TextEncoding::Utf8},
        {"… in UTF-8", u("First Name,Notes\r\nTaro,see you…\r\n").toUtf8(), TextEncoding::Utf8},
        // UTF-16 is known by its mark alone.
        {"UTF-16 LE mark",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         TextEncoding::Utf16Le},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0a", 4), TextEncoding::Utf16Be},
        {"phone export", csvTestData("phone_halfwidth_kana_cp932.csv"), TextEncoding::Cp932},
        {"business cards", csvTestData("cards_cp932.csv"), TextEncoding::Cp932},
        {"Outlook", csvTestData("outlook_cp932.csv"), TextEncoding::Cp932},
        // Short UTF-8 Japanese, which CP932 can also read (as a kanji and a half-width katakana).
        {"山 in UTF-8", "\xE5\xB1\xB1,a", TextEncoding::Utf8},
        {"山田 in UTF-8", "\xE5\xB1\xB1\xE7\x94\xB0", TextEncoding::Utf8},
        {"ミキ in UTF-8", u("ミキ,m@x.jp").toUtf8(), TextEncoding::Utf8},
        // Accented Latin letters in UTF-8 read as half-width katakana inside a word in CP932.
        {"Müller in UTF-8", u("Anna Müller,anna@x.de").toUtf8(), TextEncoding::Utf8},
        {"José in UTF-8", u("José,ÉCOLE").toUtf8(), TextEncoding::Utf8},
        {"Cyrillic in UTF-8", u("Иван,ivan@x.ru").toUtf8(), TextEncoding::Utf8},
        {"Thunderbird", csvTestData("thunderbird_utf8.csv"), TextEncoding::Utf8},
        {"Google Contacts", csvTestData("google_utf8_bom.csv"), TextEncoding::Utf8},
        // The evidence lies far into the file, past any fixed-size head.
        {"ﾐｷ after 300 KB of ASCII", asciiLines(300 * 1024) + "Miki,\xD0\xB7,m@x.jp\r\n", TextEncoding::Cp932},
        {"UTF-8 after 300 KB of ASCII", asciiLines(300 * 1024) + u("山田,y@x.jp").toUtf8(), TextEncoding::Utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(transfer::detectEncoding(c.bytes), c.expected) << c.what;
}

TEST(EncodingDetection, TheSampleHoldsWholeLinesWithNonAsciiBytesOnly) {
    EXPECT_EQ(transfer::encodingSample("a,b\r\nc,\xD0\xB7,d\r\ne\n\xE5\xB1\xB1"),
              QByteArray("c,\xD0\xB7,d\n\xE5\xB1\xB1\n"));
    EXPECT_TRUE(transfer::encodingSample("abc\r\n").isEmpty());
    // Once the sample is large enough the rest of the file is not looked at.
    QByteArray many;
    for (int i = 0; i < 100; ++i) many += "\x8E\x52\x93\x63\r\n";
    EXPECT_EQ(transfer::encodingSample(many, 20), QByteArray("\x8E\x52\x93\x63\n").repeated(4));
}

TEST(EncodingDetection, APickedEncodingIsUsedAsItIs) {
    const QByteArray kana = csvTestData("phone_halfwidth_kana_cp932.csv");
    EXPECT_EQ(transfer::csvFileOf(kana).lines[1][1], u("ﾐｷ"));
    const transfer::CsvFile asUtf8 = transfer::csvFileOf(kana, transfer::EncodingChoice::Utf8);
    EXPECT_EQ(asUtf8.encoding, TextEncoding::Utf8);
    EXPECT_EQ(asUtf8.lines[1][1], u("з"));
    // The mark is taken off only when the file is read as UTF-8.
    const QByteArray marked =
        "\xEF\xBB\xBF"
        "a,b\r\n";
    EXPECT_EQ(transfer::csvFileOf(marked, transfer::EncodingChoice::Auto).lines[0][0], u("a"));
    const transfer::CsvFile asCp932 = transfer::csvFileOf(marked, transfer::EncodingChoice::Cp932);
    EXPECT_EQ(asCp932.encoding, TextEncoding::Cp932);
    EXPECT_NE(asCp932.lines[0][0], u("a"));
}

}  // namespace
