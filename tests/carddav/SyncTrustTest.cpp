// What a sync must never do, whatever is copied, restored, emptied or edited elsewhere: lose an
// address, double one, or rewrite what it did not change.

#include "book/DetailRecords.h"
#include "book/Trash.h"
#include "carddav/SyncFixture.h"

namespace {

using testing_support::DavServer;
using testing_support::insertAddress;
using testing_support::scalar;
using testing_support::SyncFixture;

class SyncTrustTest : public SyncFixture {
  protected:
    std::int64_t idOf(store::Database& db, const QString& address) {
        return scalar(db, QStringLiteral("SELECT ID FROM メール WHERE アドレス = ?"), {address}).toLongLong();
    }
    void rename(store::Database& db, const QString& address, const QString& name) {
        db.execute(QStringLiteral("UPDATE メール SET 名前 = ? WHERE アドレス = ?"), {name, address});
    }
    /// The one card on the server that holds text.
    QString cardHolding(const QString& text) {
        for (const QString& href : cards())
            if (const QString t = cardText(href); t.contains(text)) return t;
        return {};
    }
    static std::string sorted(QStringList rows) {
        rows.sort();
        return rows.join(u'\n').toStdString();
    }
};

// A data folder copied to a second machine: each adds a different address (both get the same
// row ID); after three syncs both addresses are on both sides and on the server, once each.
TEST_P(SyncTrustTest, ACopiedDataFolderLosesNothing) {
    insertAddress(*here, QStringLiteral("共通"), QStringLiteral("common@example.jp"));
    sync(*here);
    copyHereToThere();
    const auto a = insertAddress(*here, QStringLiteral("こちらの人"), QStringLiteral("a@example.jp"));
    const auto b = insertAddress(*there, QStringLiteral("あちらの人"), QStringLiteral("b@example.jp"));
    ASSERT_EQ(a, b);
    sync(*here);
    sync(*there);
    sync(*here);
    const std::string all =
        sorted({QStringLiteral("あちらの人|b@example.jp| | "), QStringLiteral("こちらの人|a@example.jp| | "),
                QStringLiteral("共通|common@example.jp| | ")});
    EXPECT_EQ(all, addresses(*here));
    EXPECT_EQ(all, addresses(*there));
    EXPECT_EQ(3, cards().size());
}

// A backup put back after later syncs: what was added, changed or kept since comes back, nothing
// twice, and what the backup holds of its own is not lost.
TEST_P(SyncTrustTest, ARestoredBackupLosesAndDoublesNothing) {
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    insertAddress(*here, QStringLiteral("二"), QStringLiteral("two@example.jp"));
    sync(*here);
    copyHereToThere();  // "there" is the backup, put aside
    rename(*here, QStringLiteral("one@example.jp"), QStringLiteral("一 改"));
    insertAddress(*here, QStringLiteral("三"), QStringLiteral("three@example.jp"));
    sync(*here);
    // The backup is put back in place of the data file; it gets an address of its own first.
    insertAddress(*there, QStringLiteral("四"), QStringLiteral("four@example.jp"));
    sync(*there);
    sync(*here);
    const std::string all =
        sorted({QStringLiteral("一 改|one@example.jp| | "), QStringLiteral("二|two@example.jp| | "),
                QStringLiteral("三|three@example.jp| | "), QStringLiteral("四|four@example.jp| | ")});
    EXPECT_EQ(all, addresses(*there));
    EXPECT_EQ(all, addresses(*here));
    EXPECT_EQ(4, cards().size());
}

// A copy whose sync state claims a server state it never saw (its token is already past a change
// made on the server) finds itself to be a copy and re-checks every pairing by content.
TEST_P(SyncTrustTest, ACopyRechecksEveryPairingByContent) {
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    insertAddress(*here, QStringLiteral("二"), QStringLiteral("two@example.jp"));
    sync(*here);
    copyHereToThere();
    const QString href = cards().value(0);
    QByteArray text = cardText(href).toUtf8();
    const bool first = text.contains("one@example.jp");
    text.replace(first ? "FN:一" : "FN:二", first ? "FN:一 別" : "FN:二 別");
    ASSERT_EQ(
        2, server.curl(QStringLiteral("PUT"), href, text, {QStringLiteral("Content-Type: text/vcard")}).status / 100);
    there->execute(QStringLiteral("UPDATE 同期情報 SET 値 = ? WHERE コード = 'トークン'"),
                   {server.syncToken(QStringLiteral("book"))});
    const carddav::SyncOutcome outcome = sync(*there);
    EXPECT_TRUE(outcome.totals.rechecked);
    EXPECT_EQ(1, outcome.totals.received);
    EXPECT_EQ(0, outcome.totals.sent);
    EXPECT_TRUE(QString::fromStdString(addresses(*there)).contains(QStringLiteral(" 別|"))) << addresses(*there);
    EXPECT_EQ(2, addressCount(*there));
    EXPECT_FALSE(sync(*there).totals.rechecked);  // once: the state now belongs to this file
}

// The second machine's first sync pairs the addresses that both hold (after folding width, case
// and kana) and sends only what the server lacks.
TEST_P(SyncTrustTest, ASecondMachinesFirstSyncDoublesNothing) {
    for (int i = 0; i < 5; ++i)
        insertAddress(*here, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i),
                      QStringLiteral("ヒト"), QStringLiteral("友人/"));
    sync(*here);
    for (int i = 0; i < 4; ++i)
        insertAddress(*there, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i),
                      QStringLiteral("ひと"), QStringLiteral("友人/"));
    insertAddress(*there, QStringLiteral("人　４"), QStringLiteral("P4@EXAMPLE.JP"), QStringLiteral("ﾋﾄ"),
                  QStringLiteral("友人/"));
    insertAddress(*there, QStringLiteral("新顔"), QStringLiteral("new@example.jp"));
    const carddav::SyncOutcome first = sync(*there);
    EXPECT_EQ(1, first.totals.sent);
    EXPECT_EQ(0, first.totals.received);
    EXPECT_EQ(5, first.totals.paired);
    EXPECT_EQ(6, addressCount(*there));
    EXPECT_EQ(6, cards().size());
    sync(*here);
    EXPECT_EQ(6, addressCount(*here));
}

