// Files keyed by a passphrase are the files SQLCipher itself makes and reads from that passphrase,
// whichever side derives the page key: SQLCipher's own connections here are opened through its C
// API with nothing of ours in between.
#include <gtest/gtest.h>

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <optional>

#include "store/CipherKey.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/FaultVfs.h"
#include "store/Schema.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;
using store::FaultVfs;

namespace {

// Quotes, Japanese, a NUL, one whole block of the hash and one byte more (HMAC hashes a key longer
// than a block first), and a passphrase that only begins like a raw key.
const QByteArray kPassphrases[] = {
    "Rk4Tp8Nw2Q",        "a'b\"c;--",         "日本語のパスワード",
    QByteArray(64, 'k'), QByteArray(65, 'k'), QByteArray("nul\0inside", 10),
    "x-not-raw",
};

// How SQLCipher's own connection is handed the key.
enum class KeyBy {
    Api,     // sqlite3_key with the key's bytes
    Pragma,  // PRAGMA key = '...' as a shell user types it (no NUL can be in it)
};

// A connection of SQLCipher's own with the program's page size.
class SqlCipherFile {
  public:
    SqlCipherFile(const QString& path, const QByteArray& key, KeyBy by) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (by == KeyBy::Api) {
            sqlite3_key(db_, key.constData(), static_cast<int>(key.size()));
        } else {
            QByteArray quoted = key;
            exec("PRAGMA key = '" + quoted.replace('\'', "''") + "'");
        }
        exec("PRAGMA cipher_page_size = 4096");
    }
    ~SqlCipherFile() { sqlite3_close_v2(db_); }
    SqlCipherFile(const SqlCipherFile&) = delete;
    SqlCipherFile& operator=(const SqlCipherFile&) = delete;

