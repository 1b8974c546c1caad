#include "carddav/SyncFixture.h"
#include "store/Blank.h"

namespace {

using testing_support::DavServer;
using testing_support::insertAddress;
using testing_support::scalar;
using testing_support::SyncFixture;

class SyncTest : public SyncFixture {};

void rename(store::Database& db, std::int64_t id, const QString& name) {
    db.execute(QStringLiteral("UPDATE メール SET 名前 = ? WHERE ID = ?"), {name, id});
}
void refile(store::Database& db, std::int64_t id, const QString& folderSet) {
    db.execute(QStringLiteral("UPDATE メール SET キー = ? WHERE ID = ?"), {folderSet, id});
}
void remove(store::Database& db, std::int64_t id) {
    db.execute(QStringLiteral("DELETE FROM メール WHERE ID = ?"), {id});
}
std::int64_t idOf(store::Database& db, const QString& address) {
    return scalar(db, QStringLiteral("SELECT ID FROM メール WHERE アドレス = ?"), {address}).toLongLong();
}

// Additions, changes, deletions and moves between folders made on either side reach the other.
TEST_P(SyncTest, ChangesOnEitherSideReachTheOther) {
    insertAddress(*here, QStringLiteral("山田 太郎"), QStringLiteral("taro@example.jp"),
                  QStringLiteral("やまだ たろう"), QStringLiteral("会社\\営業/家族/"));
    const auto hanako = insertAddress(*here, QStringLiteral("花子"), QStringLiteral("hanako@example.jp"));
    const auto ken = insertAddress(*here, QStringLiteral("O'Brien; \"Ken\""), QStringLiteral("ken@example.com"), {},
                                   QStringLiteral("友人/"));
    sync(*here);
    sync(*there);
    EXPECT_EQ(3, cards().size());
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(QStringLiteral("1"), scalar(*there, QStringLiteral("SELECT count(*) FROM コード WHERE 区分 = 'メール' "
                                                                 "AND キー = '会社\\営業'")));

    rename(*here, hanako, QStringLiteral("鈴木 花子"));
    remove(*here, ken);
    const auto taroThere = idOf(*there, QStringLiteral("taro@example.jp"));
    refile(*there, taroThere, QStringLiteral("家族/"));
    insertAddress(*there, QStringLiteral("新しい人"), QStringLiteral("new@example.jp"));
    sync(*here);
    sync(*there);
    sync(*here);
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(3, cards().size());
    const QStringList expected = {QStringLiteral("山田 太郎|taro@example.jp|やまだ たろう|家族/"),
                                  QStringLiteral("新しい人|new@example.jp| | "),
                                  QStringLiteral("鈴木 花子|hanako@example.jp| | ")};
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(sorted.join(u'\n').toStdString(), addresses(*here));

    // Nothing changed: nothing is sent or taken, by the sync token, in a few requests.
    const carddav::SyncOutcome quiet = sync(*there);
    EXPECT_EQ(0, quiet.totals.sent + quiet.totals.received + quiet.totals.deletedHere + quiet.totals.deletedThere);
    EXPECT_LE(quiet.requests, 2);
}

// Changed on both sides: the server's version wins, ours is kept as a copy marked " (競合)" that
// reaches the server too.
TEST_P(SyncTest, AnAddressChangedOnBothSidesKeepsBothVersions) {
    const auto id = insertAddress(*here, QStringLiteral("佐藤"), QStringLiteral("sato@example.jp"));
    sync(*here);
    sync(*there);
    rename(*here, id, QStringLiteral("佐藤 一郎"));
    rename(*there, idOf(*there, QStringLiteral("sato@example.jp")), QStringLiteral("佐藤 次郎"));
    sync(*here);
    const carddav::SyncOutcome outcome = sync(*there);
    EXPECT_EQ(1, outcome.totals.conflicts);
    sync(*here);
    // "there" changed second, so its version is the copy: the server had "here"'s already.
    QStringList expected = {QStringLiteral("佐藤 一郎|sato@example.jp| | "),
                            QStringLiteral("佐藤 次郎 (競合)|sato@example.jp| | ")};
    expected.sort();
    EXPECT_EQ(expected.join(u'\n').toStdString(), addresses(*there));
    EXPECT_EQ(expected.join(u'\n').toStdString(), addresses(*here));
    EXPECT_EQ(2, cards().size());
}

// A vCard put on the server by another program is taken; a change made here keeps the lines of it
// that this program does not know.
TEST_P(SyncTest, AServerSideChangeIsTakenAndItsOtherLinesAreKept) {
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-1\r\nFN:携帯の人\r\nN:携帯の人;;;;\r\n"
        "EMAIL;TYPE=INTERNET:phone@example.jp\r\nEMAIL;TYPE=INTERNET:second@example.jp\r\n"
        "TEL;TYPE=CELL:090-1234-5678\r\nNOTE:大事なメモ\r\nCATEGORIES:友人\r\nEND:VCARD\r\n";
    ASSERT_EQ(201, server
                       .curl(QStringLiteral("PUT"), QStringLiteral("/alice/book/phone-1.vcf"), card,
                             {QStringLiteral("Content-Type: text/vcard")})
                       .status);
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(1, outcome.totals.received);
    EXPECT_EQ(std::string("携帯の人|phone@example.jp| |友人/"), addresses(*here));

    rename(*here, idOf(*here, QStringLiteral("phone@example.jp")), QStringLiteral("携帯の人 改"));
    sync(*here);
    const QString stored =
        QString::fromUtf8(server.curl(QStringLiteral("GET"), QStringLiteral("/alice/book/phone-1.vcf")).body);
    for (const char* kept : {"FN:携帯の人 改", "TEL;TYPE=CELL:090-1234-5678", "NOTE:大事なメモ", "second@example.jp",
                             "UID:phone-1", "CATEGORIES:友人"})
        EXPECT_TRUE(stored.contains(QString::fromUtf8(kept))) << kept << "\n" << stored.toStdString();
}

// Nothing is deleted on the server that was not deleted here: an address deleted there but changed
// here goes up again; one deleted there and unchanged here is deleted here.
TEST_P(SyncTest, ADeletionOnTheServerNeverLosesALocalChange) {
    const auto kept = insertAddress(*here, QStringLiteral("変えた人"), QStringLiteral("kept@example.jp"));
    insertAddress(*here, QStringLiteral("消える人"), QStringLiteral("gone@example.jp"));
    sync(*here);
    for (const QString& href : cards()) ASSERT_EQ(2, server.curl(QStringLiteral("DELETE"), href).status / 100);
    rename(*here, kept, QStringLiteral("変えた人 二"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(1, outcome.totals.deletedHere);
    EXPECT_EQ(std::string("変えた人 二|kept@example.jp| | "), addresses(*here));
    EXPECT_EQ(1, cards().size());
}

// A failed sync tells why and leaves every address and the sync state as they were.
TEST_P(SyncTest, AFailedSyncChangesNothingHere) {
    const auto id = insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    sync(*here);
    sync(*there);
    rename(*here, id, QStringLiteral("一 改"));
    insertAddress(*here, QStringLiteral("二"), QStringLiteral("two@example.jp"));
    const QString state = QStringLiteral("SELECT group_concat(ID || href || ETag || 内容) FROM 同期アドレス");
    const std::string before = addresses(*here);
    const QString stateBefore = scalar(*here, state);

    if (GetParam() == testing_support::ServerKind::Radicale) {  // Xandikos takes any password
        const carddav::SyncOutcome wrong = carddav::syncNow(*here, account(QStringLiteral("wrong")), 20000);
        EXPECT_FALSE(wrong.ok);
        EXPECT_TRUE(wrong.message.contains(QStringLiteral("401"))) << wrong.message.toStdString();
        EXPECT_EQ(before, addresses(*here));
        EXPECT_EQ(stateBefore, scalar(*here, state));
    }

    // Someone else changes the address after this side read the server: the server refuses our PUT.
    rename(*there, idOf(*there, QStringLiteral("one@example.jp")), QStringLiteral("一 別"));
    sync(*there);
    const QString current = server.syncToken(QStringLiteral("book"));
    ASSERT_FALSE(current.isEmpty());
    here->execute(QStringLiteral("UPDATE 同期情報 SET 値 = ? WHERE コード = 'トークン'"), {current});
    const QString stateAtRefusal = scalar(*here, state);
    const carddav::SyncOutcome refused = carddav::syncNow(*here, account(), 20000);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("412"))) << refused.message.toStdString();
    EXPECT_EQ(before, addresses(*here));
    EXPECT_EQ(stateAtRefusal, scalar(*here, state));

    // The next sync finishes the work: both versions kept, nothing twice.
    sync(*here);
    sync(*there);
    EXPECT_EQ(addresses(*here), addresses(*there));
    QStringList expected = {QStringLiteral("一 別|one@example.jp| | "),
                            QStringLiteral("一 改 (競合)|one@example.jp| | "), QStringLiteral("二|two@example.jp| | ")};
    expected.sort();
    EXPECT_EQ(expected.join(u'\n').toStdString(), addresses(*here));
    EXPECT_EQ(3, cards().size());
}

// The exit sync is bounded: one cut by its deadline fails, keeps what the server had answered
// by then, and the next sync does the rest without sending anything twice.
TEST_P(SyncTest, ASyncCutByItsDeadlineKeepsWhatWasAnsweredAndTheNextFinishes) {
    for (int i = 0; i < 60; ++i)
        insertAddress(*here, QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
    const carddav::SyncOutcome cut = carddav::syncNow(*here, account(), 20000, QDeadlineTimer(50));
    EXPECT_FALSE(cut.ok);
    // A PUT whose answer the deadline cut may be stored there and not here: the next sync pairs it.
    EXPECT_LE(scalar(*here, QStringLiteral("SELECT count(*) FROM 同期アドレス")).toInt(), cards().size());
    const carddav::SyncOutcome next = sync(*here);
    EXPECT_EQ(0, next.totals.received);
    sync(*there);
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(60, cards().size());
}

PELLUND_ON_BOTH_SERVERS(SyncTest);

}  // namespace
