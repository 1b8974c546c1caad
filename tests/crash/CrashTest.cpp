#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <random>

#include "store/Transaction.h"
#include "support/DriverProcess.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Starts the driver and waits until it has opened the data file.
void startDriver(DriverProcess& p, const QStringList& args) {
    ASSERT_TRUE(p.start(QStringLiteral(PELLUND_CRASH_DRIVER), args));
    ASSERT_TRUE(p.waitForLine("ready")) << p.output().constData();
}

// Runs the driver to its end and returns how long its work took, in microseconds.
int runToEnd(const QStringList& args) {
    DriverProcess p;
    startDriver(p, args);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p.waitForEnd(std::chrono::minutes(2)));
    EXPECT_TRUE(p.endedWell()) << p.output().constData();
    return static_cast<int>(t.nsecsElapsed() / 1000);
}

// Lets the driver work for delayUs microseconds and kills it without warning. Returns whether
// it had finished by then.
bool runAndKill(const QStringList& args, int delayUs) {
    DriverProcess p;
    startDriver(p, args);
    if (!p.waitForEnd(std::chrono::microseconds(delayUs))) p.kill();
    return p.endedWell();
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

// ---- one user action, killed at random moments ----

// What a run left in the data file that no whole number of actions explains; empty when none.
using Damage = std::function<QString(store::Database&)>;

void restore(const TempDataDir& dir, const QByteArray& pristine) {
    QFile f(dir.dataFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(pristine);
    f.close();
    QFile::remove(dir.dataFile() + QStringLiteral("-journal"));
}

// How long the driver's work takes, from "ready" to "done" (the end of the process comes later).
int workTime(const QStringList& args) {
    DriverProcess p;
    startDriver(p, args);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p.waitForLine("done")) << p.output().constData();
    const int us = static_cast<int>(t.nsecsElapsed() / 1000);
    EXPECT_TRUE(p.waitForEnd(std::chrono::minutes(1)));
    return us;
}

// Runs the driver's actions to their end once, to learn how long they take, and then `runs` more
// times from the same data file, each killed at a random moment of that time. After every run the
// file must open whole and hold whole actions only. Reports the runs, the kills that landed before
// the end and the runs that left damage.
void killRepeatedly(const TempDataDir& dir, const QStringList& args, int runs, unsigned seed, const Damage& damage) {
    const QByteArray pristine = fileBytes(dir.dataFile());
    const int fullUs = workTime(args);
    {
        auto db = dir.openDb();
        ASSERT_EQ(damage(*db), QString()) << "after a run to the end";
    }
    std::mt19937 rng(seed);
    int killedMidway = 0, losses = 0;
    // A loaded machine makes some actions end before their kill, so the kills go on until enough
    // of them landed midway, up to three times as many; each one's end state is checked all the same.
    for (int i = 0; i < runs || (killedMidway <= runs / 3 && i < 3 * runs); ++i) {
        restore(dir, pristine);
        if (!runAndKill(args, static_cast<int>(rng() % static_cast<unsigned>(fullUs)))) ++killedMidway;
        auto db = dir.openDb();  // opening rolls back what a killed action left in its journal
        const QString found = scalar(*db, QStringLiteral("PRAGMA integrity_check")) == QStringLiteral("ok")
                                  ? damage(*db)
                                  : QStringLiteral("integrity check failed");
        if (!found.isEmpty()) ++losses;
        EXPECT_EQ(found, QString()) << "run " << i;
    }
    ::testing::Test::RecordProperty("runs", runs);
    ::testing::Test::RecordProperty("killed_midway", killedMidway);
    ::testing::Test::RecordProperty("losses", losses);
    EXPECT_GT(killedMidway, runs / 3);
}

// The driver registers new addresses k = 0, 1, ... with the name 名前k, the address userk@example.jp,
// the folder 組k and a detail record with 姓 姓k. Whole registers leave exactly that for k below
// some n, and nothing else: no address without its folder row or record, no row without its address.
QString registerDamage(store::Database& db) {
    const store::Rows rows = db.query(QStringLiteral(
        "SELECT m.名前, m.アドレス, m.キー, n.姓 FROM メール m LEFT JOIN 名簿 n ON n.ID = m.予備１ ORDER BY m.ID"));
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString n = QString::number(k);
        const QStringList want{u("名前") + n, u("user") + n + u("@example.jp"), u("組") + n + QStringLiteral("/"),
                               u("姓") + n};
        const QStringList got{rows[k][0].toText(), rows[k][1].toText(), rows[k][2].toText(), rows[k][3].toText()};
        if (got != want) return u("address ") + n + u(": ") + got.join(u'|');
    }
    QStringList folders;
    for (size_t k = 0; k < rows.size(); ++k) folders.append(u("組") + QString::number(k));
    const QString folderRows = queryRows(db, u("SELECT キー FROM コード ORDER BY ID")).join(u',');
    if (folderRows != folders.join(u',')) return u("folder rows ") + folderRows;
    const QString records = scalar(db, u("SELECT count(*) FROM 名簿"));
    if (records != QString::number(rows.size())) return u("detail records ") + records;
    return {};
}

