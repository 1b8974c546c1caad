#include <gtest/gtest.h>

#include <QStringList>
#include <random>

#include "store/Database.h"
#include "store/TextRules.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

using namespace std::string_view_literals;

// Every text of up to three characters over a small alphabet that holds both cases of a letter,
// the wildcards, the escape character, and characters of two, three and four UTF-8 bytes; and
// some longer ones drawn at random (always the same).
std::vector<std::string> sampleTexts() {
    const char* alphabet[] = {"a", "A", "b", "%", "_", "\\", "é", "あ", "😀"};
    std::vector<std::string> texts{""};
    for (size_t from = 0, length = 0; length < 3; ++length) {
        const size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (const char* c : alphabet) texts.push_back(texts[i] + c);
        from = to;
    }
    std::mt19937 random(10);
    for (int i = 0; i < 300; ++i) {
        std::string s;
        for (int n = 4 + static_cast<int>(random() % 6); n > 0; --n) s += alphabet[random() % std::size(alphabet)];
        texts.push_back(s);
    }
    return texts;
}

// SQLite's own LIKE and NOCASE on a plain connection, compared with ours on texts without NUL,
// where SQLite's are right.
class TextRulesAgreeWithSqlite : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_THROW(db = store::Database::openInMemoryWithSqliteTextRules());
        // SQLite's LIKE stops at a NUL where ours reads on: this tells that the rules compared are SQLite's.
        const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        ASSERT_EQ(db->queryFirst(QStringLiteral("SELECT ? LIKE 'a'"), {withNul}).at(0).toInt(), 1);
        ASSERT_NO_THROW(db->execute(QStringLiteral("CREATE TABLE t (x TEXT COLLATE NOCASE)")));
        for (const std::string& s : texts) {
            const QString text = QString::fromStdString(s);
            ASSERT_EQ(store::storedUtf8(text).toStdString(), s);  // the bytes SQLite sees are these
            db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {text});
        }
    }

    // Runs a query over every pair of texts (rowids from 1) and hands each row to check.
    template <class F>
    void eachPair(const char* sql, F check) {
        int rows = 0;
        db->forEach(QString::fromUtf8(sql), {}, [&](const store::Cursor& row) {
            ++rows;
            check(texts[static_cast<size_t>(row.value(0).toInt() - 1)],
                  texts[static_cast<size_t>(row.value(1).toInt() - 1)], static_cast<int>(row.value(2).toInt()));
        });
        EXPECT_EQ(rows, static_cast<int>(texts.size() * texts.size()));
    }

    std::vector<std::string> texts = sampleTexts();
    std::unique_ptr<store::Database> db;
};

TEST_F(TextRulesAgreeWithSqlite, LikeWithAndWithoutEscape) {
    int differences = 0;
    eachPair("SELECT p.rowid, v.rowid, v.x LIKE p.x ESCAPE '\\' FROM t p, t v", [&](auto& p, auto& v, int sqlite) {
        if (store::likeMatches(p, v, U'\\') != (sqlite != 0) && ++differences < 10)
            ADD_FAILURE() << "'" << v << "' LIKE '" << p << "' ESCAPE: SQLite says " << sqlite;
    });
    eachPair("SELECT p.rowid, v.rowid, v.x LIKE p.x FROM t p, t v", [&](auto& p, auto& v, int sqlite) {
        if (store::likeMatches(p, v, 0) != (sqlite != 0) && ++differences < 10)
            ADD_FAILURE() << "'" << v << "' LIKE '" << p << "': SQLite says " << sqlite;
    });
    EXPECT_EQ(differences, 0);
}

TEST_F(TextRulesAgreeWithSqlite, NocaseOrder) {
    int differences = 0;
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    eachPair("SELECT a.rowid, b.rowid, CASE WHEN a.x < b.x THEN -1 WHEN a.x = b.x THEN 0 ELSE 1 END FROM t a, t b",
             [&](auto& a, auto& b, int sqlite) {
                 if (sign(store::nocaseCompare(a, b)) != sqlite && ++differences < 10)
                     ADD_FAILURE() << "'" << a << "' vs '" << b << "': SQLite says " << sqlite;
             });
    EXPECT_EQ(differences, 0);
}

