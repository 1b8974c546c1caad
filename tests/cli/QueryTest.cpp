/*
 * Tests the address query both by calling the cli functions on a database in this process and by
 * running the built program with its query command. fillBook supplies four addresses whose
 * scripts, widths and tab decide which texts match and how a line is printed. The program tests
 * set up a window, a program at its password prompt or an open transaction beside the query, then
 * read its exit status and output streams. They expect status 0 with a match, 1 without one and 3
 * when the file cannot be opened.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include "cli/Query.h"
#include "session/ProtectedFile.h"
#include "support/TempDataDir.h"
#include "support/WindowProcess.h"

using namespace testing_support;

namespace {

using session::Language;

// A small book that shows what the window's search folds: kana in either script, width, letter
// case, rōmaji for kana readings.
void fillBook(store::Database& db) {
    insertAddress(db, QStringLiteral("田中 太郎"), QStringLiteral("taro@example.jp"), QStringLiteral("タナカ タロウ"),
                  QStringLiteral("仕事/"));
    // Each folder path ends with a slash and a backslash parts its levels, so this address is in
    // two folders; the mutt answer prints them as 仕事\営業, 友人.
    insertAddress(db, QStringLiteral("ＳＵＺＵＫＩ Ｈａｎａ"), QStringLiteral("hana@example.jp"),
                  QStringLiteral("すずき はな"), QStringLiteral("仕事\\営業/友人/"));
    // The tab in the name is deliberate: it would add a column to the tabbed answer if it were
    // printed as it stands.
    insertAddress(db, QStringLiteral("Ada\tLovelace"), QStringLiteral("ada@example.org"), {}, {});
    // The name is half-width katakana and the reading hiragana, so the full-width query アオキ
    // matches only if width or script is folded.
    insertAddress(db, QStringLiteral("ｱｵｷ"), QStringLiteral("aoki@example.jp"), QStringLiteral("あおき"), {});
}

// Keeps the order of the matches, so comparing the result with a list also checks the sorting.
QStringList addressesOf(const std::vector<cli::QueryMatch>& matches) {
    QStringList addresses;
    for (const cli::QueryMatch& m : matches) addresses << m.address;
    return addresses;
}

TEST(Query, FindsWhatTheWindowsSearchFindsInListOrder) {
    TempDataDir dir;
    auto db = dir.createDb();
    fillBook(*db);
    struct Case {
        const char* text;
        QStringList addresses;
    };
    // For example.jp the expected order is あおき, すずき, たなか, although the rows were inserted as taro,
    // hana, ada, aoki. Ada's address ends in example.org and stays out.
    const Case cases[] = {
        {"たなか", {"taro@example.jp"}},        // hiragana finds the katakana reading
        {"suzuki", {"hana@example.jp"}},        // half width finds full width, any case
        {"ｓｕｚｕｋｉ", {"hana@example.jp"}},  // and the other way round
        {"tarou", {"taro@example.jp"}},         // rōmaji finds the kana reading
        {"アオキ", {"aoki@example.jp"}},        // katakana finds half-width katakana
        {"example.jp", {"aoki@example.jp", "hana@example.jp", "taro@example.jp"}},  // gojūon order of readings
        {"nobody", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(addressesOf(cli::findAddresses(*db, QString::fromUtf8(c.text))), c.addresses);
    }
}

// muttAnswer is handed the matches and, apart from them, the text to echo in its first line. So
// the second call can search for ada but echo a text with a tab, which must come out as a space
// there too.
TEST(Query, TheMuttAnswerHasAFirstLineThenOneTabbedLinePerMatch) {
    TempDataDir dir;
    auto db = dir.createDb();
    fillBook(*db);
    EXPECT_EQ(
        cli::muttAnswer(cli::findAddresses(*db, QStringLiteral("hana")), QStringLiteral("hana"), Language::English),
        QStringLiteral("Pellund: 1 found for 'hana'\n"
                       "hana@example.jp\tＳＵＺＵＫＩ Ｈａｎａ\t仕事\\営業, 友人\n"));
    // A tab inside a value would shift the columns: it becomes a space. No folder: an empty column.
    EXPECT_EQ(
        cli::muttAnswer(cli::findAddresses(*db, QStringLiteral("ada")), QStringLiteral("a\tda"), Language::Japanese),
        QStringLiteral("Pellund: 「a da」に一致するアドレス 1 件\nada@example.org\tAda Lovelace\t\n"));
}

TEST(Query, AFileWithoutItsPasswordOrAWrongOneIsNotRead) {
    TempDataDir dir;
    {
        // The handle goes out of scope with this block, so the opens below do not run beside it.
        auto db = dir.createDb();
        fillBook(*db);
        session::changeStartupPassword(*db, dir.path(), QStringLiteral("ひみつ"));
    }
    // The callback hands over the password only when asked; nullopt stands for none given.
    const auto never = []() -> std::optional<QString> { return std::nullopt; };
    // This is the rōmaji of the right password. The search treats such spellings as equal, but a
    // password must not be folded that way.
    const auto wrong = []() -> std::optional<QString> { return QStringLiteral("himitsu"); };
    const auto right = []() -> std::optional<QString> { return QStringLiteral("ひみつ"); };
    EXPECT_THROW(cli::openForQuery(dir.path(), never, Language::English), cli::QueryFailure);
    // Caught by hand because the message is checked as well; without ADD_FAILURE an open that
    // succeeds would pass unnoticed.
    try {
        cli::openForQuery(dir.path(), wrong, Language::English);
        ADD_FAILURE() << "a wrong password opened the file";
    } catch (const cli::QueryFailure& e) {
        EXPECT_STREQ(e.what(), "wrong start-up password");
    }
    auto db = cli::openForQuery(dir.path(), right, Language::English);
    EXPECT_EQ(addressesOf(cli::findAddresses(*db, QStringLiteral("たなか"))), QStringList{"taro@example.jp"});
}

// The real program beside a running window: the window holds the lock, the query reads anyway.
struct QueryRun {
    // Stays -1 when the program did not finish in time or crashed, a value none of the tests
    // expects.
    int status = -1;
    QString out;
    QString err;
};

QueryRun runQuery(const QString& dir, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    // The tests compare English messages, so the language must not depend on the machine. LC_ALL
    // would override LANG, and LANGUAGE could choose another translation, so both are removed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_ALL"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PELLUND_PROGRAM), QStringList{"query", "--data-dir", dir} + args);
    p.write(input);
    // Closing the channel lets the program see the end of its input once the bytes are written;
    // with no input it sees the end at once.
    p.closeWriteChannel();
    // On a timeout the default result is returned, and the destructor of QProcess kills a program
    // that is still running.
    if (!p.waitForFinished(60000)) return {};
    // The exit code means something only after a normal exit, so a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The lock file is the sign that the program has started on the folder; it prints nothing.
bool waitForFile(const QString& path, DriverProcess& program) {
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path)) {
        // waitForEnd doubles as the pause between two looks at the folder, and ends the wait early
        // when the program has already quit.
        if (deadline.hasExpired() || program.waitForEnd(std::chrono::milliseconds(20))) return false;
    }
    return true;
}

TEST(QueryProgram, AnswersBesideARunningWindow) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        fillBook(*db);
    }
    DriverProcess window;
    // The queries must not start before the window reports that it is ready, or they would not run
    // beside it.
    ASSERT_TRUE(startWindow(window, dir.path()).endsWith("ready\n"));
    struct Case {
        const char* text;
        int status;
        const char* firstMatch;
    };
    // firstMatch is only the beginning of what follows the first line, so hana's entry can stop
    // after the address. The aoki entry ends in a tab and a newline because that address has no
    // folder.
    const Case cases[] = {
        {"たなか", 0, "taro@example.jp\t田中 太郎\t仕事\n"},
        {"SUZUKI", 0, "hana@example.jp\t"},
        {"aoki", 0, "aoki@example.jp\tｱｵｷ\t\n"},
        {"nobody", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QueryRun run = runQuery(dir.path(), {QString::fromUtf8(c.text)});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        const QStringList lines = run.out.split(u'\n');
        // Even an answer without matches splits into two parts, the first line and the empty text
        // after its newline. The check must stop the test here, since lines[1] is read below.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("Pellund: ")) << run.out.toStdString();
        if (c.firstMatch) {
            // section from 1 is everything after the first line, newlines included; a single entry
            // of lines could not match a firstMatch that ends in a newline.
            EXPECT_TRUE(run.out.section(u'\n', 1).startsWith(QString::fromUtf8(c.firstMatch))) << run.out.toStdString();
        } else {
            EXPECT_EQ(lines[1], QString());
        }
    }
    // aerc takes every line for an address: --aerc leaves the first line out.
    const QueryRun aerc = runQuery(dir.path(), {"--aerc", "tanaka"});
    EXPECT_EQ(aerc.status, 0);
    EXPECT_EQ(aerc.out, QStringLiteral("taro@example.jp\t田中 太郎\t仕事\n"));
    EXPECT_TRUE(window.kill());
}

// Descriptor 0 is standard input, which runQuery fills. The newline ends the password and is not
// part of it: the file was locked with ひみつ and opens with ひみつ and a newline.
TEST(QueryProgram, ReadsTheStartupPasswordFromADescriptorNeverFromItsArguments) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        fillBook(*db);
        session::changeStartupPassword(*db, dir.path(), QStringLiteral("ひみつ"));
    }
    // The program itself waits at its password prompt, holding the lock.
    DriverProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program show its prompt on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(window.start(QStringLiteral(PELLUND_PROGRAM), {"--data-dir", dir.path()}, {}, env));
    ASSERT_TRUE(waitForFile(dir.file("data.mdb.lock"), window));
    const QueryRun found = runQuery(dir.path(), {"--password-fd", "0", "tanaka"}, QByteArray("ひみつ\n"));
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_TRUE(found.out.contains("taro@example.jp\t")) << found.out.toStdString();
    const QueryRun wrong = runQuery(dir.path(), {"--password-fd", "0", "tanaka"}, QByteArray("himitsu\n"));
    // A failure leaves standard output empty, so a caller that reads addresses from it gets none;
    // the reason goes to standard error.
    EXPECT_EQ(wrong.status, 3);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_EQ(wrong.err, QStringLiteral("pellund: wrong start-up password\n"));
    EXPECT_TRUE(window.kill());
}

// A write of the window holds the file for a moment: the query waits for it, not fails.
TEST(QueryProgram, WaitsOutAWriterThatHoldsTheFile) {
    TempDataDir dir;
    auto writer = dir.createDb();
    fillBook(*writer);
    // The exclusive transaction takes its lock here, before the insert, and keeps it until COMMIT.
    writer->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // Inserted inside the transaction, so finding this address later proves that the query read
    // the file after the commit.
    insertAddress(*writer, QStringLiteral("新人"), QStringLiteral("new@example.jp"), QStringLiteral("しんじん"));
    // runQuery would block until the query ends, but the commit that releases the query has to
    // come from this same thread.
    QProcess query;
    query.start(QStringLiteral(PELLUND_PROGRAM), {"query", "--data-dir", dir.path(), "example"});
    EXPECT_FALSE(query.waitForFinished(500)) << query.readAllStandardError().toStdString();  // held by the writer
    writer->execute(QStringLiteral("COMMIT"));
    ASSERT_TRUE(query.waitForFinished(20000));
    EXPECT_EQ(query.exitCode(), 0) << query.readAllStandardError().toStdString();
    // The text matches the older addresses too, so only the presence of the new one is checked.
    EXPECT_TRUE(query.readAllStandardOutput().contains("new@example.jp\t"));
}

TEST(QueryProgram, NoDataFileIsAFailureAndNothingIsMade) {
    TempDataDir dir;
    // The folder itself is missing, not just the file in it; the last check shows that the query
    // did not create it.
    const QueryRun run = runQuery(dir.file("none"), {"tanaka"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.startsWith("pellund: there is no data file ")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("none")));
}

}  // namespace
