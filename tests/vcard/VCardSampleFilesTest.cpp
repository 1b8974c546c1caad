// Files in the layouts that Google Contacts, Apple's Contacts, Thunderbird and a Japanese feature
// phone write, read card by card.
#include <gtest/gtest.h>

#include <QFile>

#include "support/Text.h"
#include "vcard/Reader.h"

namespace {

using testing_support::u;
using vcard::Card;

// Hands the raw bytes to readCards, so decoding is left to the reader under the charset given;
// UTF-8 applies unless the caller names another. A failed open is recorded by EXPECT_TRUE, which
// does not leave the function: readAll then yields no bytes, and the caller's ASSERT_EQ on the
// card count ends the test before cards[0] is touched.
std::vector<Card> readSample(const char* name, vcard::Charset charset = vcard::Charset::Utf8) {
    QFile f(QStringLiteral(PELLUND_VCARD_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return vcard::readCards(f.readAll(), charset);
}

TEST(VCardSampleFiles, GoogleContacts) {
    const std::vector<Card> cards = readSample("google.vcf");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(vcard::nameOf(cards[0]), u("山田 太郎"));
    EXPECT_EQ(cards[0].reading, u("やまだ たろう"));
    EXPECT_EQ(cards[0].emails, (QStringList{u("taro@example.com"), u("t.yamada@example.co.jp")}));
    // The comma in テニス,ゴルフ belongs to a single folder name; a reader that split there would return
    // four folders instead of three.
    EXPECT_EQ(cards[0].folders, (QStringList{u("myContacts"), u("友人"), u("テニス,ゴルフ")}));
    // QString compares null and empty as equal, so either result passes for a card without a
    // reading.
    EXPECT_EQ(cards[1].reading, QString());
    EXPECT_EQ(cards[1].emails, QStringList{u("john.smith@example.org")});
}

TEST(VCardSampleFiles, AppleContactsWithGroupCard) {
    const std::vector<Card> cards = readSample("apple.vcf");
    ASSERT_EQ(cards.size(), 2u);  // the group card is no address
    EXPECT_EQ(vcard::nameOf(cards[0]), u("佐藤 花子"));
    EXPECT_EQ(cards[0].reading, u("さとう はなこ"));
    EXPECT_EQ(cards[0].emails, (QStringList{u("hanako@example.jp"), u("hanako.sato@icloud.example")}));
    EXPECT_EQ(cards[0].folders, QStringList{u("家族")});
    ASSERT_EQ(cards[0].addresses.size(), 1);
    EXPECT_EQ(cards[0].addresses[0].region, u("東京都"));
    EXPECT_EQ(cards[0].addresses[0].postalCode, u("100-0005"));
    EXPECT_EQ(vcard::nameOf(cards[1]), QString());  // a company card: FN and N empty
    EXPECT_TRUE(cards[1].folders.isEmpty());
}

TEST(VCardSampleFiles, Thunderbird) {
    const std::vector<Card> cards = readSample("thunderbird.vcf");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].version, vcard::Version::V40);
    EXPECT_EQ(cards[0].reading, u("すずき いちろう"));
    EXPECT_EQ(cards[0].emails, (QStringList{u("ichiro@example.net"), u("ichiro.suzuki@example.org")}));
    // The doubled backslash is C++ escaping: the one folder expected holds a single backslash
    // between its two words.
    EXPECT_EQ(cards[0].folders, QStringList{u("仕事\\取引先")});
    ASSERT_EQ(cards[0].phones.size(), 2);
    EXPECT_EQ(cards[0].phones[0], (vcard::Phone{vcard::Phone::Kind::Cell, u("080-2222-3333")}));
}

TEST(VCardSampleFiles, FeaturePhoneShiftJis21) {
    const std::vector<Card> cards = readSample("phone_sjis_21.vcf", vcard::Charset::Cp932);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].version, vcard::Version::V21);
    EXPECT_EQ(vcard::nameOf(cards[0]), u("高橋 健"));
    // Half-width katakana must come through as they stand; a reader that widened them would fail
    // here, as would one that changed the full-width digits in the street below.
    EXPECT_EQ(cards[0].reading, u("ﾀｶﾊｼ ｹﾝ"));
    EXPECT_EQ(cards[0].emails, QStringList{u("ken@docomo.example")});
    EXPECT_EQ(vcard::nameOf(cards[1]), u("伊藤 順子"));
    EXPECT_EQ(cards[1].reading, u("ｲﾄｳ ｼﾞｭﾝｺ"));
    EXPECT_EQ(cards[1].emails, (QStringList{u("junko@ezweb.example"), u("junko@example.jp")}));
    ASSERT_EQ(cards[1].addresses.size(), 1);
    EXPECT_EQ(cards[1].addresses[0].street, u("江東区亀戸１－２"));
    EXPECT_EQ(cards[1].addresses[0].country, u("日本"));  // after a soft line break
}

}  // namespace