    int exec(const QByteArray& sql) { return sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr); }
    // The first column of the first row, or nothing when the statement fails (a wrong key does).
    std::optional<QString> first(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
        std::optional<QString> value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::optional<QString> firstAddressBySqlCipher(const QString& path, const QByteArray& key, KeyBy by) {
    return SqlCipherFile(path, key, by).first("SELECT アドレス FROM メール ORDER BY rowid");
}

// What SQLCipher itself reads with the passphrase, handed over in each way it can be.
void expectSqlCipherReads(const QString& path, const QByteArray& passphrase, const QString& address) {
    EXPECT_EQ(firstAddressBySqlCipher(path, passphrase, KeyBy::Api), address);
    if (!passphrase.contains('\0')) {
        EXPECT_EQ(firstAddressBySqlCipher(path, passphrase, KeyBy::Pragma), address);
    }
}

// Files keyed by SQLCipher's own derivation from a passphrase (every file made before the program
// derived a new file's key itself) open with the page key derived here; the passphrase reaches
// SQLCipher as a raw key, or as it is when it is one already. A slip in the padding, the block
// index or a long passphrase's hashing gives "file is not a database".
TEST(Database, AFileKeyedByAPassphraseOpensWithThePageKeyDerivedHere) {
    std::vector<QByteArray> keys(std::begin(kPassphrases), std::end(kPassphrases));
    keys.push_back(store::rawKeyText(QByteArray(32, '\x11')));  // a raw key already
    for (const QByteArray& passphrase : keys) {
        SCOPED_TRACE(passphrase.toHex().toStdString());
        TempDataDir dir;
        {
            SqlCipherFile made(dir.dataFile(), passphrase, KeyBy::Api);
            ASSERT_EQ(made.exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('kept')"), SQLITE_OK);
        }
        auto opened = store::Database::open(dir.dataFile(), passphrase);
        EXPECT_EQ(scalar(*opened, QStringLiteral("SELECT v FROM t")), QStringLiteral("kept"));
        opened.reset();
        if (!store::isRawKeyText(passphrase)) {
            QByteArray key = store::derivePageKey(passphrase, *store::cipherSalt(dir.dataFile()));
            auto raw = store::Database::open(dir.dataFile(), store::rawKeyText(key));
            EXPECT_EQ(scalar(*raw, QStringLiteral("SELECT v FROM t")), QStringLiteral("kept"));
        }
        auto readOnly = store::Database::openReadOnly(dir.dataFile(), passphrase);
        EXPECT_EQ(scalar(*readOnly, QStringLiteral("SELECT v FROM t")), QStringLiteral("kept"));
        readOnly.reset();
        try {
            store::Database::open(dir.dataFile(), passphrase + "!");
            ADD_FAILURE() << "another passphrase opened the file";
        } catch (const store::Error& e) {
            EXPECT_EQ(e.code(), store::kNotADatabase);
        }
    }
}

// A new file's key is derived here over a salt drawn here; SQLCipher must read the file with the
// passphrase alone, as if it had made the file. A key handed over without its salt, or derived
// over another salt than the one written, is refused by SQLCipher (though the key opens it).
TEST(Database, ANewFileKeyedByAPassphraseIsReadByTheCipherWithThatPassphrase) {
    const auto viaDataFile = [](const QString& path, const QByteArray& key) {
        return store::createDataFile(path, key);
    };
    const auto viaCreate = [](const QString& path, const QByteArray& key) {
        auto db = store::Database::create(path, key);
        db->execute(QStringLiteral("CREATE TABLE メール (アドレス TEXT)"));
        return db;
    };
    for (const QByteArray& passphrase : kPassphrases) {
        for (const auto& make : {+viaDataFile, +viaCreate}) {
            SCOPED_TRACE(passphrase.toHex().toStdString());
            TempDataDir dir;
            make(dir.dataFile(), passphrase)
                ->execute(QStringLiteral("INSERT INTO メール (アドレス) VALUES ('kept@example.jp')"));
            expectSqlCipherReads(dir.dataFile(), passphrase, QStringLiteral("kept@example.jp"));
            EXPECT_EQ(firstAddressBySqlCipher(dir.dataFile(), passphrase + "!", KeyBy::Api), std::nullopt);
            auto opened = store::Database::open(dir.dataFile(), passphrase);
            EXPECT_EQ(scalar(*opened, QStringLiteral("SELECT アドレス FROM メール")),
                      QStringLiteral("kept@example.jp"));
        }
    }
}

// Each new file draws its own salt: two files of one passphrase share no page key, so one copied
// file tells nothing of another.
TEST(Database, NewFilesOfOnePassphraseHaveSaltsOfTheirOwn) {
    TempDataDir a, b;
    store::createDataFile(a.dataFile(), QStringLiteral("Rk4Tp8Nw2Q"))->close();
    store::createDataFile(b.dataFile(), QStringLiteral("Rk4Tp8Nw2Q"))->close();
    const QByteArray saltA = *store::cipherSalt(a.dataFile());
    const QByteArray saltB = *store::cipherSalt(b.dataFile());
    EXPECT_NE(saltA, saltB);
    EXPECT_NE(saltA, QByteArray(store::kCipherSaltBytes, '\0'));
    EXPECT_NE(store::derivePageKey("Rk4Tp8Nw2Q", saltA), store::derivePageKey("Rk4Tp8Nw2Q", saltB));
    EXPECT_NE(fileBytes(a.dataFile()).left(4096), fileBytes(b.dataFile()).left(4096));
}

// A re-key to a passphrase keeps the file's salt and leaves the file that SQLCipher reads with
// the new passphrase and no longer with the old one, from a passphrase and from a raw key alike
// (removing the start-up password goes from its raw key back to the pellund.ini password).
TEST(Database, AFileReKeyedToAPassphraseIsReadByTheCipherWithThatPassphrase) {
    const QByteArray raw = store::rawKeyText(QByteArray(32, '\x5c'));
    for (const QByteArray& passphrase : kPassphrases) {
        for (const QByteArray& before : {QByteArray("old passphrase"), raw}) {
            SCOPED_TRACE(passphrase.toHex().toStdString() + " from " + before.toStdString());
            TempDataDir dir;
            {
                auto db = store::createDataFile(dir.dataFile(), before);
                insertAddress(*db, QStringLiteral("山田"), QStringLiteral("yamada@example.jp"));
            }
            const QByteArray salt = *store::cipherSalt(dir.dataFile());
            store::Database::open(dir.dataFile(), before)->rekey(passphrase);
            EXPECT_EQ(*store::cipherSalt(dir.dataFile()), salt);
            expectSqlCipherReads(dir.dataFile(), passphrase, QStringLiteral("yamada@example.jp"));
            EXPECT_EQ(firstAddressBySqlCipher(dir.dataFile(), before, KeyBy::Api), std::nullopt);
            auto opened = store::Database::open(dir.dataFile(), passphrase);
            EXPECT_EQ(scalar(*opened, QStringLiteral("SELECT アドレス FROM メール")),
                      QStringLiteral("yamada@example.jp"));
        }
    }
}

// A re-key that the disk cuts short at any write rolls back, then or at the next open, to the old
// pages under the salt that derives their key: SQLCipher itself still reads the file with the old
// passphrase. (Had the new key brought a salt of its own, the journal's first page would carry it
// and the rolled-back file would open with neither passphrase.)
TEST(Database, AReKeyCutShortByTheDiskLeavesTheFileReadWithTheOldPassphrase) {
    FaultVfs::install();
    TempDataDir dir;
    {
        auto db = dir.createDb();
        for (int i = 0; i < 8; ++i)
            insertAddress(*db, QString(1500, QChar(u'a' + i % 26)), QStringLiteral("a%1@example.jp").arg(i));
    }
    const QByteArray pristine = fileBytes(dir.dataFile());
    int failures = 0;
    for (int n = 1; n < 500; ++n) {
        SCOPED_TRACE(n);
        {
            QFile f(dir.dataFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(pristine);
        }
        bool fired = false;
        {
            auto db = dir.openDb();
            FaultVfs::failFrom(FaultVfs::Op::Write, n);
            try {
                db->rekey("新しい鍵");
            } catch (const store::Error&) {
                EXPECT_TRUE(FaultVfs::fired());
            }
            fired = FaultVfs::fired();
            FaultVfs::disarm();
        }
        if (!fired) {
            EXPECT_EQ(firstAddressBySqlCipher(dir.dataFile(), "新しい鍵", KeyBy::Api), u("a0@example.jp"));
            break;
        }
        ++failures;
        // The first open after the cut rolls a journal left behind back; SQLCipher then reads the
        // file as it stays.
        EXPECT_EQ(scalar(*dir.openDb(), QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("8"));
        EXPECT_EQ(firstAddressBySqlCipher(dir.dataFile(), "Rk4Tp8Nw2Q", KeyBy::Api), u("a0@example.jp"));
    }
    RecordProperty("failures", failures);
    EXPECT_GT(failures, 5);
}

}  // namespace
