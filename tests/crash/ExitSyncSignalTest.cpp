#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <random>
#include <vector>

#include "support/DriverProcess.h"
#include "support/RadicaleServer.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// What happened to the files of one directory, in the order the kernel saw it: every change of a
// file's content, name or existence, read with inotify by this process, outside the program.
class DirectoryChanges {
  public:
    struct Change {
        uint32_t mask;
        QString name;
    };
    explicit DirectoryChanges(const QString& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        constexpr uint32_t kChanges =
            IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, QFile::encodeName(dir).constData(), kChanges);
    }
    ~DirectoryChanges() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    int fd() const { return fd_; }
    bool overflowed() const { return overflowed_; }
    // Takes what the kernel has queued; called while the program runs so the queue never fills.
    void take() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW) overflowed_ = true;
                if (e->len > 0) changes_.push_back({e->mask, QString::fromUtf8(e->name)});
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    const std::vector<Change>& changes() const { return changes_; }

  private:
    int fd_;
    int watch_ = -1;
    bool overflowed_ = false;
    std::vector<Change> changes_;
};

QString describe(const DirectoryChanges::Change& c) {
    QString what = (c.mask & IN_DELETE)       ? QStringLiteral("deleted")
                   : (c.mask & IN_CREATE)     ? QStringLiteral("created")
                   : (c.mask & IN_MOVED_TO)   ? QStringLiteral("renamed to")
                   : (c.mask & IN_MOVED_FROM) ? QStringLiteral("renamed from")
                                              : QStringLiteral("written");
    return what + u' ' + c.name;
}

// The exit sync has something to send: these addresses are new to the server.
constexpr int kAddresses = 150;
constexpr int kRuns = 20;

class ExitSyncSignal : public ::testing::Test {
  protected:
    RadicaleServer server;

