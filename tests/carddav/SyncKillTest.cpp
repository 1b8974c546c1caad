#include <random>

#include "carddav/SyncFixture.h"
#include "support/DriverProcess.h"

namespace {

using testing_support::DavServer;
using testing_support::DriverProcess;
using testing_support::insertAddress;
using testing_support::SyncFixture;

class SyncKillTest : public SyncFixture {
  protected:
    static constexpr int kCount = 120;

    // Runs the sync of "here" (or "there") in a process of its own and kills it with SIGKILL as
    // soon as it has told of its steps-th vCard read or written on the server (or lets it finish
    // when it has fewer); returns whether the kill cut it short.
    bool syncAndKill(int steps, bool ofThere = false) {
        std::unique_ptr<store::Database>& db = ofThere ? there : here;
        const testing_support::TempDataDir& dir = ofThere ? thereDir : hereDir;
        db->close();
        DriverProcess p;
        EXPECT_TRUE(p.start(QStringLiteral(PELLUND_SYNC_DRIVER), {dir.path(), bookUrl, DavServer::user()},
                            (DavServer::password() + u'\n').toUtf8()));
        EXPECT_TRUE(p.waitForLine("ready")) << p.output().constData();
        int told = 0;
        while (told < steps && p.waitForLine("progress")) ++told;
        const bool killed = told == steps && p.kill();
        if (!killed) {
            EXPECT_TRUE(p.waitForEnd(std::chrono::minutes(1)));
        }
        db = dir.openDb();
        return killed;
    }
    // The kills fall anywhere from the first vCard on the server to maxSteps, which is below the
    // number the first of these syncs reads and writes: that one at least is cut short.
    void killAtRandom(std::mt19937& random, int times, int maxSteps, bool ofThere = false) {
        std::uniform_int_distribution<int> steps(1, maxSteps);
        int killed = 0;
        for (int i = 0; i < times; ++i) killed += syncAndKill(steps(random), ofThere);
        EXPECT_GT(killed, 0) << "every sync ended before its kill: the kills prove nothing";
    }
};

// A sync killed at random moments and then run to its end leaves the server and both data files
// with every address exactly once.
TEST_P(SyncKillTest, AKilledSyncFinishesOnTheNextRun) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int i = 0; i < kCount; ++i)
        insertAddress(*here, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i), {},
                      i % 3 ? QStringLiteral("組%1/").arg(i % 7) : QString());
    const std::string first = addresses(*here);
    killAtRandom(random, 4, 100);  // of 121: the read of the server's changes and 120 new vCards
    sync(*here);
    EXPECT_EQ(first, addresses(*here));
    EXPECT_EQ(kCount, cards().size());
    sync(*there);
    EXPECT_EQ(first, addresses(*there));

    // Changes on both sides, some of them to the same addresses, then kills again.
    for (int i = 0; i < kCount; i += 10)
        here->execute(QStringLiteral("UPDATE メール SET 名前 = 名前 || ' 改' WHERE アドレス = ?"),
                      {QStringLiteral("p%1@example.jp").arg(i)});
    here->execute(QStringLiteral("DELETE FROM メール WHERE アドレス LIKE 'p1_@example.jp'"));
    for (int i = 0; i < kCount; i += 15)
        there->execute(QStringLiteral("UPDATE メール SET キー = '移動/' WHERE アドレス = ?"),
                       {QStringLiteral("p%1@example.jp").arg(i)});
    sync(*there);
    killAtRandom(random, 4, 16);  // of 23, over two rounds of reads, writes and deletes
    sync(*here);
    sync(*there);
    EXPECT_EQ(addresses(*here), addresses(*there));
    // Less the ten deleted here (p10 to p19), but p15 comes back, as it was changed there; plus one
    // copy for each address changed on both sides (every 30th).
    EXPECT_EQ(kCount - 10 + 1 + (kCount + 29) / 30, addressCount(*here));
    EXPECT_EQ(addressCount(*here), cards().size());
}

// The first sync of a second machine that holds the same addresses and a few of its own, killed at
// random moments: in the end every address is once on each side and on the server, and no
// conflict copy appears.
TEST_P(SyncKillTest, AKilledFirstSyncOfASecondMachineDoublesNothing) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int i = 0; i < kCount; ++i) {
        insertAddress(*here, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
        insertAddress(*there, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
    }
    for (int i = 0; i < 30; ++i)
        insertAddress(*there, QStringLiteral("新 %1").arg(i), QStringLiteral("n%1@example.jp").arg(i));
    sync(*here);
    killAtRandom(random, 4, 25, true);  // of 31: the read of the server's cards and 30 new vCards
    const carddav::SyncOutcome last = sync(*there);
    EXPECT_EQ(0, last.totals.received);
    EXPECT_EQ(kCount + 30, addressCount(*there));
    EXPECT_EQ(kCount + 30, cards().size());
    sync(*here);
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(
        QStringLiteral("0"),
        testing_support::scalar(*there, QStringLiteral("SELECT count(*) FROM メール WHERE 名前 LIKE '%(競合)%'")));
}

PELLUND_ON_BOTH_SERVERS(SyncKillTest);

}  // namespace
