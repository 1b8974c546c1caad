// Servers that refuse, leave out, break, redirect, drip or flood: the sync falls back, skips or
// stops, and never hangs, fills the memory or writes outside the address book.
#include <signal.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "book/SyncState.h"
#include "carddav/LocalState.h"
#include "carddav/SyncFixture.h"
#include "support/DavProxy.h"
#include "support/DriverProcess.h"

namespace {

using testing_support::DavProxy;
using testing_support::DavServer;
using testing_support::insertAddress;
using testing_support::scalar;
using testing_support::SyncFixture;

class SyncProxyTest : public SyncFixture {
  protected:
    std::unique_ptr<DavProxy> proxy;
    /// Puts a misbehaving server in front of the real one; the syncs go through it.
    void through(QStringList options) {
        proxy = std::make_unique<DavProxy>(options << QStringLiteral("--upstream") << server.url());
        bookUrl = proxy->url(DavServer::bookPath(QStringLiteral("book")));
    }
    void skippedAndTriedAgain(const QString& option);
    void rename(store::Database& db, const QString& name) {
        db.execute(QStringLiteral("UPDATE メール SET 名前 = ?"), {name});
    }
};

// A server that advertises sync-collection and refuses it: every sync falls back to the listing.
TEST_P(SyncProxyTest, ARefusedSyncCollectionFallsBackToTheListing) {
    through({QStringLiteral("--refuse-sync-collection")});
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    EXPECT_EQ(1, sync(*here).totals.sent);
    ASSERT_EQ(
        2,
        putCard(QStringLiteral("other.vcf"),
                "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other\r\nFN:他\r\nN:他;;;;\r\nEMAIL:o@example.jp\r\nEND:VCARD\r\n") /
            100);
    EXPECT_EQ(1, sync(*here).totals.received);
    EXPECT_EQ(2, addressCount(*here));
}

// A PUT answered without an ETag: the next edit here is no conflict.
TEST_P(SyncProxyTest, APutAnsweredWithoutAnETagGivesNoFalseConflict) {
    through({QStringLiteral("--strip-put-etag")});
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    sync(*here);
    EXPECT_FALSE(scalar(*here, QStringLiteral("SELECT ETag FROM 同期アドレス")).isEmpty());
    rename(*here, QStringLiteral("一 改"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(0, outcome.totals.conflicts);
    EXPECT_EQ(1, outcome.totals.sent);
    EXPECT_EQ(std::string("一 改|one@example.jp| | "), addresses(*here));
    EXPECT_EQ(1, cards().size());
}

// One card the server cannot serve, or that holds no vCard, is skipped and named; the others
// arrive, and it arrives at the first sync after the server serves it again.
void SyncProxyTest::skippedAndTriedAgain(const QString& option) {
    QTemporaryDir dir;
    const QString badFile = dir.filePath(QStringLiteral("bad"));
    testing_support::writeFile(badFile, "bad.vcf");
    through({option, badFile});
    for (const char* name : {"bad", "good"})
        ASSERT_EQ(2, putCard(QString::fromLatin1(name) + QStringLiteral(".vcf"),
                             QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:") + name + "\r\nFN:" + name +
                                 "\r\nN:" + name + ";;;;\r\nEMAIL:" + name + "@example.jp\r\nEND:VCARD\r\n") /
                         100);
    const carddav::SyncOutcome first = sync(*here);
    EXPECT_EQ(1, first.totals.received);
    EXPECT_TRUE(first.message.contains(QStringLiteral("bad.vcf"))) << first.message.toStdString();
    QFile::remove(badFile);
    EXPECT_EQ(1, sync(*here).totals.received);
    EXPECT_EQ(std::string("bad|bad@example.jp| | \ngood|good@example.jp| | "), addresses(*here));
}

TEST_P(SyncProxyTest, ACardTheServerCannotServeIsSkippedAndTriedAgain) {
    skippedAndTriedAgain(QStringLiteral("--break-card-file"));
}

TEST_P(SyncProxyTest, ACardThatHoldsNoVCardIsSkippedAndTriedAgain) {
    skippedAndTriedAgain(QStringLiteral("--garble-card-file"));
}

// A PUT the server stored but whose answer was lost, then a newer edit here: the newer edit stays
// the address, with no conflict copy, because the server's version is the one we sent.
TEST_P(SyncProxyTest, AnUnansweredPutOfOursLosesNoNewerEdit) {
    QTemporaryDir dir;
    const QString lose = dir.filePath(QStringLiteral("lose"));
    through({QStringLiteral("--lose-put-answer-file"), lose});
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    sync(*here);
    rename(*here, QStringLiteral("一 改"));
    testing_support::writeFile(lose, "1");
    EXPECT_FALSE(carddav::syncNow(*here, account(), 20000).ok);
    QFile::remove(lose);
    ASSERT_TRUE(cardText(cards().value(0)).contains(QStringLiteral("一 改")));  // stored all the same
    rename(*here, QStringLiteral("一 改二"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(0, outcome.totals.conflicts);
    EXPECT_EQ(std::string("一 改二|one@example.jp| | "), addresses(*here));
    EXPECT_TRUE(cardText(cards().value(0)).contains(QStringLiteral("FN:一 改二")));
    EXPECT_EQ(1, cards().size());
}

// The server's URL alone: the address book is found through a redirect of /.well-known/carddav.
TEST_P(SyncProxyTest, DiscoveryFollowsTheWellKnownRedirect) {
    // Xandikos keeps its principal's address books in a home of their own, "contacts/".
    QString bookName = QStringLiteral("book");
    if (GetParam() == testing_support::ServerKind::Xandikos) {
        server.curl(QStringLiteral("MKCOL"), QStringLiteral("/alice/contacts/"));  // 405 when it is there already
        bookName = QStringLiteral("contacts/book");
        server.createAddressBook(bookName);
    }
    through({QStringLiteral("--hide-root"), QStringLiteral("--well-known"), QStringLiteral("/alice/")});
    bookUrl = proxy->url();
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_EQ(1, outcome.totals.sent);
    EXPECT_EQ(1, server.cardHrefs(bookName).size());
    EXPECT_TRUE(book::syncValue(*here, book::kSyncBook).endsWith(DavServer::bookPath(bookName)));
}

// A discovery that the server fails names the HTTP status it answered.
TEST_P(SyncProxyTest, AFailedDiscoveryNamesTheStatus) {
    for (const int status : {403, 500, 507}) {
        SCOPED_TRACE(status);
        through({QStringLiteral("--fail-discovery"), QString::number(status)});
        const carddav::SyncOutcome outcome =
            carddav::syncNow(*here, {QUrl(proxy->url()), {DavServer::user(), DavServer::password()}}, 20000);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.message.contains(QString::number(status))) << outcome.message.toStdString();
    }
}

// Every request names the program and its version; without a user and a password none is sent
// (on Xandikos, which asks for none).
class NoAuthProxyTest : public SyncProxyTest {};

TEST_P(NoAuthProxyTest, RequestsNameTheProgramAndSendNoCredentialsWhenThereAreNone) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("requests"));
    through({QStringLiteral("--log-file"), log});
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9"));
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    const carddav::SyncOutcome outcome = carddav::syncNow(*here, {QUrl(bookUrl), {}}, 20000);
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    const QStringList lines = QString::fromUtf8(testing_support::fileBytes(log)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("agent=Pellund/9.9 "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("auth=no"))) << line.toStdString();
    }
}

// Members named outside the address book (another collection, another host) are ignored and named.
TEST_P(SyncProxyTest, HrefsOutsideTheAddressBookAreIgnored) {
    through({QStringLiteral("--outside")});
    insertAddress(*here, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    sync(*here);
    const carddav::SyncOutcome outcome = sync(*here);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("evil"))) << outcome.message.toStdString();
    EXPECT_EQ(0, outcome.totals.received);
    EXPECT_EQ(QStringLiteral("0"),
              scalar(*here, QStringLiteral("SELECT count(*) FROM 同期アドレス WHERE href LIKE '%evil%'")));
    EXPECT_EQ(1, addressCount(*here));
}