TEST(Crash, KilledDuringTheRegisterOfNewAddressesLeavesOnlyWholeAddresses) {
    TempDataDir dir;
    dir.createDb();
    killRepeatedly(dir, {u("register"), dir.path(), u("6")}, 50, 23, registerDamage);
}

// The driver renames the address's only folder F(k-1) to F(k) in the editor and registers the
// address with the name v(k) and the detail 姓 s(k). The rename is saved by the register or not at
// all: name, folder set, folder list and detail record always tell the same k.
QString renameDamage(store::Database& db) {
    const QString k = scalar(db, u("SELECT substr(名前, 2) FROM メール"));
    const QString got =
        queryRows(db, u("SELECT m.名前, m.キー, n.姓, (SELECT group_concat(キー) FROM コード WHERE 区分 = "
                        "'メール') FROM メール m JOIN 名簿 n ON n.ID = m.予備１"))
            .join(u';');
    const QString want = u("v%1|F%1/|s%1|F%1").arg(k);
    return got == want ? QString() : got;
}

TEST(Crash, KilledDuringARenameThenRegisterKeepsBothOrNeither) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        db->execute(u("INSERT INTO コード (キー,区分) VALUES('F0','メール')"));
        db->execute(u("INSERT INTO 名簿 (姓) VALUES('s0')"));
        const std::int64_t id = insertAddress(*db, u("v0"), u("a@example.jp"), {}, u("F0/"));
        db->execute(u("UPDATE メール SET 予備１ = (SELECT ID FROM 名簿) WHERE ID = ?"), {id});
    }
    killRepeatedly(dir, {u("rename"), dir.path(), u("4")}, 50, 29, renameDamage);
}

// The driver deletes the addresses a0 ... a11 from the lowest ID on: what stays is always the last
// ones, each whole.
QString deleteDamage(store::Database& db) {
    const QStringList rows = queryRows(db, u("SELECT 名前, アドレス FROM メール ORDER BY ID"));
    const qsizetype gone = 12 - rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i] != u("a%1|a%1@example.jp").arg(gone + i)) return rows[i];
    return {};
}

TEST(Crash, KilledDuringDeletesLeavesTheLastAddressesWhole) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (int i = 0; i < 12; ++i) insertAddress(*db, u("a%1").arg(i), u("a%1@example.jp").arg(i));
    }
    // The first run deletes them all, so the end state is checked on an empty list.
    killRepeatedly(dir, {u("delete"), dir.path()}, 50, 31, deleteDamage);
}

// The driver merges the pairs (2k+1, 2k+2) in turn: 2k+1 "m<k>" in F<k>a, 2k+2 "merged<k>" in
// F<k>b. A whole merge keeps 2k+1 as "merged<k>" in both folders, 2k+2 in the trash and an undo
// step naming it; an unmerged pair stands as it was. Merges happen in order, each whole.
QString mergeDamage(store::Database& db) {
    const int pairs = 8;
    bool merging = true;
    for (int k = 0; k < pairs; ++k) {
        const QString kept = queryRows(db, u("SELECT 名前, キー FROM メール WHERE ID = %1").arg(2 * k + 1)).join(u';');
        const QString other = queryRows(db, u("SELECT 名前, キー FROM メール WHERE ID = %1").arg(2 * k + 2)).join(u';');
        const QString trashed = queryRows(db, u("SELECT 名前 FROM ゴミ箱 WHERE ID = %1").arg(2 * k + 2)).join(u';');
        const QString step = scalar(db, u("SELECT count(*) FROM 取消対象 WHERE ID = %1").arg(2 * k + 2));
        const QString merged = u("merged%1|F%1a/F%1b/;;merged%1;1").arg(k);
        const QString whole = u("m%1|F%1a/;merged%1|F%1b/;;0").arg(k);
        const QString now = kept + QChar(u';') + other + QChar(u';') + trashed + QChar(u';') + step;
        if (merging && now == merged) continue;
        merging = false;
        if (now != whole) return u("pair ") + QString::number(k) + u(": ") + now;
    }
    return {};
}

TEST(Crash, KilledDuringMergesLeavesEachMergeWholeOrUndone) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (int k = 0; k < 8; ++k) {
            insertAddress(*db, u("m%1").arg(k), u("p%1@example.jp").arg(k), {}, u("F%1a/").arg(k));
            insertAddress(*db, u("merged%1").arg(k), u("p%1@example.jp").arg(k), {}, u("F%1b/").arg(k));
        }
    }
    killRepeatedly(dir, {u("merge"), dir.path(), u("8")}, 50, 37, mergeDamage);
}

}  // namespace
