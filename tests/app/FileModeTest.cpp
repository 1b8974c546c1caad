/*
 * Checks the Unix permission bits of the data file, its journal, the lock file and the backup. The
 * fixture sets a umask that would let others read new files, makeFile or chmod prepares files with
 * wide modes, and modeOf reads the bits back after the session code has run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "session/DataFiles.h"
#include "session/Session.h"
#include "store/Transaction.h"
#include "support/RecordingDialogs.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

unsigned modeOf(const QString& path) {
    struct stat st {};
    // 01000 lies outside the 0777 mask below, so a missing file equals no expected mode.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 01000;  // missing
    return st.st_mode & 0777;
}

void makeFile(const QString& path, unsigned mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // chmod is not narrowed by the umask, so the file gets exactly the mode asked for.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Files are made with the usual umask, which would leave them readable by everyone.
class FileModes : public ::testing::Test {
  protected:
    // The umask belongs to the whole process, so TearDown puts the old one back for later tests.
    // With 022 a file asked for as 0666 comes out as 0644.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }
    TempDataDir dir;

  private:
    mode_t oldMask_ = 0;
};

TEST_F(FileModes, ANewDataFileItsJournalAndTheBackupAreTheUsersAlone) {
    // A bystander in the same directory, whose mode must stay as it is.
    makeFile(dir.file(QStringLiteral("notes.txt")), 0644);
    {
        auto db = session::openOrCreateDataFile(dir.path());
        EXPECT_EQ(modeOf(dir.dataFile()), 0600u);
        store::Transaction tx(*db);
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
        // The journal is there while the transaction is open, so its mode is read before the
        // commit.
        ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("data.mdb-journal"))));
        EXPECT_EQ(modeOf(dir.file(QStringLiteral("data.mdb-journal"))), 0600u);
        tx.commit();
    }
    makeFile(dir.file(QStringLiteral("bkup.mdb")), 0644);  // an old backup open to all
    ASSERT_TRUE(session::writeBackup(dir.path()));
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("bkup.mdb"))), 0600u);
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("notes.txt"))), 0644u);
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(name == QStringLiteral("notes.txt") || modeOf(dir.file(name)) == 0600u) << name.toStdString();
}

// The lock file holds only the process id and the host, but it is no one else's business either.
TEST_F(FileModes, TheLockFileIsTheUsersAlone) {
    dir.createDb()->close();
    RecordingDialogs dialogs;
    session::Session s(dir.path(), dialogs);
    ASSERT_EQ(s.start(), session::Session::Start::Open);
    EXPECT_EQ(modeOf(dir.file(QStringLiteral("data.mdb.lock"))), 0600u);
}

TEST_F(FileModes, ADataFileRestoredFromTheBackupIsTheUsersAlone) {
    dir.createDb()->close();
    // The rename leaves no data file, only the backup to restore from.
    ASSERT_TRUE(QFile::rename(dir.dataFile(), dir.file(QStringLiteral("bkup.mdb"))));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file(QStringLiteral("bkup.mdb"))).constData(), 0644), 0);
    ASSERT_TRUE(session::restoreFromBackup(dir.path()));
    EXPECT_EQ(modeOf(dir.dataFile()), 0600u);
}

// A file from an earlier version loses the group's and the others' bits; the owner's stay as they were.
TEST_F(FileModes, AnOlderDataFileIsClosedToOthersAndKeepsItsOwnersBits) {
    // Each pair is the mode before and after: 0640 loses the group's 040 and gives 0600.
    const std::pair<unsigned, unsigned> cases[] = {{0644, 0600}, {0666, 0600}, {0600, 0600}, {0640, 0600}};
    for (const auto& [before, after] : cases) {
        TempDataDir caseDir;
        caseDir.createDb()->close();
        ASSERT_EQ(::chmod(QFile::encodeName(caseDir.dataFile()).constData(), before), 0);
        session::openOrCreateDataFile(caseDir.path())->close();
        EXPECT_EQ(modeOf(caseDir.dataFile()), after) << std::oct << before;
    }
}

}  // namespace