// An emptied collection: the sync asks with the count before it deletes anything here; いいえ
// keeps every address and puts them up again; はい moves them to the trash, from where they can
// come back.
TEST_P(SyncTrustTest, AnEmptiedCollectionAsksFirst) {
    for (int i = 0; i < 12; ++i)
        insertAddress(*here, QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
    sync(*here);
    const auto emptyServer = [&] {
        for (const QString& href : cards()) ASSERT_EQ(2, server.curl(QStringLiteral("DELETE"), href).status / 100);
    };
    emptyServer();
    QStringList asked;
    const carddav::SyncOutcome kept = syncAnswering(*here, false, asked);
    EXPECT_EQ(QStringList{QStringLiteral("サーバー側で 12 件のアドレスが削除されています。こちらでも削除しますか。")},
              asked);
    EXPECT_EQ(0, kept.totals.deletedHere);
    EXPECT_EQ(12, addressCount(*here));
    sync(*here);
    EXPECT_EQ(12, cards().size());

    // Nobody to ask (the start-up and the exit sync): nothing deleted, the result says so.
    emptyServer();
    const carddav::SyncOutcome unasked = sync(*here);
    EXPECT_EQ(12, addressCount(*here));
    EXPECT_TRUE(unasked.message.contains(QStringLiteral("サーバー側で 12 件のアドレスが削除されています")))
        << unasked.message.toStdString();

    asked.clear();
    const carddav::SyncOutcome deleted = syncAnswering(*here, true, asked);
    EXPECT_EQ(1, asked.size());
    EXPECT_EQ(12, deleted.totals.deletedHere);
    EXPECT_EQ(0, addressCount(*here));
    EXPECT_EQ(12, book::trashCount(*here));
    QStringList trashed;
    for (const store::Row& row : book::trashedAddresses(*here)) trashed << row[2].toText();
    trashed.sort();
    EXPECT_EQ(QStringLiteral("p0@example.jp"), trashed.first());
}

// Every address deleted here from outside the program: the server's cards are not deleted without
// asking; いいえ brings them back here.
TEST_P(SyncTrustTest, ADeletionOfMostAddressesHereAsksBeforeTheServerLosesThem) {
    for (int i = 0; i < 12; ++i)
        insertAddress(*here, QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
    sync(*here);
    here->execute(QStringLiteral("DELETE FROM メール"));
    const carddav::SyncOutcome unasked = sync(*here);
    EXPECT_EQ(12, cards().size());
    EXPECT_EQ(0, unasked.totals.deletedThere);
    QStringList asked;
    syncAnswering(*here, false, asked);
    EXPECT_EQ(QStringList{QStringLiteral("こちらで 12 件のアドレスが削除されています。サーバーでも削除しますか。")},
              asked);
    EXPECT_EQ(12, addressCount(*here));
    EXPECT_EQ(12, cards().size());
}

// A card deleted on the server after we put it there is deleted here too, on both servers (the
// token is taken after our own upload).
TEST_P(SyncTrustTest, ADeletionAfterOurOwnUploadIsSeen) {
    insertAddress(*here, QStringLiteral("消える人"), QStringLiteral("gone@example.jp"));
    insertAddress(*here, QStringLiteral("残る人"), QStringLiteral("stays@example.jp"));
    sync(*here);
    const QStringList hrefs = cards();
    ASSERT_EQ(2, hrefs.size());
    for (const QString& href : hrefs) {
        if (cardText(href).contains(QStringLiteral("gone@example.jp"))) {
            ASSERT_EQ(2, server.curl(QStringLiteral("DELETE"), href).status / 100);
        }
    }
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(1, outcome.totals.deletedHere);
    EXPECT_EQ(std::string("残る人|stays@example.jp| | "), addresses(*here));
}

// A phone's edit of a line we do not keep and a rename here: no conflict, both kept.
TEST_P(SyncTrustTest, AnEditOfALineWeDoNotKeepIsNoConflict) {
    insertAddress(*here, QStringLiteral("電話の人"), QStringLiteral("tel@example.jp"));
    sync(*here);
    const QString href = cards().value(0);
    QByteArray text = cardText(href).toUtf8();
    text.replace("END:VCARD", "TEL;TYPE=CELL:090-0000-1111\r\nEND:VCARD");
    ASSERT_EQ(
        2, server.curl(QStringLiteral("PUT"), href, text, {QStringLiteral("Content-Type: text/vcard")}).status / 100);
    rename(*here, QStringLiteral("tel@example.jp"), QStringLiteral("電話の人 改"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(0, outcome.totals.conflicts);
    EXPECT_EQ(std::string("電話の人 改|tel@example.jp| | "), addresses(*here));
    const QString stored = cardText(href);
    EXPECT_TRUE(stored.contains(QStringLiteral("FN:電話の人 改"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("TEL;TYPE=CELL:090-0000-1111"))) << stored.toStdString();
    EXPECT_EQ(1, cards().size());
}

// A name-only edit writes back what it did not change exactly as the server had it: categories
// beyond ten and with "/", N as the server split it, the e-mail line with its group and type.
TEST_P(SyncTrustTest, ANameEditKeepsTheServersOtherLinesExactly) {
    const QByteArray categories = "CATEGORIES:営業/東京,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12";
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:apple-1\r\nFN:Ito Hiroshi\r\nN:Ito;Hiroshi;;;\r\n"
        "item1.EMAIL;TYPE=INTERNET,pref:ito@example.jp\r\nitem1.X-ABLabel:仕事\r\n" +
        categories + "\r\nEND:VCARD\r\n";
    ASSERT_EQ(2, putCard(QStringLiteral("apple-1.vcf"), card) / 100);
    sync(*here);
    EXPECT_EQ(std::string("Ito Hiroshi|ito@example.jp| |営業／東京/c2/c3/c4/c5/c6/c7/c8/c9/c10/"), addresses(*here));
    const QString email = QStringLiteral("item1.EMAIL;TYPE=INTERNET,pref:ito@example.jp");
    // Only the reading changes here: FN and N are ours again, the rest stays the server's.
    here->execute(QStringLiteral("UPDATE メール SET ふりがな = 'いとう ひろし'"));
    sync(*here);
    const QString stored = cardText(DavServer::bookPath(QStringLiteral("book")) + QStringLiteral("apple-1.vcf"));
    EXPECT_TRUE(stored.contains(QString::fromUtf8(categories))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(email)) << stored.toStdString();
    // Radicale writes the property name in capitals.
    EXPECT_TRUE(stored.contains(QStringLiteral("item1.X-ABLabel:仕事"), Qt::CaseInsensitive)) << stored.toStdString();
    EXPECT_EQ(1, stored.count(QStringLiteral("EMAIL")));
    // A changed folder set rewrites CATEGORIES.
    here->execute(QStringLiteral("UPDATE メール SET キー = '家族/'"));
    sync(*here);
    const QString refiled = cardText(DavServer::bookPath(QStringLiteral("book")) + QStringLiteral("apple-1.vcf"));
    EXPECT_TRUE(refiled.contains(QStringLiteral("CATEGORIES:家族"))) << refiled.toStdString();
    EXPECT_FALSE(refiled.contains(QStringLiteral("c12")));
}

// Deleting an address whose card holds more (a phone, another e-mail address) deletes only that
// e-mail address from the card; the card stays and does not come back here.
TEST_P(SyncTrustTest, DeletingAnAddressKeepsTheRestOfItsCard) {
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:full-1\r\nFN:多い人\r\nN:多い人;;;;\r\nEMAIL:main@example.jp\r\n"
        "EMAIL:second@example.jp\r\nTEL;TYPE=CELL:090-1111-2222\r\nEND:VCARD\r\n";
    ASSERT_EQ(2, putCard(QStringLiteral("full-1.vcf"), card) / 100);
    insertAddress(*here, QStringLiteral("少ない人"), QStringLiteral("only@example.jp"));
    sync(*here);
    ASSERT_EQ(2, cards().size());
    here->execute(QStringLiteral("DELETE FROM メール"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(2, outcome.totals.deletedThere);
    ASSERT_EQ(1, cards().size());
    const QString stays = cardText(cards().first());
    EXPECT_FALSE(stays.contains(QStringLiteral("main@example.jp"))) << stays.toStdString();
    EXPECT_TRUE(stays.contains(QStringLiteral("second@example.jp"))) << stays.toStdString();
    EXPECT_TRUE(stays.contains(QStringLiteral("090-1111-2222"))) << stays.toStdString();
    const carddav::SyncOutcome after = sync(*here);
    EXPECT_EQ(0, after.totals.received);
    EXPECT_EQ(0, addressCount(*here));
    // Changed elsewhere later, it still stays there alone.
    QByteArray changed = stays.toUtf8();
    changed.replace("090-1111-2222", "090-3333-4444");
    ASSERT_EQ(2,
              server.curl(QStringLiteral("PUT"), cards().first(), changed, {QStringLiteral("Content-Type: text/vcard")})
                      .status /
                  100);
    EXPECT_EQ(0, sync(*here).totals.received);
    EXPECT_EQ(0, addressCount(*here));
}

// Apple's group cards file their members into folders, as a file import does, and are no
// address themselves.
TEST_P(SyncTrustTest, GroupCardsBecomeFolders) {
    ASSERT_EQ(2, putCard(QStringLiteral("g1.vcf"),
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:g1\r\nFN:取引先\r\nN:取引先;;;;\r\n"
                         "X-ADDRESSBOOKSERVER-KIND:group\r\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:m1\r\nEND:VCARD\r\n") /
                     100);
    ASSERT_EQ(2, putCard(QStringLiteral("m1.vcf"),
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:m1\r\nFN:会員\r\nN:会員;;;;\r\n"
                         "EMAIL:m1@example.jp\r\nEND:VCARD\r\n") /
                     100);
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(1, outcome.totals.received);
    EXPECT_FALSE(outcome.message.contains(QStringLiteral("読めなかった"))) << outcome.message.toStdString();
    EXPECT_EQ(std::string("会員|m1@example.jp| |取引先/"), addresses(*here));
    EXPECT_EQ(0, sync(*here).totals.received);
}

// An address book whose name is not ASCII: its cards are inside it, however the server encodes it.
TEST_P(SyncTrustTest, ABookWithAJapaneseNameSyncs) {
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("仕事")));
    if (GetParam() == testing_support::ServerKind::Xandikos) {
        // Xandikos makes such a book only inside its home of address books.
        server.curl(QStringLiteral("MKCOL"), QStringLiteral("/alice/contacts/"));
        encoded.prepend(QStringLiteral("contacts/"));
    }
    bookUrl = server.createAddressBook(encoded);
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    EXPECT_EQ(1, sync(*here).totals.sent);
    sync(*there);
    const carddav::SyncOutcome outcome = sync(*there);
    EXPECT_FALSE(outcome.message.contains(QStringLiteral("無視"))) << outcome.message.toStdString();
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(1, server.cardHrefs(encoded).size());
}

// An address linked to a detail record goes up with N from the record's 姓 and 名.
TEST_P(SyncTrustTest, ALinkedDetailRecordGivesN) {
    const auto id = insertAddress(*here, QStringLiteral("Hiroshi Ito"), QStringLiteral("ito@example.jp"));
    book::DetailFields fields;
    fields[0] = QStringLiteral("伊藤");
    fields[1] = QStringLiteral("博");
    book::setAddressLink(*here, QString::number(id), book::insertRosterRecord(*here, fields));
    sync(*here);
    const QString stored = cardHolding(QStringLiteral("ito@example.jp"));
    EXPECT_TRUE(stored.contains(QStringLiteral("N:伊藤;博;"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("FN:Hiroshi Ito"))) << stored.toStdString();
}

PELLUND_ON_BOTH_SERVERS(SyncTrustTest);

}  // namespace
