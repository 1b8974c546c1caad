/*
 * Checks how a password is turned into a salted digest, how typed text is compared with what is
 * stored, and how the stored row in the settings table follows. The first tests call the digest
 * functions on plain strings. The StoredPasswordTest ones go through a temporary database, where a
 * successful checkPassword() may also rewrite the row, so they read the row before and after.
 * Costs come as an argument or from the ScopedDigestCost in force.
 */
#include <gtest/gtest.h>

#include "book/Settings.h"
#include "session/PasswordDigest.h"
#include "session/StoredPassword.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// The lowest costs libsodium takes, so a digest costs microseconds here.
constexpr session::DigestCost kCheap{1, 8192};
// Differs from kCheap in passes and in memory, so a digest made with one counts as stale under the
// other.
constexpr session::DigestCost kOtherCheap{2, 16384};

const QString kPassword = QStringLiteral("Secret パス１");
const QString kSelectRow = QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'パスワード'");

struct TypedCase {
    const char* what;
    QString typed;
    bool opens;
};

// Every character counts: case and width included.
const TypedCase kTypedCases[] = {
    {"the password", kPassword, true},
    {"one letter's case", QStringLiteral("secret パス１"), false},
    {"one letter full-width", QStringLiteral("Ｓecret パス１"), false},
    {"one digit half-width", QStringLiteral("Secret パス1"), false},
    {"katakana as hiragana", QStringLiteral("Secret ぱす１"), false},
    {"a trailing space", kPassword + QStringLiteral(" "), false},
    {"a prefix", QStringLiteral("Secret"), false},
    {"empty", QString(), false},
};

TEST(PasswordDigest, DigestAndClearFormOpenOnlyWithTheExactText) {
    const QString forms[] = {session::digestPassword(kPassword, kCheap), kPassword};
    for (const QString& stored : forms) {
        for (const TypedCase& c : kTypedCases)
            EXPECT_EQ(session::passwordMatches(stored, c.typed), c.opens)
                << c.what << (session::isDigest(stored) ? " (digest)" : " (clear)");
    }
}

// Two digests of one password differ by their random salt, yet both verify because the salt
// travels inside the string.
TEST(PasswordDigest, DigestIsSaltedArgon2idAndHoldsNoPassword) {
    const QString a = session::digestPassword(kPassword, kCheap);
    const QString b = session::digestPassword(kPassword, kCheap);
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$"))) << a.toStdString();
    EXPECT_TRUE(session::isDigest(a));
    EXPECT_NE(a, b);
    EXPECT_TRUE(session::passwordMatches(a, kPassword));
    EXPECT_TRUE(session::passwordMatches(b, kPassword));
    EXPECT_FALSE(a.contains(QStringLiteral("Secret")));
    // The m field counts KiB and t the passes: kCheap's 8192 bytes / 1024 give m=8, and its 1 pass
    // gives t=1.
    EXPECT_TRUE(a.contains(QStringLiteral("m=8,t=1,p=1"))) << a.toStdString();
}

// Without a cost argument digestPassword() takes the current cost, which a ScopedDigestCost
// replaces until its block ends.
TEST(PasswordDigest, ProgramCostIsTheOneInTheDigest) {
    EXPECT_EQ(session::currentDigestCost().passes, session::kProgramDigestCost.passes);
    {
        session::ScopedDigestCost cheap(kCheap);
        EXPECT_TRUE(session::digestPassword(kPassword).contains(QStringLiteral("m=8,t=1,")));
    }
    EXPECT_EQ(session::currentDigestCost().memoryBytes, session::kProgramDigestCost.memoryBytes);
}

