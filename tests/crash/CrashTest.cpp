#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <random>

#include "store/Transaction.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Starts the driver and waits until it has opened the data file.
void startDriver(QProcess& p, const QStringList& args) {
    p.start(QStringLiteral(PELLUND_CRASH_DRIVER), args);
    ASSERT_TRUE(p.waitForStarted());
    while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(5000);
    ASSERT_EQ(p.readLine().trimmed(), QByteArray("ready"));
}

// Runs the driver to its end and returns how long its work took, in microseconds.
int runToEnd(const QStringList& args) {
    QProcess p;
    startDriver(p, args);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    return static_cast<int>(t.nsecsElapsed() / 1000);
}

// Lets the driver work for delayUs microseconds and kills it without warning. Returns whether
// it had finished by then.
bool runAndKill(const QStringList& args, int delayUs) {
    QProcess p;
    startDriver(p, args);
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < delayUs * 1000LL) {
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void fillData(store::Database& db, int n) {
    store::Transaction tx(db);
    for (int i = 0; i < n; ++i)
        insertAddress(db, QStringLiteral("名前%1").arg(i), QStringLiteral("user%1@example.jp").arg(i),
                      QStringLiteral("なまえ%1").arg(i), QStringLiteral("仕事\\営業/家族/"));
    tx.commit();
}

// The backup is written to a temporary file and renamed over bkup.mdb only when complete, so a
// kill at any moment leaves bkup.mdb as the old or the new file, never a part of one.
TEST(Crash, KilledDuringTheBackupLeavesTheOldOrTheNewBackup) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        fillData(*db, 2000);
    }
    QFile::copy(dir.dataFile(), dir.file(QStringLiteral("bkup.mdb")));
    const QByteArray oldBackup = fileBytes(dir.file(QStringLiteral("bkup.mdb")));
    {
        auto db = dir.openDb();
        fillData(*db, 60000);
    }
    const QByteArray data = fileBytes(dir.dataFile());
    ASSERT_NE(data, oldBackup);

    // How long one backup takes here, to spread the kills over it.
    const int fullUs = runToEnd({QStringLiteral("backup"), dir.path()});
    ASSERT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), data);

    std::mt19937 rng(7);
    int killedMidway = 0;
    for (int i = 0; i < 20; ++i) {
        {
            QFile f(dir.file(QStringLiteral("bkup.mdb")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(oldBackup);
        }
        const bool finished =
            runAndKill({QStringLiteral("backup"), dir.path()}, static_cast<int>(rng() % static_cast<unsigned>(fullUs)));
        const QByteArray backup = fileBytes(dir.file(QStringLiteral("bkup.mdb")));
        EXPECT_TRUE(backup == oldBackup || backup == data) << "run " << i << ": a partial backup of " << backup.size();
        if (!finished) ++killedMidway;
        auto db = dir.openDb();
        EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(fileBytes(dir.dataFile()), data);
    }
    RecordProperty("killed_midway", killedMidway);
    EXPECT_GT(killedMidway, 0);
}

QString mailCount(store::Database& db) {
    return scalar(db, QStringLiteral("SELECT count(*) FROM メール"));
}

// The import runs in one transaction: a kill at any moment leaves all of its lines or none, and
// the data file opens and is whole.
TEST(Crash, KilledDuringAnImportLeavesAllOrNothing) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        fillData(*db, 100);
    }
    const QString csvPath = dir.file(QStringLiteral("in.csv"));
    {
        QFile f(csvPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int i = 0; i < 100000; ++i)
            text += QStringLiteral("name%1,user%1@example.jp,yomi,group%2\r\n").arg(i).arg(i % 40).toLatin1();
        f.write(text);
    }
    const QByteArray before = fileBytes(dir.dataFile());
    const int fullUs = runToEnd({QStringLiteral("import"), dir.path(), csvPath});
    {
        auto db = dir.openDb();
        ASSERT_EQ(mailCount(*db), QStringLiteral("100100"));
    }
    std::mt19937 rng(11);
    int killedMidway = 0;
    for (int i = 0; i < 20; ++i) {
        {
            QFile f(dir.dataFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
        }
        QFile::remove(dir.dataFile() + QStringLiteral("-journal"));
        const bool finished = runAndKill({QStringLiteral("import"), dir.path(), csvPath},
                                         static_cast<int>(rng() % static_cast<unsigned>(fullUs)));
        if (!finished) ++killedMidway;
        // Opening rolls back what a killed import left in its journal.
        auto db = dir.openDb();
        EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << "run " << i;
        const QString n = mailCount(*db);
        EXPECT_TRUE(n == QStringLiteral("100") || n == QStringLiteral("100100"))
            << "run " << i << ": " << n.toStdString();
    }
    RecordProperty("killed_midway", killedMidway);
    EXPECT_GT(killedMidway, 0);
}

}  // namespace
