/*
 * Exercises the store layer against real encrypted files: text round trips, key checks,
 * transactions, errors, the page cache, new row IDs and LIKE patterns. Each test works in
 * temporary data directories of its own, so no rows carry over from one test to another. Results
 * are read back with scalar and compared as text, counts included. A test that needs the bytes on
 * disk or a cold cache ends the first connection's scope before it goes on.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/Database.h"
#include "store/Error.h"
#include "store/Like.h"
#include "store/NewRow.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Transaction.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

TEST(Database, TextsWithQuotesAndWildcardsAreStoredAsTyped) {
    TempDataDir dir;
    auto db = dir.createDb();
    // Each text would change the meaning of the SQL or of a pattern if it were spliced into the
    // statement; the last one would drop the table. Bound to a placeholder, it stays plain data.
    const QStringList texts = {QStringLiteral("O'Brien"), QStringLiteral("\"quoted\""),
                               QStringLiteral("a*b"),     QStringLiteral("100%"),
                               QStringLiteral("a_b"),     QStringLiteral("C:\\dir"),
                               QStringLiteral("[x]"),     QStringLiteral("'); DROP TABLE メール; --")};
    for (const QString& t : texts) {
        const auto id = insertAddress(*db, t, t + QStringLiteral("@example.jp"));
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 名前 FROM メール WHERE ID = ?"), {id}), t);
        // Rows of earlier rounds are still there, so a count of 1 also shows that "a*b", "100%"
        // and "a_b" match nothing but themselves.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール WHERE 名前 = ?"), {t}), QStringLiteral("1"));
    }
}

// A text that begins with U+FEFF (a line of a UTF-8 file can) keeps it, through query and forEach.
TEST(Database, TextsAreReadBackWithEveryCharacter) {
    TempDataDir dir;
    auto db = dir.createDb();
    const QString feff(QChar(0xFEFF));
    // The doubled U+FEFF shows a decoder that strips just one, and the leading NUL shows a read
    // that stops at a terminator: it would give an empty text instead of two characters.
    const QStringList texts = {feff + QStringLiteral("c"), feff + feff + QStringLiteral("c\\d"), feff,
                               QStringLiteral("a") + feff, QString(QChar(0)) + QStringLiteral("b")};
    for (const QString& t : texts) {
        // Leaves a single row per round, so queryFirst and the cursor can only see the current
        // text.
        db->execute(QStringLiteral("DELETE FROM 予備１"));
        db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)"), {t, t});
        const store::Row row = db->queryFirst(QStringLiteral("SELECT 予備１,予備２ FROM 予備１"));
        // The length goes into the message because U+FEFF and NUL are invisible when printed.
        EXPECT_EQ(row[0].toText(), t) << t.size();
        QString viaCursor;
        db->forEach(QStringLiteral("SELECT 予備１ FROM 予備１"), {},
                    [&](const store::Cursor& c) { viaCursor = c.text(0); });
        EXPECT_EQ(viaCursor, t) << t.size();
        // Comparing inside SQLite checks the stored value itself; a loss on writing and a matching
        // one on reading can't cancel out here.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM 予備１ WHERE 予備２ = ?"), {t}),
                  QStringLiteral("1"));
    }
}

TEST(Database, FileIsEncryptedAndNeedsTheKey) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("山田"), QStringLiteral("yamada@example.jp"));
    }
    const QByteArray before = fileBytes(dir.dataFile());
    // Without a file of some size the two checks below would pass for nothing: an empty file
    // contains neither the header nor the address.
    ASSERT_GT(before.size(), 1024);
    EXPECT_FALSE(before.startsWith("SQLite format 3"));
    EXPECT_FALSE(before.contains("yamada@example.jp"));
    // Only the open stands in the try block, so a wrong key has to be noticed there and not at the
    // first query.
    try {
        store::Database::open(dir.dataFile(), QStringLiteral("wrong"));
        FAIL() << "opened with a wrong key";
    } catch (const store::Error& e) {
        EXPECT_EQ(e.code(), store::kNotADatabase);
    }
    // The refused open must not have written to the file; the right key then still reads the row.
    EXPECT_EQ(fileBytes(dir.dataFile()), before);
    auto db = dir.openDb();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT アドレス FROM メール")), QStringLiteral("yamada@example.jp"));
}

TEST(Database, EmptyAndForeignFilesAreRefusedUntouched) {
    TempDataDir dir;
    const QString path = dir.dataFile();
    // Lengths of 0, 15 and 2048 bytes: no content, less than SQLite's 100-byte header, and more
    // than it.
    const QByteArray samples[] = {QByteArray(), QByteArray("just some text\n"), QByteArray(2048, 'x')};
    for (const QByteArray& content : samples) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Either call may do the refusing. SQLite itself takes a zero-length file for an empty
        // database, so the schema check belongs to the guarded block.
        EXPECT_THROW(
            {
                auto db = store::Database::open(path, QStringLiteral("Rk4Tp8Nw2Q"));
                store::verifySchema(*db);
            },
            store::Error);
        EXPECT_EQ(fileBytes(path), content);
    }
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    TempDataDir dir;
    auto db = dir.createDb();
    {
        // No commit before the scope ends, so the destructor has to undo the insert. The second
        // block differs only in its commit, and its count of 1 also shows that the first row
        // didn't come back.
        store::Transaction tx(*db);
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@x"));
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("0"));
    {
        store::Transaction tx(*db);
        insertAddress(*db, QStringLiteral("a"), QStringLiteral("a@x"));
        tx.commit();
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM メール")), QStringLiteral("1"));
}

TEST(Database, ErrorsCarrySqliteCodeAndLeaveStatementsReusable) {
    TempDataDir dir;
    auto db = dir.createDb();
    EXPECT_THROW(db->query(QStringLiteral("SELECT nothing FROM nowhere")), store::Error);
    // One value for two placeholders. SQLite would read the unbound one as NULL and answer NULL,
    // so the error has to come from the store layer.
    EXPECT_THROW(db->query(QStringLiteral("SELECT ? + ?"), {1}), store::Error);
    // The same SQL text again, now with both values: the failed call must leave nothing behind
    // that spoils 1 + 2.
    EXPECT_EQ(db->queryFirst(QStringLiteral("SELECT ? + ?"), {1, 2})[0].toInt(), 3);
}

// A pass through a file whose pages are not in the cache leaves the cache small, and the cache
// has its size again after the pass; a pass that finds the file in the cache leaves it there.
TEST(Database, OnePassKeepsTheCacheSmallUnlessItHoldsTheFile) {
    TempDataDir dir;
    {
        auto db = dir.createDb();
        store::Transaction tx(*db);
        // 2500 names of 4000 one-byte characters make 10,000,000 bytes, about 9.5 MiB. That is
        // above the 8 MiB the checks below ask for and far above the 3 MiB allowed during a pass.
        for (int i = 0; i < 2500; ++i) insertAddress(*db, QString(4000, QChar(u'a' + i % 26)), u("a@x.jp"));
        tx.commit();
    }
    const auto readAll = [](store::Database& db) {
        db.forEach(QStringLiteral("SELECT 名前 FROM メール"), {}, [](const store::Cursor&) {});
    };
    constexpr std::int64_t kMiB = 1 << 20;
    auto cold = dir.openDb();
    {
        // The braces set how long the pass lasts: the cache is measured while it is still active,
        // and the next readAll runs after it has ended.
        const store::Database::OnePass pass(*cold);
        readAll(*cold);
        EXPECT_LT(cold->cachedBytes(), 3 * kMiB);
    }
    readAll(*cold);
    EXPECT_GT(cold->cachedBytes(), 8 * kMiB) << "the cache has its size again";

    auto warm = dir.openDb();
    readAll(*warm);
    const std::int64_t held = warm->cachedBytes();
    // Makes sure the file really is in the cache; with little held, the comparison inside the pass
    // would prove nothing.
    ASSERT_GT(held, 8 * kMiB);
    {
        const store::Database::OnePass pass(*warm);
        readAll(*warm);
        EXPECT_GE(warm->cachedBytes(), held);
    }
}

TEST(NewRows, IdsGrowFromTheLargestEverGivenAndAreNeverReused) {
    TempDataDir dir;
    auto db = dir.createDb();
    const QString insert = QStringLiteral("INSERT INTO メール (名前) VALUES(?)");
    const auto first = store::insertWithNewId(*db, store::IdTable::Mail, insert, {QStringLiteral("a")});
    const auto second = store::insertWithNewId(*db, store::IdTable::Mail, insert, {QStringLiteral("b")});
    EXPECT_EQ(second, first + 1);
    db->execute(QStringLiteral("DELETE FROM メール WHERE ID = ?"), {second});
    // If the first ID is n, the deleted row had n + 1 and this one must get n + 2. Taking the
    // largest ID still in the table plus one would hand out n + 1 again.
    EXPECT_EQ(store::insertWithNewId(*db, store::IdTable::Mail, insert, {QStringLiteral("c")}), second + 1);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 名前 FROM メール WHERE ID = ?"), {second + 1}), QStringLiteral("c"));
}

// At the largest 64-bit ID, held by a row or only by the table's sequence, SQLite would answer
// "database or disk is full"; the error says which table has no ID left, and nothing is written.
TEST(NewRows, AtTheLargestIdNothingIsWrittenAndTheErrorNamesTheTable) {
    // One way to use up a table's IDs: fill brings it to the limit, insert is the statement that
    // must then fail, and count reads the same table before and after.
    struct Case {
        store::IdTable table;
        const char* fill;
        const char* insert;
        const char* count;
    };
    const Case cases[] = {
        {store::IdTable::Mail, "INSERT INTO メール (ID, 名前) VALUES(9223372036854775807, 'x')",
         "INSERT INTO メール (名前) VALUES('y')", "SELECT count(*) FROM メール"},
        {store::IdTable::Roster, "INSERT INTO 名簿 (ID, 姓) VALUES(9223372036854775807, 'x')",
         "INSERT INTO 名簿 (姓) VALUES('y')", "SELECT count(*) FROM 名簿"},
        // The row with the largest ID is gone; the sequence still remembers it.
        {store::IdTable::Mail, "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'メール'",
         "INSERT INTO メール (名前) VALUES('y')", "SELECT count(*) FROM メール"},
    };
    for (const Case& c : cases) {
        TempDataDir dir;
        auto db = dir.createDb();
        insertAddress(*db, QStringLiteral("既存"), QStringLiteral("a@x.jp"));  // gives メール a sequence row
        db->execute(QString::fromUtf8(c.fill));
        // Counted after the fill, so a filler row is part of the baseline: 2 for the first case,
        // but 1 for the sequence case, whose UPDATE adds no row.
        const QString before = scalar(*db, QString::fromUtf8(c.count));
        try {
            store::insertWithNewId(*db, c.table, QString::fromUtf8(c.insert), {});
            // Unlike FAIL, this doesn't leave the test, so the row count and the remaining cases
            // are still checked.
            ADD_FAILURE() << c.fill << ": no error";
        } catch (const store::IdsExhausted& e) {
            EXPECT_EQ(e.table(), c.table) << c.fill;
        }
        EXPECT_EQ(scalar(*db, QString::fromUtf8(c.count)), before) << c.fill;
    }
}

// One stored text and one search; found says whether the search must hit that single row.
struct LikeCase {
    const char* name;
    const char* stored;
    const char* searched;
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LikeCase; otherwise failures would show the struct as raw bytes.
void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << c.name;
}

class LikeContains : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeContains, MatchesTheTextLiterally) {
    TempDataDir dir;
    auto db = dir.createDb();
    insertAddress(*db, QString::fromUtf8(GetParam().stored), QStringLiteral("x@example.jp"));
    // The C++ literal '\\' reaches SQL as a single backslash, which has to be the character
    // likeContains escapes with. An unescaped "%" would match "abc" and give 1 where 0 is
    // expected.
    const QString n = scalar(*db, QStringLiteral("SELECT count(*) FROM メール WHERE 名前 LIKE ? ESCAPE '\\'"),
                             {store::likeContains(QString::fromUtf8(GetParam().searched))});
    EXPECT_EQ(n, GetParam().found ? QStringLiteral("1") : QStringLiteral("0"));
}

// Wildcard cases come with a stored text that holds the character, so a search that never matches
// can't pass. Asterisk, question mark and brackets are special to GLOB, not to LIKE. Ignoring case
// is SQLite's own LIKE rule for ASCII letters.
INSTANTIATE_TEST_SUITE_P(Wildcards, LikeContains,
                         ::testing::Values(LikeCase{"PercentIsNoWildcard", "abc", "%", false},
                                           LikeCase{"PercentFindsAPercent", "a%c", "%", true},
                                           LikeCase{"UnderscoreIsNoWildcard", "abc", "_", false},
                                           LikeCase{"UnderscoreFindsAnUnderscore", "a_c", "_", true},
                                           LikeCase{"AsteriskIsNoWildcard", "abc", "a*c", false},
                                           LikeCase{"AsteriskFindsAnAsterisk", "a*c", "a*c", true},
                                           LikeCase{"QuestionMarkIsNoWildcard", "abc", "a?c", false},
                                           LikeCase{"BracketsAreNoCharacterClass", "abc", "[a]", false},
                                           LikeCase{"BracketsFindBrackets", "x[a]y", "[a]", true},
                                           LikeCase{"BackslashIsNoEscape", "abc", "\\", false},
                                           LikeCase{"BackslashFindsABackslash", "a\\c", "a\\c", true},
                                           LikeCase{"LatinCaseIsIgnored", "ABC", "abc", true},
                                           LikeCase{"JapaneseTextInsideAText", "山田太郎", "田太", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
