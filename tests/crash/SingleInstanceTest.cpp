#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

// Starts the main window on dir in a process of its own and returns its first lines up to
// "ready" or "quit".
QByteArray startWindow(QProcess& p, const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PELLUND_WINDOW_DRIVER), {dir});
    EXPECT_TRUE(p.waitForStarted());
    QByteArray out;
    while (!out.contains("ready\n") && !out.contains("quit\n") && p.state() == QProcess::Running) {
        p.waitForReadyRead(10000);
        out += p.readAllStandardOutput();
    }
    if (!out.contains("ready\n")) {
        p.waitForFinished(10000);
        out += p.readAllStandardOutput();
    }
    return out;
}

void killHard(QProcess& p) {
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
}

// A second program on a directory in use is refused before it opens anything; once the first
// has been killed without warning its lock is stale and a new start goes through.
TEST(SingleInstance, ASecondStartIsRefusedUntilTheFirstIsGone) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    QProcess first;
    ASSERT_TRUE(startWindow(first, dir.path()).endsWith("ready\n"));
    const QByteArray dataBefore = fileBytes(dir.dataFile());
    const QDateTime modifiedBefore = QFileInfo(dir.dataFile()).lastModified();

    QProcess second;
    const QByteArray refused = startWindow(second, dir.path());
    EXPECT_TRUE(refused.contains("message: Pellund はすでに起動しています。")) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith("quit\n")) << refused.toStdString();
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(fileBytes(dir.dataFile()), dataBefore);
    EXPECT_EQ(QFileInfo(dir.dataFile()).lastModified(), modifiedBefore);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("data.mdb-journal"))));

    killHard(first);
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("data.mdb.lock"))));  // left behind by the kill
    QProcess third;
    const QByteArray started = startWindow(third, dir.path());
    EXPECT_TRUE(started.endsWith("ready\n")) << started.toStdString();
    EXPECT_FALSE(started.contains("message:")) << started.toStdString();
    killHard(third);
}

}  // namespace
