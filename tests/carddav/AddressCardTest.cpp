#include <gtest/gtest.h>

#include "carddav/AddressCard.h"

namespace {

using carddav::AddressData;
using carddav::readAddress;
using carddav::writeAddress;

QByteArray card(const char* lines) {
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + "END:VCARD\r\n";
}

// A card from elsewhere becomes one address whose folder set the program can hold.
TEST(AddressCard, ACardFromElsewhereBecomesOneAddress) {
    struct Case {
        const char* what;
        QByteArray vcard;
        AddressData expected;
    };
    const Case cases[] = {
        {"first e-mail address, reading, nested folder",
         card("FN:山田 太郎\r\nEMAIL:a@example.jp\r\nEMAIL:b@example.jp\r\n"
              "X-PHONETIC-LAST-NAME:やまだ\r\nX-PHONETIC-FIRST-NAME:たろう\r\n"
              "CATEGORIES:会社\\\\営業,家族\r\n"),
         {QStringLiteral("山田 太郎"), QStringLiteral("a@example.jp"), QStringLiteral("やまだ たろう"),
          QStringLiteral("会社\\営業/家族/")}},
        {"a slash would end the path in a folder set",
         card("FN:A\r\nCATEGORIES:a/b\r\n"),
         {QStringLiteral("A"), {}, {}, QStringLiteral("a／b/")}},
        {"at most ten folders",
         card("FN:B\r\nCATEGORIES:1,2,3,4,5,6,7,8,9,10,11,12\r\n"),
         {QStringLiteral("B"), {}, {}, QStringLiteral("1/2/3/4/5/6/7/8/9/10/")}},
        {"no name: the N parts",
         card("N:鈴木;花子;;;\r\nEMAIL:h@example.jp\r\n"),
         {QStringLiteral("鈴木 花子"), QStringLiteral("h@example.jp"), {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readAddress(c.vcard);
        ASSERT_TRUE(read);
        EXPECT_EQ(c.expected.name.toStdString(), read->data.name.toStdString());
        EXPECT_EQ(c.expected.address.toStdString(), read->data.address.toStdString());
        EXPECT_EQ(c.expected.reading.toStdString(), read->data.reading.toStdString());
        EXPECT_EQ(c.expected.folderSet.toStdString(), read->data.folderSet.toStdString());
    }
    EXPECT_FALSE(readAddress("not a vCard"));
}

// Written over the server's card, an address replaces what the program keeps and nothing else.
TEST(AddressCard, WrittenOverTheServersCardOnlyOurFieldsChange) {
    const QByteArray server = card(
        "UID:phone-1\r\nFN:Old\r\nN:Old;;;;\r\nSORT-STRING:おーるど\r\nitem1.EMAIL:old@example.jp\r\n"
        "EMAIL:second@example.jp\r\nTEL;TYPE=CELL:090-1111-2222\r\nNOTE:memo\r\nCATEGORIES:old\r\n");
    const AddressData ours{QStringLiteral("新しい 名前"), QStringLiteral("new@example.jp"), {}, QStringLiteral("新/")};
    const QByteArray merged = writeAddress(ours, QStringLiteral("phone-1"), server);
    const QString text = QString::fromUtf8(merged);
    EXPECT_TRUE(text.startsWith(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n"))) << text.toStdString();
    for (const char* kept : {"EMAIL:second@example.jp", "TEL;TYPE=CELL:090-1111-2222", "NOTE:memo", "UID:phone-1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept;
    for (const char* gone : {"Old", "おーるど", "old@example.jp", "CATEGORIES:old"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
    const auto back = readAddress(merged);
    ASSERT_TRUE(back);
    EXPECT_EQ(ours, back->data);
}

}  // namespace
