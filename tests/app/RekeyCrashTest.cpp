#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <map>
#include <random>

#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "session/Session.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "support/DriverProcess.h"
#include "support/RecordingDialogs.h"
#include "support/TempDataDir.h"
#include "support/WindowProcess.h"

using namespace testing_support;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make filling and re-keying several times slower; a smaller file shows the same
// fault, as every page is still rewritten in the one transaction.
constexpr int kAddresses = 20000;
#else
constexpr int kAddresses = 100000;
#endif
constexpr int kKills = 40;
const QString kOld = QStringLiteral("鍵のpass1");
const QString kNew = QStringLiteral("新しい鍵2");
const QString kNeither = QStringLiteral("どちらでもない");

// What the next start makes of a file whose password change was killed.
enum class EndState {
    AsBefore,     // the old password (or none) and only it, nothing told
    Changed,      // the new password (or none) and only it
    Interrupted,  // no password, and the start says that the last change was cut short
};
const char* nameOf(EndState s) {
    return s == EndState::AsBefore ? "as before" : s == EndState::Changed ? "changed" : "interrupted";
}

struct Direction {
    const char* name;
    QString before;  // empty: no password
    QString after;
};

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

void expectEveryAddress(session::Session& s, int run) {
    EXPECT_EQ(scalar(s.db(), QStringLiteral("SELECT count(*) FROM メール")), QString::number(kAddresses))
        << "run " << run;
    EXPECT_EQ(scalar(s.db(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok")) << "run " << run;
}

// Starts the session on dir as the program does and finds out which password, if any, the file
// now needs: a text that is neither password never opens a file that asks for one, and exactly one
// of the two passwords does. Every address is there whichever it is.
EndState startAfterTheKill(const QString& dir, const Direction& d, int run) {
    RecordingDialogs dialogs;
    session::Session s(dir, dialogs);
    const session::Session::Start start = s.start();
    EXPECT_NE(start, session::Session::Start::Quit) << "run " << run << ": " << dialogs.told.join(u' ').toStdString();
    if (start == session::Session::Start::Open) {
        const bool told = dialogs.told == QStringList{QStringLiteral("tellPasswordSettingInterrupted")};
        EXPECT_TRUE(told || dialogs.told.isEmpty()) << "run " << run << ": " << dialogs.told.join(u' ').toStdString();
        EXPECT_EQ(session::dataFileMarker(dir).state, session::KeyMarker::State::Missing) << "run " << run;
        expectEveryAddress(s, run);
        if (told) return EndState::Interrupted;
        EXPECT_TRUE(d.before.isEmpty() || d.after.isEmpty()) << "run " << run << ": a password was lost";
        return d.before.isEmpty() ? EndState::AsBefore : EndState::Changed;
    }
    EXPECT_TRUE(dialogs.askedForPassword);
    EXPECT_EQ(s.unlock(kNeither), session::Session::Unlock::Wrong) << "run " << run << ": any text opens the file";
    EndState state = EndState::Changed;
    if (!d.before.isEmpty()) {
        const session::Session::Unlock old = s.unlock(d.before);
        if (old == session::Session::Unlock::Opened) state = EndState::AsBefore;
        EXPECT_NE(old, session::Session::Unlock::Failed) << "run " << run;
    }
    if (state == EndState::Changed) {
        EXPECT_FALSE(d.after.isEmpty()) << "run " << run << ": the removed password is still asked for";
        EXPECT_EQ(s.unlock(d.after), session::Session::Unlock::Opened) << "run " << run;
    }
    EXPECT_TRUE(dialogs.told.isEmpty()) << "run " << run << ": " << dialogs.told.join(u' ').toStdString();
    if (!s.hasDb()) return state;
    expectEveryAddress(s, run);
    const session::KeyMarker marker = session::dataFileMarker(dir);
    EXPECT_EQ(marker.state, session::KeyMarker::State::Found) << "run " << run;
    EXPECT_FALSE(marker.pending) << "run " << run << ": the marker stays pending after the password opened the file";
    return state;
}

void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (QFile::exists(from)) {
        ASSERT_TRUE(QFile::copy(from, to));
    }
}

QStringList driverArgs(const Direction& d, const QString& dir) {
    if (d.before.isEmpty()) return {QStringLiteral("set"), dir, d.after};
    if (d.after.isEmpty()) return {QStringLiteral("remove"), dir, d.before};
    return {QStringLiteral("change"), dir, d.before, d.after};
}

class RekeyKill : public ::testing::TestWithParam<Direction> {};

// The re-key is one transaction whose journal holds the old pages, and the marker is pending while
// it runs: a kill at any moment leaves a file with the old password or the new one, or with none
// and a start that says so. Never a password that any text passes, nor one asked for that was
// removed.
TEST_P(RekeyKill, KilledAtAnyMomentTheFileHasTheOldOrTheNewPassword) {
    const session::ScopedDigestCost cheap{{1, 8192}};
    const Direction& d = GetParam();
    TempDataDir fixture;
    {
        auto db = fixture.createDb();
        store::Transaction tx(*db);
        for (int i = 0; i < kAddresses; ++i)
            insertAddress(*db, QStringLiteral("名前%1").arg(i), QStringLiteral("user%1@example.jp").arg(i),
                          QStringLiteral("なまえ%1").arg(i), QStringLiteral("仕事\\営業/"));
        tx.commit();
        if (!d.before.isEmpty()) session::changeStartupPassword(*db, fixture.path(), d.before);
    }
    TempDataDir run;
    const auto reset = [&] {
        copyFile(fixture.dataFile(), run.dataFile());
        copyFile(session::keyMarkerPath(fixture.dataFile()), session::keyMarkerPath(run.dataFile()));
        QFile::remove(run.dataFile() + QStringLiteral("-journal"));
    };
    reset();
    const qint64 fullUs = runAndKill(driverArgs(d, run.path()), -1);
    EXPECT_EQ(startAfterTheKill(run.path(), d, -1), EndState::Changed);
    RecordProperty("rekey_us", static_cast<int>(fullUs));

    std::mt19937 rng(15);
    int killedMidway = 0;
    std::map<EndState, int> seen;
    // A loaded machine makes some changes end before their kill, so the kills go on until enough
    // of them landed midway, up to three times as many; each one's end state is checked all the same.
    for (int i = 0; i < kKills || (killedMidway <= kKills / 2 && i < 3 * kKills); ++i) {
        reset();
        // Up to a little past the whole change, so its last steps are hit as well.
        const qint64 delay = static_cast<qint64>(rng() % static_cast<unsigned>(fullUs + fullUs / 10));
        if (runAndKill(driverArgs(d, run.path()), delay) < 0) ++killedMidway;
        ++seen[startAfterTheKill(run.path(), d, i)];
    }
    RecordProperty("killed_midway", killedMidway);
    for (const auto& [state, count] : seen) RecordProperty(nameOf(state), count);
    EXPECT_GT(killedMidway, kKills / 2);
    if (!d.after.isEmpty() && !d.before.isEmpty()) {
        EXPECT_EQ(seen.count(EndState::Interrupted), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, RekeyKill,
                         ::testing::Values(Direction{"SetPassword", {}, kNew}, Direction{"ChangePassword", kOld, kNew},
                                           Direction{"RemovePassword", kOld, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the user sees of a set that was killed before the file took the password's key: the
// program starts without asking and says that no password is set.
TEST(RekeyKilled, TheWindowSaysThePasswordIsNotSet) {
    TempDataDir dir;
    insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    session::writeKeyMarker(dir.dataFile(), {1, 8192}, session::MarkerStage::Pending);
    DriverProcess window;
    const QByteArray printed = startWindow(window, dir.path());
    EXPECT_TRUE(
        printed.contains("message: スタートアップパスワードは設定されていません。前回の設定が途中で中断されました。\n"))
        << printed.toStdString();
    EXPECT_TRUE(printed.endsWith("ready\n")) << printed.toStdString();
    EXPECT_FALSE(QFile::exists(session::keyMarkerPath(dir.dataFile())));
    EXPECT_TRUE(window.kill());
}

}  // namespace
