#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Another connection (a shell on the file, say) holds the write lock for a moment: our write
// waits for it instead of failing with "database is locked".
TEST(BusyTimeout, AWriteWaitsForAShortLockHeldElsewhere) {
    TempDataDir dir;
    auto db = dir.createDb();
    std::atomic<bool> locked = false;
    std::thread other([&] {
        auto holder = dir.openDb();
        holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
        holder->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('other','1')"));
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder->execute(QStringLiteral("COMMIT"));
    });
    while (!locked) std::this_thread::yield();
    EXPECT_NO_THROW(insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp")));
    other.join();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("1"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'other'")),
              QStringLiteral("1"));
}

}  // namespace