PELLUND_ON_BOTH_SERVERS(SyncProxyTest);
INSTANTIATE_TEST_SUITE_P(Servers, NoAuthProxyTest, ::testing::Values(testing_support::ServerKind::Xandikos),
                         testing_support::serverName);

long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

carddav::Account hostileAccount(const DavProxy& hostile) {
    return {QUrl(hostile.url(QStringLiteral("alice/book/"))), {DavServer::user(), DavServer::password()}};
}

// A 3 GB answer: the sync fails at the cap with a clear error, and the memory stays bounded.
TEST(SyncHostileTest, AHugeAnswerIsCutAtItsCap) {
    testing_support::TempDataDir dir;
    auto db = dir.createDb();
    const DavProxy hostile({QStringLiteral("--huge"), QString::number(3LL * 1024 * 1024 * 1024)});
    const long before = maxResidentKiB();
    const carddav::SyncOutcome outcome = carddav::syncNow(*db, hostileAccount(hostile), 20000);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("MiB"))) << outcome.message.toStdString();
    EXPECT_LT(maxResidentKiB() - before, 512 * 1024) << "KiB more at the peak";
}

// A server that drips a byte a second: the overall deadline cuts the request in flight, and so
// does 中止.
TEST(SyncHostileTest, ADrippingServerIsCutByTheDeadlineAndByCancel) {
    testing_support::TempDataDir dir;
    auto db = dir.createDb();
    const DavProxy hostile({QStringLiteral("--drip")});
    QElapsedTimer t;
    t.start();
    const carddav::SyncOutcome cut = carddav::syncNow(*db, hostileAccount(hostile), 30000, QDeadlineTimer(1500));
    EXPECT_FALSE(cut.ok);
    EXPECT_LT(t.elapsed(), 5000);

    carddav::SyncJob job(*db, hostileAccount(hostile));
    QEventLoop loop;
    QObject::connect(&job, &carddav::SyncJob::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    job.start();
    QTimer::singleShot(500, &job, &carddav::SyncJob::cancel);
    t.restart();
    loop.exec();
    ASSERT_FALSE(job.running());
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(job.outcome().message.contains(QStringLiteral("中止"))) << job.outcome().message.toStdString();
}

// A second sync while one still runs (the exit sync while the window's waits on a slow server):
// the first is stopped, so the two never put up the same addresses twice.
TEST(SyncHostileTest, ALaterSyncStopsTheOneStillRunning) {
    testing_support::TempDataDir dir;
    auto db = dir.createDb();
    insertAddress(*db, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    const DavProxy hostile({QStringLiteral("--drip")});
    carddav::SyncJob slow(*db, hostileAccount(hostile));
    slow.start();
    testing_support::RadicaleServer server;
    const carddav::Account account{QUrl(server.createAddressBook(QStringLiteral("book"))),
                                   {DavServer::user(), DavServer::password()}};
    const carddav::SyncOutcome later = carddav::syncNow(*db, account, 20000);
    EXPECT_FALSE(slow.running());
    EXPECT_TRUE(slow.outcome().message.contains(QStringLiteral("中止"))) << slow.outcome().message.toStdString();
    EXPECT_TRUE(later.ok) << later.message.toStdString();
    EXPECT_EQ(1, server.cardHrefs(QStringLiteral("book")).size());
}

// SIGTERM while the exit sync waits on a dripping server: the program ends within seconds, after
// its normal shut-down.
TEST(SyncHostileTest, SigtermDuringTheExitSyncEndsTheProgramWithinSeconds) {
    testing_support::TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("一"), QStringLiteral("one@example.jp"));
    }
    const DavProxy hostile({QStringLiteral("--drip")});
    testing_support::DriverProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(driver.start(QStringLiteral(PELLUND_EXIT_SYNC_DRIVER),
                             {dir.path(), hostile.url(QStringLiteral("alice/book/")), DavServer::user()},
                             (DavServer::password() + u'\n').toUtf8(), env));
    ASSERT_TRUE(driver.waitForLine("state ExitSync lock=held")) << driver.output().constData();
    {
        QEventLoop pause;  // the first request is under way, dripping
        QTimer::singleShot(500, &pause, &QEventLoop::quit);
        pause.exec();
    }
    QElapsedTimer t;
    t.start();
    driver.signal(SIGTERM);
    EXPECT_TRUE(driver.waitForEnd(std::chrono::seconds(20)));
    EXPECT_LT(t.elapsed(), 10000);
    const QByteArray out = driver.printed();
    EXPECT_TRUE(out.contains("state WritingBackup")) << out.constData();
    EXPECT_EQ(0, driver.process().exitCode()) << driver.output().constData();
}

// A user and password written into the URL are kept in neither the data file nor the result.
TEST(SyncHostileTest, CredentialsInTheUrlAreNeitherStoredNorShown) {
    testing_support::TempDataDir dir;
    auto db = dir.createDb();
    carddav::saveAccount(*db, QStringLiteral("http://alice:hunter2@127.0.0.1:9/dav/"), QStringLiteral("alice"));
    EXPECT_EQ(QStringLiteral("http://127.0.0.1:9/dav/"), book::syncValue(*db, book::kSyncServer));
    const carddav::SyncOutcome outcome =
        carddav::syncNow(*db, {QUrl(QStringLiteral("http://alice:hunter2@127.0.0.1:9/dav/")), {}}, 5000);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.contains(QStringLiteral("hunter2"))) << outcome.message.toStdString();
}

}  // namespace
