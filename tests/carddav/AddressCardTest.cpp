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
        {"no name and no N: the organisation",
         card("N:;;;;\r\nORG:株式会社テスト;営業部\r\nEMAIL:info@example.jp\r\n"),
         {QStringLiteral("株式会社テスト"), QStringLiteral("info@example.jp"), {}, {}}},
        {"the preferred e-mail address (4.0 PREF=1)",
         card("FN:P\r\nEMAIL:first@example.jp\r\nEMAIL;PREF=1:pref@example.jp\r\n"),
         {QStringLiteral("P"), QStringLiteral("pref@example.jp"), {}, {}}},
        {"the preferred e-mail address (3.0 TYPE=pref)",
         card("FN:P\r\nEMAIL;TYPE=INTERNET:first@example.jp\r\nitem2.EMAIL;TYPE=INTERNET,pref:pref@example.jp\r\n"),
         {QStringLiteral("P"), QStringLiteral("pref@example.jp"), {}, {}}},
        {"the Japanese form among ALTID forms, whichever comes first",
         card("FN;ALTID=1;LANGUAGE=ja:伊藤 博\r\nFN;ALTID=1;LANGUAGE=en:Hiroshi Ito\r\n"),
         {QStringLiteral("伊藤 博"), {}, {}, {}}},
        {"the Japanese form among ALTID forms, second",
         card("FN;ALTID=1;LANGUAGE=en:Hiroshi Ito\r\nFN;ALTID=1;LANGUAGE=ja:伊藤 博\r\n"),
         {QStringLiteral("伊藤 博"), {}, {}, {}}},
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

