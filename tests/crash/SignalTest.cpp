#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "support/TempDataDir.h"
#include "support/Text.h"
#include "support/WindowProcess.h"

using namespace testing_support;

namespace {

class Signals : public ::testing::TestWithParam<int> {};

// A logout sends SIGHUP or SIGTERM, Ctrl+C sends SIGINT: each runs the shut-down that closing the
// window runs. The start-up leaves the delimiter box empty when there is no "char" row, and only
// the shut-down writes that row, so finding it shows that the settings were saved.
TEST_P(Signals, RunTheNormalShutDown) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
        db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'char'"));
    }
    DriverProcess p;
    ASSERT_TRUE(startWindow(p, dir.path()).endsWith("ready\n"));
    EXPECT_TRUE(p.signalAndWait(GetParam()));
    const QByteArray out = p.printed();
    EXPECT_TRUE(p.endedWell()) << p.output().constData();
    EXPECT_TRUE(out.endsWith("closed\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("message:")) << out.toStdString();

    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), fileBytes(dir.dataFile()));
    auto db = dir.openDb();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'char'")),
              QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("data.mdb.lock"))));
}

INSTANTIATE_TEST_SUITE_P(Each, Signals, ::testing::Values(SIGTERM, SIGHUP, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
});

// The program takes the data folder's lock at its very start, before its window and its signal
// handlers exist; a signal as soon as the lock is there still waits for them and runs the normal
// shut-down, so the program ends well and the lock goes with it.
TEST(Signals, ASignalAsSoonAsTheLockIsTakenRunsTheShutDown) {
    TempDataDir dir;
    insertAddress(*dir.createDb(), QStringLiteral("a"), QStringLiteral("a@example.jp"));
    const QString lockFile = dir.file(QStringLiteral("data.mdb.lock"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PELLUND_PROGRAM), {QStringLiteral("--data-dir"), dir.path()});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(lockFile) && program.state() == QProcess::Running && waited.elapsed() < 20000)
        QThread::usleep(200);
    ASSERT_TRUE(QFile::exists(lockFile));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lockFile));
}

}  // namespace
