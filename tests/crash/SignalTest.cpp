#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>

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

}  // namespace
