/*
 * Damages a data file in several ways and checks that opening it throws store::Error, changes no
 * byte and leaves no journal beside it. A sound file's bytes are read once, then each damaged copy
 * is written over the data file's path, so one directory serves a whole test. The byte test ends
 * by putting the sound bytes back, which shows that the damage and not the setup caused the
 * refusals.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "session/DataFiles.h"
#include "store/Error.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// A failed ASSERT leaves only this helper; the caller runs on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
}

// A data file with enough addresses to spread over several pages.
QByteArray goodDataFile(const TempDataDir& dir) {
    {
        auto db = dir.createDb();
        for (int i = 0; i < 300; ++i)
            insertAddress(*db, QStringLiteral("名前%1").arg(i), QStringLiteral("user%1@example.jp").arg(i),
                          QStringLiteral("なまえ"), QStringLiteral("仕事/"));
        // VACUUM rewrites the file without free pages, so a changed byte cannot land in one.
        db->execute(QStringLiteral("VACUUM"));
    }
    return fileBytes(dir.dataFile());
}

void expectRefusedAndUntouched(const TempDataDir& dir, const QByteArray& content, const std::string& what) {
    writeFile(dir.dataFile(), content);
    EXPECT_THROW(session::openOrCreateDataFile(dir.path()), store::Error) << what;
    EXPECT_EQ(fileBytes(dir.dataFile()), content) << what;
    EXPECT_FALSE(QFile::exists(dir.dataFile() + QStringLiteral("-journal"))) << what;
}

TEST(DamagedDataFile, TruncatedFilesAreRefusedUntouched) {
    TempDataDir dir;
    const QByteArray good = goodDataFile(dir);
    // Size 0 is damage too: an empty file already there must be refused, not filled as a new one.
    for (qsizetype size :
         {qsizetype(0), qsizetype(1), qsizetype(1023), qsizetype(1025), qsizetype(4096), good.size() / 2})
        expectRefusedAndUntouched(dir, good.left(size), "size " + std::to_string(size));
}

TEST(DamagedDataFile, AnyFlippedByteIsFoundAtOpen) {
    TempDataDir dir;
    const QByteArray good = goodDataFile(dir);
    ASSERT_GT(good.size(), 4 * 4096);
    // The fixed seed gives the same positions and changes on each run.
    std::mt19937 rng(20261220);
    for (int i = 0; i < 100; ++i) {
        QByteArray bad = good;
        const int at = static_cast<int>(rng() % static_cast<unsigned>(bad.size()));
        // The mask is 1 to 255, never 0, so the byte surely changes: 0x41 with mask 1 becomes
        // 0x40.
        bad[at] = static_cast<char>(bad[at] ^ static_cast<char>(1 + rng() % 255));
        expectRefusedAndUntouched(dir, bad, "byte " + std::to_string(at));
    }
    writeFile(dir.dataFile(), good);
    EXPECT_NO_THROW(session::openOrCreateDataFile(dir.path()));
}

TEST(DamagedDataFile, ForeignFilesAreRefusedUntouched) {
    TempDataDir dir;
    {
        // An unencrypted SQLite file, even one with our tables.
        auto plain = store::Database::create(dir.file(QStringLiteral("plain.db")), QString());
        plain->execute(QStringLiteral("CREATE TABLE メール (ID INTEGER PRIMARY KEY, 名前 TEXT)"));
    }
    expectRefusedAndUntouched(dir, fileBytes(dir.file(QStringLiteral("plain.db"))), "plain SQLite");
    expectRefusedAndUntouched(dir, QByteArray("名前,アドレス\r\nこれはテキストです\r\n"), "text file");
}

}  // namespace
