#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include "book/Settings.h"
#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/ProtectedFile.h"
#include "session/Session.h"
#include "session/StoredPassword.h"
#include "store/CipherKey.h"
#include "store/Settings.h"
#include "support/RecordingDialogs.h"
#include "support/TempDataDir.h"

using namespace testing_support;

namespace {

// A count of 1 shows both that the key reads the tables and that the address from SetUp survived.
const QString kCount = QStringLiteral("SELECT count(*) FROM メール");

class ProtectedFile : public ::testing::Test {
  protected:
    session::ScopedDigestCost cheap{{1, 8192}};
    TempDataDir dir;

    void SetUp() override {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    }
    void change(const QString& password) {
        auto db = session::openOrCreateDataFile(dir.path());  // the pellund.ini key, for a start
        changeTo(*db, password);
    }
    void changeTo(store::Database& db, const QString& password) {
        session::changeStartupPassword(db, dir.path(), password);
    }
    // The file opened with typed, as the password window does: empty when the password is wrong.
    std::unique_ptr<store::Database> openWith(const QString& typed) {
        session::PasswordOpen opened = session::openWithPassword(dir.path(), typed);
        EXPECT_FALSE(opened.withSettingsKey);
        return std::move(opened.db);
    }
    bool opensWithSettingsKey(const QString& file) {
        try {
            store::Database::open(file, store::databaseKey(dir.path()));
            return true;
        } catch (const store::Error& e) {
            EXPECT_EQ(e.code(), store::kNotADatabase);
            return false;
        }
    }
};

TEST_F(ProtectedFile, PasswordIsTheKeyOfTheFileAndOfItsBackup) {
    change(QStringLiteral("Ab１x"));
    EXPECT_FALSE(opensWithSettingsKey(dir.dataFile()));
    EXPECT_EQ(session::dataFileMarker(dir.path()).state, session::KeyMarker::State::Found);
    // Case and width count, as they do for the digest.
    for (const QString& wrong : {QStringLiteral("ab１x"), QStringLiteral("Ab1x"), QStringLiteral("")})
        EXPECT_EQ(openWith(wrong), nullptr) << wrong.toStdString();
    {
        auto db = openWith(QStringLiteral("Ab１x"));
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(scalar(*db, kCount), QStringLiteral("1"));
        EXPECT_FALSE(book::passwordIsSet(*db));  // the key proves the password: no digest row is kept
    }

    ASSERT_TRUE(session::writeBackup(dir.path()));
    EXPECT_FALSE(opensWithSettingsKey(dir.file(QStringLiteral("bkup.mdb"))));
    ASSERT_TRUE(QFile::remove(dir.dataFile()));
    ASSERT_TRUE(QFile::remove(session::keyMarkerPath(dir.dataFile())));
    ASSERT_TRUE(session::restoreFromBackup(dir.path()));
    EXPECT_EQ(openWith(QStringLiteral("wrong")), nullptr);
    auto restored = openWith(QStringLiteral("Ab１x"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(scalar(*restored, kCount), QStringLiteral("1"));
}

TEST_F(ProtectedFile, ChangeAndRemovalReKey) {
    change(QStringLiteral("first"));
    const QByteArray marker = fileBytes(session::keyMarkerPath(dir.dataFile()));
    const QByteArray salt = *store::cipherSalt(dir.dataFile());
    {
        auto db = openWith(QStringLiteral("first"));
        ASSERT_NE(db, nullptr);
        changeTo(*db, QStringLiteral("second"));
        EXPECT_EQ(scalar(*db, kCount), QStringLiteral("1"));  // the open connection goes on
    }
    EXPECT_EQ(openWith(QStringLiteral("first")), nullptr);
    EXPECT_FALSE(opensWithSettingsKey(dir.dataFile()));
    EXPECT_EQ(fileBytes(session::keyMarkerPath(dir.dataFile())), marker);
    EXPECT_EQ(*store::cipherSalt(dir.dataFile()), salt);
    {
        auto db = openWith(QStringLiteral("second"));
        ASSERT_NE(db, nullptr);
        changeTo(*db, QString());
    }
    EXPECT_EQ(session::dataFileMarker(dir.path()).state, session::KeyMarker::State::Missing);
    ASSERT_TRUE(opensWithSettingsKey(dir.dataFile()));
    ASSERT_TRUE(session::writeBackup(dir.path()));
    EXPECT_TRUE(opensWithSettingsKey(dir.file(QStringLiteral("bkup.mdb"))));
    EXPECT_FALSE(QFile::exists(session::keyMarkerPath(dir.file(QStringLiteral("bkup.mdb")))));
}

// A pellund.ini key of its own is the key a removed password gives back.
TEST_F(ProtectedFile, RemovalGivesBackThePellundIniKey) {
    {
        auto db = session::openOrCreateDataFile(dir.path());
        db->rekey("own key");
    }
    writeSettingsFile(dir, "[database]\npassword=own key\n");
    change(QStringLiteral("pw"));
    {
        auto db = openWith(QStringLiteral("pw"));
        ASSERT_NE(db, nullptr);
        changeTo(*db, QString());
    }
    EXPECT_NO_THROW(store::Database::open(dir.dataFile(), QByteArray("own key")));
}

// A first page that does not check with the key of the right password is damage, not a wrong
// password; with any other password it is still a wrong one.
TEST_F(ProtectedFile, DamagedFirstPageIsToldApartFromAWrongPassword) {
    change(QStringLiteral("pw"));
    {
        QFile f(dir.dataFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(200));
        f.write(QByteArray(64, '\x5a'));
    }
    try {
        session::openWithPassword(dir.path(), QStringLiteral("pw"));
        ADD_FAILURE() << "a damaged file opened";
    } catch (const store::Error& e) {
        EXPECT_EQ(e.code(), 11);  // SQLITE_CORRUPT: the damaged-file message
    }
    EXPECT_EQ(openWith(QStringLiteral("other")), nullptr);
}

// A marker whose file never got the password's key (a set that did not finish, a marker copied
// beside another file) only brings the prompt: the file opens with its pellund.ini key.
TEST_F(ProtectedFile, MarkerBesideAFileWithItsPellundIniKey) {
    ASSERT_NO_THROW(
        session::writeKeyMarker(dir.dataFile(), session::currentDigestCost(), session::MarkerStage::Pending));
    session::PasswordOpen opened = session::openWithPassword(dir.path(), QStringLiteral("anything"));
    ASSERT_NE(opened.db, nullptr);
    EXPECT_TRUE(opened.withSettingsKey);
}

TEST(KeyMarker, DamagedOrAbsurdMarkersAreNotRead) {
    TempDataDir dir;
    const QString marker = session::keyMarkerPath(dir.dataFile());
    EXPECT_EQ(session::readKeyMarker(dir.dataFile()).state, session::KeyMarker::State::Missing);
    ASSERT_NO_THROW(session::writeKeyMarker(dir.dataFile(), {3, std::size_t{1} << 20}, session::MarkerStage::Set));
    const session::KeyMarker read = session::readKeyMarker(dir.dataFile());
    EXPECT_EQ(read.state, session::KeyMarker::State::Found);
    EXPECT_EQ(read.cost.passes, 3u);
    EXPECT_EQ(read.cost.memoryBytes, std::size_t{1} << 20);
    EXPECT_EQ(QFile::permissions(marker) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const QByteArray damaged[] = {
        "",
        "Pellund start-up password key 1\n",
        "Pellund start-up password key 1\nargon2id passes=0 memory=8192\n",
        "Pellund start-up password key 1\nargon2id passes=2 memory=1024\n",
        "Pellund start-up password key 1\nargon2id passes=2 memory=99999999999999\n",
        "Pellund start-up password key 1\nargon2id passes=4000000000 memory=8192\n",
        "Pellund start-up password key 2\nargon2id passes=2 memory=8192\n",
        "Pellund start-up password key 1\nscrypt passes=2 memory=8192\n",
    };
    // Not a file at all: read without waiting for a writer.
    ASSERT_TRUE(QFile::remove(marker));
    ASSERT_EQ(::mkfifo(QFile::encodeName(marker).constData(), 0600), 0);
    EXPECT_EQ(session::readKeyMarker(dir.dataFile()).state, session::KeyMarker::State::Damaged);
    ASSERT_TRUE(QFile::remove(marker));
    for (const QByteArray& text : damaged) {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_EQ(session::readKeyMarker(dir.dataFile()).state, session::KeyMarker::State::Damaged)
            << text.toStdString();
    }
}

// The marker's cost obeys the bounds of the password rows: each bound is read, one step beyond it
// is damage.
TEST(KeyMarker, CostIsBoundedLikeThePasswordRows) {
    constexpr unsigned long long kGiB = 1ull << 30;
    struct Case {
        unsigned long long passes;
        unsigned long long memory;
        bool found;
    };
    const Case cases[] = {
        {1, 8192, true},              // libsodium's least
        {0, 8192, false},             // no pass
        {1, 8191, false},             // below the least memory
        {10, 8192, true},             // the most passes
        {11, 8192, false},            // one pass more
        {1, 4 * kGiB, true},          // the most memory, and 16 times the program's work
        {1, 4 * kGiB + 1024, false},  // beyond both
        {8, kGiB / 2, true},          // 16 times the program's work
        {8, kGiB / 2 + 1024, false},  // a little more work
        {2, 2 * kGiB + 1024, false},  // the same, through the memory
        {64, kGiB, false},            // 128 times the program's work
        {3, 1ull << 60, false},       // beyond any machine
    };
    TempDataDir dir;
    for (const Case& c : cases) {
        QFile f(session::keyMarkerPath(dir.dataFile()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Pellund start-up password key 1\nargon2id passes=" + QByteArray::number(c.passes) +
                " memory=" + QByteArray::number(c.memory) + "\nset\n");
        f.close();
        const session::KeyMarker marker = session::readKeyMarker(dir.dataFile());
        EXPECT_EQ(marker.state == session::KeyMarker::State::Found, c.found) << c.passes << " " << c.memory;
        if (c.found) {
            EXPECT_EQ(marker.cost.passes, c.passes);
            EXPECT_EQ(marker.cost.memoryBytes, c.memory);
            EXPECT_FALSE(marker.pending);
        }
    }
    // No more memory than the machine has, whatever the fixed limits allow.
    EXPECT_TRUE(session::costIsWithinBounds({2, kGiB}, kGiB));
    EXPECT_FALSE(session::costIsWithinBounds({2, kGiB + 1024}, kGiB));
    // The derivation refuses such a cost before it starts: this would take minutes.
    EXPECT_THROW(session::derivePasswordKey(QStringLiteral("pw"), QByteArray(16, 'a'), {64, kGiB}), std::runtime_error);
}

// A marker beyond the bounds stops the start-up before anything is derived or read, and says so;
// the file and the marker stay as they were.
TEST(KeyMarker, BeyondTheBoundsTheStartSaysItIsDamagedAndTouchesNothing) {
    TempDataDir dir;
    insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    const QString path = session::keyMarkerPath(dir.dataFile());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Pellund start-up password key 1\nargon2id passes=64 memory=1073741824\nset\n");
    }
    const QByteArray data = fileBytes(dir.dataFile()), marker = fileBytes(path);
    RecordingDialogs dialogs;
    session::Session s(dir.path(), dialogs);
    EXPECT_EQ(s.start(), session::Session::Start::Quit);
    EXPECT_EQ(dialogs.told, QStringList{QStringLiteral("tellKeyMarkerDamaged")});
    EXPECT_FALSE(dialogs.askedForPassword);
    EXPECT_EQ(fileBytes(dir.dataFile()), data);
    EXPECT_EQ(fileBytes(path), marker);
}

// A pending marker beside a file that still has its pellund.ini key: the start opens the file
// without a password and tells the user that none is set; the marker goes only after that. Beside
// a file with the password's key it brings the prompt, and the password makes it a set marker.
TEST(KeyMarker, APendingMarkerIsSettledByTheKeyTheFileHas) {
    const session::ScopedDigestCost cheap{{1, 8192}};
    TempDataDir dir;
    insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("y@example.jp"));
    session::writeKeyMarker(dir.dataFile(), session::currentDigestCost(), session::MarkerStage::Pending);
    {
        RecordingDialogs dialogs;
        session::Session s(dir.path(), dialogs);
        EXPECT_EQ(s.start(), session::Session::Start::Open);
        EXPECT_EQ(dialogs.told, QStringList{QStringLiteral("tellPasswordSettingInterrupted")});
        EXPECT_EQ(session::dataFileMarker(dir.path()).state, session::KeyMarker::State::Missing);
        EXPECT_EQ(scalar(s.db(), QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("1"));
        session::changeStartupPassword(s.db(), dir.path(), QStringLiteral("pw"));
    }
    EXPECT_FALSE(session::dataFileMarker(dir.path()).pending);
    session::writeKeyMarker(dir.dataFile(), session::currentDigestCost(), session::MarkerStage::Pending);
    RecordingDialogs dialogs;
    session::Session s(dir.path(), dialogs);
    EXPECT_EQ(s.start(), session::Session::Start::Password);
    EXPECT_EQ(s.unlock(QStringLiteral("other")), session::Session::Unlock::Wrong);
    EXPECT_EQ(s.unlock(QStringLiteral("pw")), session::Session::Unlock::Opened);
    EXPECT_TRUE(dialogs.told.isEmpty());
    const session::KeyMarker marker = session::dataFileMarker(dir.path());
    EXPECT_EQ(marker.state, session::KeyMarker::State::Found);
    EXPECT_FALSE(marker.pending);
}

TEST(PasswordKey, DependsOnPasswordSaltAndCost) {
    const QByteArray salt(16, 'a'), otherSalt(16, 'b');
    const session::DigestCost cost{1, 8192}, otherCost{2, 8192};
    const QByteArray key = session::derivePasswordKey(QStringLiteral("pw"), salt, cost);
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(session::derivePasswordKey(QStringLiteral("pw"), salt, cost), key);
    EXPECT_NE(session::derivePasswordKey(QStringLiteral("pW"), salt, cost), key);
    EXPECT_NE(session::derivePasswordKey(QStringLiteral("pw"), otherSalt, cost), key);
    EXPECT_NE(session::derivePasswordKey(QStringLiteral("pw"), salt, otherCost), key);
    EXPECT_THROW(session::derivePasswordKey(QStringLiteral("pw"), QByteArray(15, 'a'), cost), std::runtime_error);
}

}  // namespace