struct LikeCase {
    std::string_view pattern, text;
    bool matches;
};

// Where SQLite's own stop at the first NUL, ours read on.
TEST(TextRules, NulIsAnOrdinaryCharacter) {
    const LikeCase cases[] = {
        {"%a\0b%"sv, "xa\0b"sv, true}, {"%a\0b%"sv, "xa"sv, false},     {"%a\0b%"sv, "a\0c"sv, false},
        {"a\0_"sv, "a\0c"sv, true},    {"a\0%"sv, "a"sv, false},        {"a"sv, "a\0"sv, false},
        {"%\0%"sv, "plain"sv, false},  {"%\0%"sv, "with\0nul"sv, true}, {"A\0B"sv, "a\0b"sv, true},
    };
    for (const LikeCase& c : cases)
        EXPECT_EQ(store::likeMatches(c.pattern, c.text, U'\\'), c.matches)
            << "'" << c.text.size() << " bytes' LIKE pattern of " << c.pattern.size() << " bytes, case " << &c - cases;
    EXPECT_NE(store::nocaseCompare("a\0b"sv, "a\0c"sv), 0);
    EXPECT_LT(store::nocaseCompare("a\0b"sv, "a\0c"sv), 0);
    EXPECT_EQ(store::nocaseCompare("A\0B"sv, "a\0b"sv), 0);
}

// The connection uses them: statements see the whole text, and long patterns are no error.
TEST(TextRules, TheConnectionComparesWholeTexts) {
    TempDataDir dir;
    auto db = dir.createDb();
    const QString ab = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString ac = QStringLiteral("a") + QChar(0) + QStringLiteral("c");
    auto ask = [&](const char* sql, const store::Params& params) {
        return scalar(*db, QString::fromUtf8(sql), params);
    };
    EXPECT_EQ(ask("SELECT ? = ? COLLATE NOCASE", {ab, ac}), QStringLiteral("0"));
    EXPECT_EQ(ask("SELECT ? = ? COLLATE NOCASE", {ab, QStringLiteral("A") + QChar(0) + QStringLiteral("B")}),
              QStringLiteral("1"));
    EXPECT_EQ(ask("SELECT ? LIKE ? ESCAPE '\\'", {ac, QStringLiteral("%a") + QChar(0) + QStringLiteral("b%")}),
              QStringLiteral("0"));
    EXPECT_EQ(ask("SELECT typeof(? LIKE ?)", {QStringLiteral("x"), store::Value()}), QStringLiteral("null"));
    const QString longText(40000, QChar(u'あ'));
    EXPECT_EQ(ask("SELECT ? LIKE ? ESCAPE '\\'", {longText, longText}), QStringLiteral("1"));
    EXPECT_THROW(ask("SELECT 'a' LIKE 'a' ESCAPE 'ab'", {}), std::exception);
}

TEST(TextRules, HalfASurrogatePairIsStoredAsTheReplacementCharacter) {
    const QChar high(0xD83D), low(0xDE00);
    struct Case {
        QString text, stored;
    };
    const Case cases[] = {
        {QString(high) + low, QString(high) + low},
        {QStringLiteral("x") + high + QStringLiteral("y"), QStringLiteral("x\uFFFDy")},
        {QStringLiteral("x") + low, QStringLiteral("x\uFFFD")},
        {QString(low) + high, QStringLiteral("\uFFFD\uFFFD")},
        {QString(high) + high + low, QStringLiteral("\uFFFD") + high + low},
        {QStringLiteral("x") + high, QStringLiteral("x\uFFFD")},
    };
    for (const Case& c : cases) EXPECT_EQ(QString::fromUtf8(store::storedUtf8(c.text)), c.stored);
}

}  // namespace
