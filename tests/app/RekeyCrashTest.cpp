#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <random>

#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "store/Settings.h"
#include "store/Transaction.h"
#include "support/DriverProcess.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make filling and re-keying several times slower; a smaller file shows the same
// fault, as every page is still rewritten in the one transaction.
constexpr int kAddresses = 20000;
#else
constexpr int kAddresses = 100000;
#endif
constexpr int kKills = 20;
const QString kPassword = QStringLiteral("鍵のpass1");

void startDriver(DriverProcess& p, const QStringList& args) {
    ASSERT_TRUE(p.start(QStringLiteral(PELLUND_REKEY_DRIVER), args));
    ASSERT_TRUE(p.waitForLine("ready")) << p.output().constData();
}

// Runs the driver and kills it delayUs microseconds after it has opened the file (never, for a
// negative delay). Returns how long the change took when it was not killed, else -1.
qint64 runAndKill(const QStringList& args, qint64 delayUs) {
    DriverProcess p;
    startDriver(p, args);
    QElapsedTimer t;
    t.start();
    if (delayUs < 0) {
        EXPECT_TRUE(p.waitForEnd(std::chrono::minutes(2)));
        EXPECT_TRUE(p.endedWell()) << p.output().constData();
        return t.nsecsElapsed() / 1000;
    }
    if (!p.waitForEnd(std::chrono::microseconds(delayUs))) p.kill();
    return p.endedWell() ? t.nsecsElapsed() / 1000 : -1;
}

// The data file of dir opens with the password (when its marker is there) or with its pellund.ini
// key, and holds every address. Returns whether it had the password's key.
bool opensWithEveryAddress(const QString& dir, int run) {
    std::unique_ptr<store::Database> db;
    bool withPassword = false;
    if (session::dataFileMarker(dir).state == session::KeyMarker::State::Found) {
        session::PasswordOpen opened = session::openWithPassword(dir, kPassword);
        withPassword = !opened.withSettingsKey;
        db = std::move(opened.db);
    } else {
        db = session::openDataFileWithKey(dir, store::databaseKey(dir));
    }
    EXPECT_TRUE(db) << "run " << run;
    if (!db) return false;
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール")), QString::number(kAddresses)) << "run " << run;
    EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok")) << "run " << run;
    return withPassword;
}

void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (QFile::exists(from)) {
        ASSERT_TRUE(QFile::copy(from, to));
    }
}

struct Direction {
    const char* name;
    bool startsWithPassword;
};

class RekeyKill : public ::testing::TestWithParam<Direction> {};

// SQLCipher re-keys every page in one transaction whose journal holds the old pages, and the
// marker is written before a file first gets a password and removed after it has lost it: a kill
// at any moment leaves a file that opens with the old key or the new one and has every address.
TEST_P(RekeyKill, KilledDuringTheReKeyLeavesTheOldOrTheNewKey) {
    const session::ScopedDigestCost cheap{{1, 8192}};
    TempDataDir fixture;
    {
        auto db = fixture.createDb();
        store::Transaction tx(*db);
        for (int i = 0; i < kAddresses; ++i)
            insertAddress(*db, QStringLiteral("名前%1").arg(i), QStringLiteral("user%1@example.jp").arg(i),
                          QStringLiteral("なまえ%1").arg(i), QStringLiteral("仕事\\営業/"));
        tx.commit();
        if (GetParam().startsWithPassword) session::changeStartupPassword(*db, fixture.path(), kPassword);
    }
    const QString action = GetParam().startsWithPassword ? QStringLiteral("remove") : QStringLiteral("set");
    TempDataDir run;
    const auto reset = [&] {
        copyFile(fixture.dataFile(), run.dataFile());
        copyFile(session::keyMarkerPath(fixture.dataFile()), session::keyMarkerPath(run.dataFile()));
        QFile::remove(run.dataFile() + QStringLiteral("-journal"));
    };
    reset();
    const qint64 fullUs = runAndKill({action, run.path(), kPassword}, -1);
    EXPECT_NE(opensWithEveryAddress(run.path(), -1), GetParam().startsWithPassword);
    RecordProperty("rekey_us", static_cast<int>(fullUs));

    std::mt19937 rng(15);
    int killedMidway = 0, oldKey = 0;
    for (int i = 0; i < kKills; ++i) {
        reset();
        const qint64 delay = static_cast<qint64>(rng() % static_cast<unsigned>(fullUs));
        if (runAndKill({action, run.path(), kPassword}, delay) < 0) ++killedMidway;
        if (opensWithEveryAddress(run.path(), i) == GetParam().startsWithPassword) ++oldKey;
    }
    RecordProperty("killed_midway", killedMidway);
    RecordProperty("left_with_old_key", oldKey);
    EXPECT_GT(killedMidway, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, RekeyKill,
                         ::testing::Values(Direction{"SetPassword", false}, Direction{"RemovePassword", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