// Over the server's card, the address replaces the e-mail line the card prefers, and a field that
// did not change keeps the server's own lines: N as the server split it, categories beyond ten.
TEST(AddressCard, WrittenOverTheServersCardUnchangedFieldsKeepTheirLines) {
    const QByteArray server = card(
        "UID:u\r\nFN:Hiroshi Ito\r\nN:Ito;Hiroshi;;;\r\nEMAIL:other@example.jp\r\n"
        "item1.EMAIL;TYPE=INTERNET,pref:ito@example.jp\r\nitem1.X-ABLabel:仕事\r\nCATEGORIES:a/"
        "b,2,3,4,5,6,7,8,9,10,11\r\n");
    const auto theirs = readAddress(server);
    ASSERT_TRUE(theirs);
    AddressData moved = theirs->data;
    moved.address = QStringLiteral("new@example.jp");
    const QString text = QString::fromUtf8(writeAddress(moved, QStringLiteral("u"), server));
    EXPECT_TRUE(text.contains(QStringLiteral("N:Ito;Hiroshi;;;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CATEGORIES:a/b,2,3,4,5,6,7,8,9,10,11"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EMAIL:other@example.jp"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ito@example.jp"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("new@example.jp"))) << text.toStdString();
    const auto back = readAddress(text.toUtf8());
    ASSERT_TRUE(back);
    EXPECT_EQ(moved, back->data);
}

// A card that calls two e-mail lines preferred: the address written over it is the one it
// prefers afterwards, in 4.0 and in 3.0, and the other line stays.
TEST(AddressCard, AnAddressWrittenOverACardWithTwoPreferredLinesIsTheOneReadBack) {
    const QByteArray cards[] = {
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEMAIL;PREF=1:one@example.jp\r\nEMAIL;PREF=1:two@example.jp\r\n"
        "END:VCARD\r\n",
        card("FN:A\r\nitem1.EMAIL;TYPE=INTERNET,pref:one@example.jp\r\nitem2.EMAIL;TYPE=pref:two@example.jp\r\n")};
    for (const QByteArray& server : cards) {
        const auto theirs = readAddress(server);
        ASSERT_TRUE(theirs);
        AddressData moved = theirs->data;
        moved.address = QStringLiteral("new@example.jp");
        const QByteArray written = writeAddress(moved, QStringLiteral("u"), server);
        EXPECT_TRUE(written.contains("two@example.jp")) << written.toStdString();
        const auto back = readAddress(written);
        ASSERT_TRUE(back);
        EXPECT_EQ(moved, back->data) << written.toStdString();
    }
}

// What deleting the address leaves of a card: the rest when it holds more, nothing when not.
TEST(AddressCard, DeletingTheAddressLeavesWhatElseTheCardHolds) {
    EXPECT_FALSE(carddav::withoutAddress(card("UID:u\r\nFN:A\r\nN:A;;;;\r\nEMAIL:a@example.jp\r\nCATEGORIES:x\r\n")));
    const auto rest = carddav::withoutAddress(
        card("UID:u\r\nFN:A\r\nEMAIL:a@example.jp\r\nEMAIL;PREF=1:p@example.jp\r\nTEL:03-0000-0000\r\n"));
    ASSERT_TRUE(rest);
    EXPECT_FALSE(rest->contains("p@example.jp"));
    EXPECT_TRUE(rest->contains("EMAIL:a@example.jp"));
    EXPECT_TRUE(rest->contains("TEL:03-0000-0000"));
}

// A group card is no address; its members get its name as a last folder.
TEST(AddressCard, GroupCardsFileTheirMembers) {
    EXPECT_FALSE(readAddress(card("KIND:group\r\nFN:G\r\n")));
    const auto group = carddav::readGroup(
        card("X-ADDRESSBOOKSERVER-KIND:group\r\nFN:取引先/大阪\r\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:m1\r\n"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(carddav::readGroup(card("FN:A\r\n")));
    auto member = readAddress(card("UID:m1\r\nFN:M\r\nCATEGORIES:友人\r\n"));
    ASSERT_TRUE(member);
    carddav::fileIntoGroups(*member, {*group});
    EXPECT_EQ(QStringLiteral("友人/取引先／大阪/"), member->data.folderSet);
    carddav::fileIntoGroups(*member, {*group});  // once only
    EXPECT_EQ(QStringLiteral("友人/取引先／大阪/"), member->data.folderSet);
}

// N comes from the linked detail record's 姓 and 名 when there is one, else from the server's card
// while the name is unchanged, else from the name split at its first space.
TEST(AddressCard, NIsWrittenFromTheDetailRecordThenTheServerThenTheName) {
    const AddressData data{QStringLiteral("Hiroshi Ito"), QStringLiteral("ito@example.jp"), {}, {}};
    const carddav::NameParts detail{QStringLiteral("伊藤"), QStringLiteral("博")};
    const QByteArray server = card("UID:u\r\nFN:Hiroshi Ito\r\nN:Ito;Hiroshi;;;\r\nEMAIL:ito@example.jp\r\nTEL:1\r\n");
    const QString fromDetail = QString::fromUtf8(writeAddress(data, QStringLiteral("u"), server, detail));
    EXPECT_TRUE(fromDetail.contains(QStringLiteral("\r\nN:伊藤;博;;;"))) << fromDetail.toStdString();
    EXPECT_FALSE(fromDetail.contains(QStringLiteral("N:Ito;Hiroshi"))) << fromDetail.toStdString();
    EXPECT_EQ(1, fromDetail.count(QStringLiteral("FN:")));
    const QString kept = QString::fromUtf8(writeAddress(data, QStringLiteral("u"), server));
    EXPECT_TRUE(kept.contains(QStringLiteral("N:Ito;Hiroshi;;;"))) << kept.toStdString();
    const QString split = QString::fromUtf8(writeAddress(data, QStringLiteral("u")));
    EXPECT_TRUE(split.contains(QStringLiteral("N:Hiroshi;Ito;;;"))) << split.toStdString();
    const QString newWithDetail = QString::fromUtf8(writeAddress(data, QStringLiteral("u"), {}, detail));
    EXPECT_TRUE(newWithDetail.contains(QStringLiteral("N:伊藤;博;;;"))) << newWithDetail.toStdString();
}

}  // namespace