TEST(PasswordDigest, ClearFormAndOtherCostsNeedAFreshDigest) {
    const QString cheap = session::digestPassword(kPassword, kCheap);
    EXPECT_FALSE(session::needsFreshDigest(cheap, kCheap));
    EXPECT_TRUE(session::needsFreshDigest(cheap, kOtherCheap));
    EXPECT_TRUE(session::needsFreshDigest(kPassword, kCheap));
    // A value that merely looks like another scheme is the clear form of earlier versions.
    EXPECT_FALSE(session::isDigest(QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$abc$def")));
    // Not being a digest, this value is compared as plain text and opens with itself.
    EXPECT_TRUE(session::passwordMatches(QStringLiteral("$argon2i$x"), QStringLiteral("$argon2i$x")));
}

// Always yields a different string: 'A' becomes 'B' and anything else becomes 'A'. The string is
// taken by value, so the caller's stays whole; the index must lie inside it.
QString withCharChanged(QString s, qsizetype at) {
    s[at] = s[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return s;
}

TEST(PasswordDigest, DamagedDigestOpensWithNothing) {
    const QString good = session::digestPassword(kPassword, kCheap);
    // The last '$' stands between salt and hash, so five characters before it is inside the salt.
    const qsizetype saltAt = good.lastIndexOf(QLatin1Char('$')) - 5;
    // In order: a changed hash character, a changed salt character, one character too many, the
    // bare prefix, and a string beyond the 128 bytes libsodium allows a digest.
    const QString damaged[] = {withCharChanged(good, good.size() - 10), withCharChanged(good, saltAt),
                               good + QStringLiteral("A"), QStringLiteral("$argon2id$"),
                               good + QString(200, QLatin1Char('x'))};
    for (const QString& stored : damaged) {
        EXPECT_FALSE(session::passwordMatches(stored, kPassword)) << stored.toStdString();
        // Typing the stored text itself must fail too. It would open if a damaged digest fell back
        // to the clear-text comparison.
        EXPECT_FALSE(session::passwordMatches(stored, stored)) << stored.toStdString();
    }
}

TEST(PasswordDigest, WipeLeavesASharedCopyAlone) {
    QString shown = kPassword;
    QString copy = shown;
    // QString copies share one buffer until one is written to, so wiping in place without regard
    // to sharing would blank the other copy as well.
    session::wipe(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(shown, kPassword);
}

// Members are destroyed in reverse order, so the database goes before the directory it lives in.
class StoredPasswordTest : public ::testing::Test {
  protected:
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
    session::ScopedDigestCost cost{kCheap};

    QString row() { return scalar(*db, kSelectRow); }
    int rowCount() {
        return scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'パスワード'")).toInt();
    }
};

TEST_F(StoredPasswordTest, SettingReplacesTheRowAndEmptyRemovesIt) {
    EXPECT_FALSE(book::passwordIsSet(*db));
    session::storePassword(*db, kPassword);
    const QString first = row();
    // The same password again gets a new salt, hence a different value in the same single row.
    session::storePassword(*db, kPassword);
    const QString second = row();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(session::passwordMatches(first, kPassword));
    EXPECT_TRUE(session::checkPassword(*db, kPassword));
    EXPECT_EQ(row(), second);  // a current digest is kept as it is

    session::storePassword(*db, QString());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(book::passwordIsSet(*db));
}

TEST_F(StoredPasswordTest, ClearValueOpensAndIsReplacedByADigest) {
    db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)"), {kPassword});
    EXPECT_FALSE(session::checkPassword(*db, QStringLiteral("secret パス１")));
    EXPECT_EQ(row(), kPassword);  // a refused attempt changes nothing

    // Success is the moment the clear value can be replaced, and the check at the end then runs
    // against the new digest.
    EXPECT_TRUE(session::checkPassword(*db, kPassword));
    EXPECT_TRUE(session::isDigest(row()));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(session::checkPassword(*db, kPassword));
}

TEST_F(StoredPasswordTest, DigestOfAnotherCostIsRenewedAfterTheRightPassword) {
    {
        // Overrides the fixture's cost for this block, so the row is written with 2 passes and 16
        // KiB while later checks run under 1 pass and 8 KiB.
        session::ScopedDigestCost other(kOtherCheap);
        session::storePassword(*db, kPassword);
    }
    const QString old = row();
    EXPECT_FALSE(session::checkPassword(*db, QStringLiteral("wrong")));
    EXPECT_EQ(row(), old);
    EXPECT_TRUE(session::checkPassword(*db, kPassword));
    EXPECT_NE(row(), old);
    EXPECT_FALSE(session::needsFreshDigest(row(), kCheap));
    EXPECT_TRUE(session::passwordMatches(row(), kPassword));
}

}  // namespace