    // One program on a fresh directory and a fresh address book, sent SIGTERM delay ms after its
    // exit sync began. Returns whether the signal came while that sync still ran, and how long the
    // sync took (from its start to the next step, as its output showed them).
    struct Run {
        bool duringSync = false;
        qint64 syncMillis = 0;
    };
    Run runOnce(int index, int delay) {
        Run run;
        TempDataDir dir;
        {
            auto db = dir.createDb();
            for (int i = 0; i < kAddresses; ++i)
                insertAddress(*db, QStringLiteral("人%1").arg(i), QStringLiteral("p%1@example.jp").arg(i));
            // Only the shut-down writes this row, so finding it afterwards shows the settings were saved.
            db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'char'"));
        }
        const QString bookName = QStringLiteral("book%1").arg(index);
        const QString bookUrl = server.createAddressBook(bookName);
        DirectoryChanges changes(dir.path());
        EXPECT_TRUE(changes.watching());

        DriverProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        EXPECT_TRUE(driver.start(QStringLiteral(PELLUND_EXIT_SYNC_DRIVER),
                                 {dir.path(), bookUrl, RadicaleServer::user()},
                                 (RadicaleServer::password() + u'\n').toUtf8(), env));
        // The kernel's queue of changes is emptied whenever it has some, while every wait lasts.
        const DriverProcess::Watch drain{changes.fd(), [&changes] { changes.take(); }};
        const QByteArray began = driver.waitForLineOf({"state ExitSync lock=held", "state ExitSync lock=gone"},
                                                      QDeadlineTimer(60000), drain);
        // The random moment of the signal counts from the line that said the exit sync began.
        const QDeadlineTimer signalAt(delay, Qt::PreciseTimer);
        QElapsedTimer sync;
        sync.start();
        EXPECT_EQ(began, "state ExitSync lock=held") << driver.output().constData();
        const QByteArrayList syncEnded = {"state SavingSettings lock=held", "state SavingSettings lock=gone"};
        const bool ended = !driver.waitForLineOf(syncEnded, signalAt, drain).isEmpty();
        if (ended) {
            // The sync was quicker than the moment: the signal still comes then, if the program runs.
            run.syncMillis = sync.elapsed();
            driver.waitForEnd(signalAt, drain);
        }
        run.duringSync = !ended && driver.process().state() == QProcess::Running;
        driver.signal(SIGTERM);
        if (!ended && !driver.waitForLineOf(syncEnded, QDeadlineTimer(60000), drain).isEmpty())
            run.syncMillis = sync.elapsed();
        EXPECT_TRUE(driver.waitForEnd(QDeadlineTimer(60000), drain));
        changes.take();
        const QByteArray out = driver.printed();
        const std::string log = out.toStdString();

        EXPECT_EQ(driver.process().exitStatus(), QProcess::NormalExit) << log;
        EXPECT_EQ(driver.process().exitCode(), 0) << driver.output().constData();
        EXPECT_FALSE(out.contains("message:")) << log;
        // The session's own account: every step of the shut-down with the lock held, the lock gone last.
        const QByteArray steps[] = {"state ExitSync lock=held\n",      "state SavingSettings lock=held\n",
                                    "state WritingBackup lock=held\n", "state ReleasingLock lock=held\n",
                                    "state Ended lock=gone\n",         "closed\n"};
        qsizetype at = 0;
        for (const QByteArray& step : steps) {
            at = out.indexOf(step, at);
            EXPECT_GE(at, 0) << "no " << step.trimmed().constData() << " in order in:\n" << log;
            if (at < 0) break;
        }

        // The kernel's account, from outside: the lock file's removal is the very last change in
        // the directory, so every write of the data file and the rename that put the backup in
        // place came while the lock was held.
        EXPECT_FALSE(changes.overflowed());
        const std::vector<DirectoryChanges::Change>& seen = changes.changes();
        EXPECT_FALSE(seen.empty());
        if (!seen.empty()) {
            EXPECT_TRUE((seen.back().mask & IN_DELETE) && seen.back().name == QStringLiteral("data.mdb.lock"))
                << "the last change was: " << describe(seen.back()).toStdString();
            // The backup appears under its name whole: linked in from an unnamed file, or renamed.
            const bool backupPlaced = std::any_of(seen.begin(), seen.end(), [](const auto& c) {
                return (c.mask & (IN_CREATE | IN_MOVED_TO)) && c.name == QStringLiteral("bkup.mdb");
            });
            EXPECT_TRUE(backupPlaced) << "the backup was never put in place";
        }

        // What the shut-down left: the settings and a whole backup of the synced file, no lock,
        // and the sync finished — or, when it outlasted the few seconds a signal gives it, stopped
        // with the state the next sync finishes.
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("data.mdb.lock"))));
        auto db = dir.openDb();
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'char'")),
                  QStringLiteral("1"));
        const QString result = scalar(*db, QStringLiteral("SELECT 値 FROM 同期情報 WHERE コード = '結果'"));
        db->close();
        EXPECT_EQ(fileBytes(dir.file(QStringLiteral("bkup.mdb"))), fileBytes(dir.dataFile()));
        if (result.startsWith(QStringLiteral("同期しました")))
            EXPECT_EQ(server.cardHrefs(bookName).size(), kAddresses);
        else
            EXPECT_TRUE(result.startsWith(QStringLiteral("同期を中止しました"))) << result.toStdString();
        return run;
    }
};

// SIGTERM at random moments of the exit sync: the sync ends, then the settings and the backup are
// written and only then is the lock released.
TEST_F(ExitSyncSignal, TheShutDownFinishesInOrderWithTheLockReleasedLast) {
    std::mt19937 random(std::random_device{}());
    qint64 syncMillis = 400;  // a first guess; each run tells how long the sync really takes
    int during = 0;
    for (int i = 0; i < kRuns; ++i) {
        const int delay = std::uniform_int_distribution<int>(0, static_cast<int>(syncMillis * 9 / 10))(random);
        const Run run = runOnce(i, delay);
        if (run.duringSync) ++during;
        if (run.syncMillis > 0) syncMillis = run.syncMillis;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "run " << i << " (signal after " << delay << " ms) failed";
            break;
        }
    }
    RecordProperty("signalsDuringTheSync", during);
    // Nearly every signal must have come while the sync ran, or the test would check little.
    EXPECT_GE(during, kRuns - 3);
}

}  // namespace
