// Writing cards: the lines as other programs expect them, folding at 75 octets, and reading back
// what was written.
#include <gtest/gtest.h>

#include "support/Text.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace {

using testing_support::u;
using vcard::Card;
using vcard::Version;

// Fills the card with values that exercise the writer: a folder with a backslash, one with both a
// comma and a semicolon, three kinds of phone, and an address with gaps. The version is left at
// its default, so a test that compares the card after reading has to set it.
Card fullCard() {
    Card c;
    c.uid = vcard::uidForAddress(7);
    c.formattedName = u("山田 太郎");
    c.familyName = u("山田");
    c.givenName = u("太郎");
    c.reading = u("やまだ たろう");
    c.emails = {u("taro@example.jp")};
    c.linkedEmails = {u("taro.mobile@example.jp")};
    c.folders = {u("会社\\営業"), u("A,B;C")};
    c.phones = {{vcard::Phone::Kind::Cell, u("090-1111-2222")},
                {vcard::Phone::Kind::Voice, u("03-1111-2222")},
                {vcard::Phone::Kind::Fax, u("03-1111-3333")}};
    c.addresses = {{u("ビル3F"), u("千代田1-1"), QString(), QString(), u("100-0001"), QString()}};
    return c;
}

TEST(VCardWriter, Version4Lines) {
    const QString text = QString::fromUtf8(vcard::writeCard(fullCard()));
    // The whole text is compared, so the order of the lines counts as well. The reading is split
    // at its space into the two SORT-AS parts and the two phonetic lines. Backslashes are doubled
    // once more by C++, so the folder A,B;C stands in the file as A\,B\;C. ADR has seven
    // components against the six fields of the address: an empty one goes in front.
    EXPECT_EQ(text, u("BEGIN:VCARD\r\n"
                      "VERSION:4.0\r\n"
                      "UID:") +
                        vcard::uidForAddress(7) +
                        u("\r\n"
                          "FN:山田 太郎\r\n"
                          "N;SORT-AS=\"やまだ,たろう\":山田;太郎;;;\r\n"
                          "X-PHONETIC-LAST-NAME:やまだ\r\n"
                          "X-PHONETIC-FIRST-NAME:たろう\r\n"
                          "EMAIL:taro@example.jp\r\n"
                          "EMAIL;X-PELLUND-LINKED=TRUE:taro.mobile@example.jp\r\n"
                          "TEL;VALUE=text;TYPE=cell:090-1111-2222\r\n"
                          "TEL;VALUE=text;TYPE=voice:03-1111-2222\r\n"
                          "TEL;VALUE=text;TYPE=fax:03-1111-3333\r\n"
                          "ADR:;ビル3F;千代田1-1;;;100-0001;\r\n"
                          "CATEGORIES:会社\\\\営業,A\\,B\\;C\r\n"
                          "END:VCARD\r\n"));
}

TEST(VCardWriter, Version3UsesSortStringAndInternetType) {
    Card c;
    c.formattedName = u("やまだ");
    c.reading = u("やまだ");
    c.emails = {u("a@x")};
    const QString text = QString::fromUtf8(vcard::writeCard(c, Version::V30));
    EXPECT_TRUE(text.contains(u("\r\nVERSION:3.0\r\n")));
    // N is written even when both name parts are empty, with just its four separators, whereas
    // empty UID and CATEGORIES lines are left out altogether.
    EXPECT_TRUE(text.contains(u("\r\nN:;;;;\r\n")));
    // One search string across three lines also fixes their order. A reading without a space goes
    // wholly into the last-name line.
    EXPECT_TRUE(
        text.contains(u("\r\nSORT-STRING:やまだ\r\nX-PHONETIC-LAST-NAME:やまだ\r\nEMAIL;TYPE=INTERNET:a@x\r\n")));
    EXPECT_FALSE(text.contains(u("X-PHONETIC-FIRST-NAME")));
    EXPECT_FALSE(text.contains(u("UID")));
    EXPECT_FALSE(text.contains(u("CATEGORIES")));
}

TEST(VCardWriter, FoldsAt75OctetsNeverInsideACharacter) {
    Card c;
    // The value takes 100 + 60 × 3 = 280 octets. With a first line filled to 75, the second holds
    // a space, the remaining 28 letters and 15 three-octet characters, 74 in all; a cut at exactly
    // 75 would fall inside the next character.
    c.formattedName = QString(100, QChar(u'a')) + QString(60, QChar(u'あ'));
    const QByteArray bytes = vcard::writeCard(c);
    for (const QByteArray& line : bytes.split('\n')) {
        // Splitting at the line feed leaves the carriage return behind, and it does not count
        // towards the 75 octets.
        const QByteArray physical = line.endsWith('\r') ? line.chopped(1) : line;
        EXPECT_LE(physical.size(), 75);
        // Half a character decodes to the replacement character, which encodes to other bytes, so
        // a line cut in the wrong place does not survive the round trip.
        EXPECT_TRUE(QString::fromUtf8(physical).toUtf8() == physical) << physical.toStdString();
    }
    EXPECT_EQ(vcard::readCards(bytes).front().formattedName, c.formattedName);
}

// Readings with spaces where a split at the first space could lose them.
TEST(VCardWriter, ReadsBackWhatItWrote) {
    for (const Version version : {Version::V40, Version::V30}) {
        for (const char* reading :
             {"やまだ たろう", "やまだ", "やまだ ", " たろう", "  ", "a  b c", "やまだ　たろう"}) {
            Card c = fullCard();
            c.reading = u(reading);
            // A raw line break would end the property early, and the other three characters have a
            // meaning of their own in vCard, so each has to be escaped on writing and restored on
            // reading.
            c.formattedName = u("line\nbreak, comma; semicolon \\ backslash");
            const std::vector<Card> back = vcard::readCards(vcard::writeCard(c, version));
            ASSERT_EQ(back.size(), 1u);
            Card expected = c;
            // The reader takes the version from the file, while the card built here never had it
            // set; the whole-card comparison needs both to agree.
            expected.version = version;
            EXPECT_EQ(back.front(), expected) << reading;
        }
    }
}

TEST(VCardWriter, UidIsStablePerAddress) {
    EXPECT_EQ(vcard::uidForAddress(42), vcard::uidForAddress(42));
    EXPECT_NE(vcard::uidForAddress(42), vcard::uidForAddress(43));
    EXPECT_TRUE(vcard::uidForAddress(42).startsWith(u("urn:uuid:")));
}

}  // namespace
