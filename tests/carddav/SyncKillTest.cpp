#include <signal.h>

#include <QProcess>
#include <QThread>
#include <random>

#include "carddav/SyncFixture.h"

namespace {

using testing_support::insertAddress;
using testing_support::RadicaleServer;
using testing_support::SyncFixture;

class SyncKillTest : public SyncFixture {
  protected:
    static constexpr int kCount = 120;

    // Runs the sync of "here" in a process of its own and kills it with SIGKILL after millis
    // (or lets it finish when it is quicker); returns whether it was killed.
    bool syncAndKill(int millis) {
        here->close();
        QProcess p;
        p.start(QStringLiteral(PELLUND_SYNC_DRIVER), {hereDir.path(), bookUrl, RadicaleServer::user()});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write((RadicaleServer::password() + u'\n').toUtf8());
        p.closeWriteChannel();
        QByteArray out;
        while (!out.contains("ready") && p.state() == QProcess::Running && p.waitForReadyRead(10000))
            out += p.readAllStandardOutput();
        EXPECT_TRUE(out.contains("ready")) << out.constData() << p.readAllStandardError().constData();
        const bool finished = p.waitForFinished(millis);
        if (!finished) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            p.waitForFinished(10000);
        }
        here = hereDir.openDb();
        return !finished;
    }
    // The kills fall anywhere from the start to about the time the whole sync takes.
    void killAtRandom(std::mt19937& random, int times, int maxMillis) {
        std::uniform_int_distribution<int> millis(5, maxMillis);
        int killed = 0;
        for (int i = 0; i < times; ++i) killed += syncAndKill(millis(random));
        EXPECT_GT(killed, 0) << "every sync ended before its kill: the kills prove nothing";
    }
};

// A sync killed at random moments and then run to its end leaves the server and both data files
// with every address exactly once.
TEST_F(SyncKillTest, AKilledSyncFinishesOnTheNextRun) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int i = 0; i < kCount; ++i)
        insertAddress(*here, QStringLiteral("人 %1").arg(i), QStringLiteral("p%1@example.jp").arg(i), {},
                      i % 3 ? QStringLiteral("組%1/").arg(i % 7) : QString());
    const std::string first = addresses(*here);
    killAtRandom(random, 4, 1500);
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
    killAtRandom(random, 4, 400);
    sync(*here);
    sync(*there);
    EXPECT_EQ(addresses(*here), addresses(*there));
    // Less the ten deleted here (p10 to p19), but p15 comes back, as it was changed there; plus one
    // copy for each address changed on both sides (every 30th).
    EXPECT_EQ(kCount - 10 + 1 + (kCount + 29) / 30, addressCount(*here));
    EXPECT_EQ(addressCount(*here), cards().size());
}

}  // namespace
