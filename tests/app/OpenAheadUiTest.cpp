/*
 * Runs the main window's load() while an OpenAhead for the same folder is alive, and checks the
 * result, the messages and the data file. Each case prepares its folder first, then the message
 * hook, the open ahead and the window are created in that order. A case ends either with a shown
 * window that counts one address, or with one message, an unchanged file and no backup.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <functional>

#include "session/OpenAhead.h"
#include "support/UiMainWindow.h"

using namespace testing_support;

namespace {

// The start-up with the file opened ahead, as the program starts, ends where a start without it
// ends: the window over the file, or the same one message with the file left as it was.
TEST(OpenAheadStart, EndsAsAStartThatOpensTheFileItself) {
    struct Case {
        const char* what;
        std::function<void(const TempDataDir&)> prepare;
        app::MainWindow::LoadResult result;
        const char* told;  // in the one message; nullptr for none
    };
    // Declared outside the cases because the lambda that fills it captures it by reference, and
    // the lock must stay held after prepare() returns.
    std::unique_ptr<QLockFile> otherProgram;
    const Case cases[] = {
        {"a plain file", [](const TempDataDir&) {}, app::MainWindow::LoadResult::Show, nullptr},
        {"a damaged page",
         [](const TempDataDir& d) {
             qint64 page = 0;
             {
                 auto db = d.openDb();
                 page = scalar(*db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'メール'"))
                            .toLongLong();
             }
             QFile f(d.dataFile());
             // ReadWrite keeps the existing content; WriteOnly alone would truncate the file.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // SQLite numbers pages from 1, hence the minus one. With 4096-byte pages, root page 5
             // gives 4 * 4096 + 1000 = 17384, so the 64 bytes land well inside that page.
             ASSERT_TRUE(f.seek((page - 1) * 4096 + 1000));
             f.write(QByteArray(64, '\x5a'));
         },
         app::MainWindow::LoadResult::Quit, "データファイルが壊れています"},
        {"another program on the folder",
         [&otherProgram](const TempDataDir& d) {
             otherProgram = std::make_unique<QLockFile>(d.file(QStringLiteral("data.mdb.lock")));
             ASSERT_TRUE(otherProgram->tryLock(0));
         },
         app::MainWindow::LoadResult::Quit, "すでに起動しています"},
        {"pellund.ini with another password",
         [](const TempDataDir& d) { writeSettingsFile(d, "[database]\npassword=other\n"); },
         app::MainWindow::LoadResult::Quit, "パスワードが違う"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataDir dir;
        insertAddress(*dir.createDb(), QStringLiteral("山田"), QStringLiteral("yamada@example.jp"));
        c.prepare(dir);
        // Read after prepare(), so the damage done there belongs to the expected content.
        const QByteArray before = fileBytes(dir.dataFile());
        controls::MessageBoxHook messages;
        // There is no wait() here, so load() may run while the file is still being opened ahead.
        session::OpenAhead ahead(dir.path());
        auto form = std::make_unique<app::MainWindow>(dir.path());
        EXPECT_EQ(form->load(), c.result);
        if (c.result == app::MainWindow::LoadResult::Show) {
            EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), QStringLiteral("1件"));
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(QStringLiteral(" | ")).toStdString();
        } else {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.shown()[0].contains(QString::fromUtf8(c.told))) << messages.shown()[0].toStdString();
            // Destroyed before the comparison, so that a write during teardown would be noticed
            // too.
            form.reset();
            EXPECT_EQ(fileBytes(dir.dataFile()), before);
            EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("bkup.mdb"))));
        }
        form.reset();
        // Lets the lock go while its folder still exists and before the next case starts.
        otherProgram.reset();
    }
}

}  // namespace
