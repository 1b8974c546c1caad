#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <functional>

#include "session/DataFiles.h"
#include "session/OpenAhead.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Another file in the place of the one opened: a copy, renamed over it as a restore by hand would.
void replaceWithACopy(const TempDataDir& dir) {
    const QString copy = dir.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(dir.dataFile(), copy));
    {
        auto db = store::Database::open(copy, QByteArray("Rk4Tp8Nw2Q"));
        insertAddress(*db, QStringLiteral("田中"), QStringLiteral("tanaka@example.jp"));
    }
    QFile::remove(dir.dataFile());
    ASSERT_TRUE(QFile::rename(copy, dir.dataFile()));
}

struct Case {
    const char* what;
    std::function<void(const TempDataDir&)> before;       // before the thread starts
    std::function<void(const TempDataDir&)> afterOpened;  // once it has opened the file or left it; may be empty
    bool taken;
};

// The start-up gets the connection opened ahead only for the file it would have opened itself, and
// only where nothing could make the open ahead differ from its own.
TEST(OpenAhead, TheStartUpTakesTheFileOpenedAheadOnlyWhenItIsTheSameFile) {
    const auto none = [](const TempDataDir&) {};
    const std::function<void(const TempDataDir&)> nothingAfter;
    const Case cases[] = {
        {"a plain start", none, nothingAfter, true},
        {"a lock file: another program may hold the file",
         [](const TempDataDir& d) { touch(d.file(QStringLiteral("data.mdb.lock"))); }, nothingAfter, false},
        {"a journal, which the first read would roll back",
         [](const TempDataDir& d) { touch(d.file(QStringLiteral("data.mdb-journal"))); }, nothingAfter, false},
        {"a key marker: the password comes first",
         [](const TempDataDir& d) { touch(d.file(QStringLiteral("data.mdb.key"))); }, nothingAfter, false},
        {"pellund.ini with another password",
         [](const TempDataDir& d) { writeSettingsFile(d, "[database]\npassword=other\n"); }, nothingAfter, false},
        {"pellund.ini changed after the open", none,
         [](const TempDataDir& d) { writeSettingsFile(d, "[database]\npassword=changed\n"); }, false},
        {"data.mdb replaced after the open", none, replaceWithACopy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("yamada@example.jp"));
        c.before(dir);
        const QByteArray before = fileBytes(dir.dataFile());
        session::OpenAhead ahead(dir.path());
        ahead.wait();
        if (c.afterOpened) c.afterOpened(dir);
        std::unique_ptr<store::Database> db;
        try {
            db = session::OpenAhead::take(dir.path(), store::databaseKey(dir.path()));
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        EXPECT_EQ(db != nullptr, c.taken);
        if (db) {
            EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("1"));
            EXPECT_NO_THROW(db->proveWritable());
        } else if (!c.afterOpened) {
            EXPECT_EQ(fileBytes(dir.dataFile()), before) << "a file left to the start-up is not touched";
        }
        EXPECT_EQ(session::OpenAhead::take(dir.path(), store::databaseKey(dir.path())), nullptr) << "taken twice";
    }
}

TEST(OpenAhead, AnotherFolderOrNoneGivesNothing) {
    TempDataDir dir;
    TempDataDir other;
    dir.createDb();
    other.createDb();
    EXPECT_EQ(session::OpenAhead::take(dir.path(), store::databaseKey(dir.path())), nullptr);
    session::OpenAhead ahead(dir.path());
    EXPECT_EQ(session::OpenAhead::take(other.path(), store::databaseKey(other.path())), nullptr);
    // The folder as the start-up names it may differ in its spelling, not in the file.
    EXPECT_NE(session::OpenAhead::take(dir.path() + QStringLiteral("/./"), store::databaseKey(dir.path())), nullptr);
}

// The folder's lock is taken beside the open and handed to the start-up as a held lock: a second
// lock on the folder fails while it is held, and the file goes once it is let go.
TEST(OpenAhead, TheFoldersLockIsTakenAheadForTheStartUp) {
    TempDataDir dir;
    dir.createDb();
    const QString lockFile = session::lockFilePath(dir.path());
    std::unique_ptr<QLockFile> lock;
    {
        session::OpenAhead ahead(dir.path());
        lock = session::OpenAhead::takeLock(dir.path());
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(session::OpenAhead::takeLock(dir.path()), nullptr) << "taken twice";
        EXPECT_NE(session::OpenAhead::take(dir.path(), store::databaseKey(dir.path())), nullptr)
            << "its own lock file does not keep the file from being opened ahead";
    }
    EXPECT_TRUE(lock->isLocked()) << "the lock outlives the opening ahead";
    qint64 pid = 0;
    QString host, application;
    ASSERT_TRUE(QLockFile(lockFile).getLockInfo(&pid, &host, &application));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    QLockFile second(lockFile);
    EXPECT_FALSE(second.tryLock(0));
    EXPECT_EQ(second.error(), QLockFile::LockFailedError);
    lock.reset();
    EXPECT_FALSE(QFile::exists(lockFile));
}

// A lock another program holds is left to it, and one taken ahead but never taken (the start
// handed its files over and ends) is let go.
TEST(OpenAhead, ALockThatIsNotTakenIsLetGoAndAnotherProgramsIsLeftAlone) {
    TempDataDir dir;
    dir.createDb();
    const QString lockFile = session::lockFilePath(dir.path());
    { session::OpenAhead ahead(dir.path()); }
    EXPECT_FALSE(QFile::exists(lockFile));
    QLockFile otherProgram(lockFile);
    ASSERT_TRUE(otherProgram.tryLock(0));
    {
        session::OpenAhead ahead(dir.path());
        EXPECT_EQ(session::OpenAhead::takeLock(dir.path()), nullptr);
    }
    EXPECT_TRUE(otherProgram.isLocked());
    EXPECT_TRUE(QFile::exists(lockFile));
}

}  // namespace
