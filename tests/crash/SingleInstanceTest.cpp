#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "support/TempDataDir.h"
#include "support/WindowProcess.h"

using namespace testing_support;

namespace {

// A second program on a directory in use is refused before it opens anything; once the first
// has been killed without warning its lock is stale and a new start goes through.
TEST(SingleInstance, ASecondStartIsRefusedUntilTheFirstIsGone) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@example.jp"));
    }
    DriverProcess first;
    ASSERT_TRUE(startWindow(first, dir.path()).endsWith("ready\n"));
    const QByteArray dataBefore = fileBytes(dir.dataFile());
    const QDateTime modifiedBefore = QFileInfo(dir.dataFile()).lastModified();

    DriverProcess second;
    const QByteArray refused = startWindow(second, dir.path());
    EXPECT_TRUE(refused.contains("message: Pellund はすでに起動しています。")) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith("quit\n")) << refused.toStdString();
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_EQ(fileBytes(dir.dataFile()), dataBefore);
    EXPECT_EQ(QFileInfo(dir.dataFile()).lastModified(), modifiedBefore);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("data.mdb-journal"))));

    EXPECT_TRUE(first.kill());
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("data.mdb.lock"))));  // left behind by the kill
    DriverProcess third;
    const QByteArray started = startWindow(third, dir.path());
    EXPECT_TRUE(started.endsWith("ready\n")) << started.toStdString();
    EXPECT_FALSE(started.contains("message:")) << started.toStdString();
    EXPECT_TRUE(third.kill());
}

}  // namespace
