#include <gtest/gtest.h>

#include "app/PasswordDigest.h"
#include "app/StoredPassword.h"
#include "book/Settings.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// The lowest costs libsodium takes, so a digest costs microseconds here.
constexpr app::DigestCost kCheap{1, 8192};
constexpr app::DigestCost kOtherCheap{2, 16384};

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
    const QString forms[] = {app::digestPassword(kPassword, kCheap), kPassword};
    for (const QString& stored : forms) {
        for (const TypedCase& c : kTypedCases)
            EXPECT_EQ(app::passwordMatches(stored, c.typed), c.opens)
                << c.what << (app::isDigest(stored) ? " (digest)" : " (clear)");
    }
}

TEST(PasswordDigest, DigestIsSaltedArgon2idAndHoldsNoPassword) {
    const QString a = app::digestPassword(kPassword, kCheap);
    const QString b = app::digestPassword(kPassword, kCheap);
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$"))) << a.toStdString();
    EXPECT_TRUE(app::isDigest(a));
    EXPECT_NE(a, b);
    EXPECT_TRUE(app::passwordMatches(a, kPassword));
    EXPECT_TRUE(app::passwordMatches(b, kPassword));
    EXPECT_FALSE(a.contains(QStringLiteral("Secret")));
    EXPECT_TRUE(a.contains(QStringLiteral("m=8,t=1,p=1"))) << a.toStdString();
}

TEST(PasswordDigest, ProgramCostIsTheOneInTheDigest) {
    EXPECT_EQ(app::currentDigestCost().passes, app::kProgramDigestCost.passes);
    {
        app::ScopedDigestCost cheap(kCheap);
        EXPECT_TRUE(app::digestPassword(kPassword).contains(QStringLiteral("m=8,t=1,")));
    }
    EXPECT_EQ(app::currentDigestCost().memoryBytes, app::kProgramDigestCost.memoryBytes);
}

TEST(PasswordDigest, ClearFormAndOtherCostsNeedAFreshDigest) {
    const QString cheap = app::digestPassword(kPassword, kCheap);
    EXPECT_FALSE(app::needsFreshDigest(cheap, kCheap));
    EXPECT_TRUE(app::needsFreshDigest(cheap, kOtherCheap));
    EXPECT_TRUE(app::needsFreshDigest(kPassword, kCheap));
    // A value that merely looks like another scheme is the clear form of earlier versions.
    EXPECT_FALSE(app::isDigest(QStringLiteral("$argon2i$v=19$m=8,t=1,p=1$abc$def")));
    EXPECT_TRUE(app::passwordMatches(QStringLiteral("$argon2i$x"), QStringLiteral("$argon2i$x")));
}

QString withCharChanged(QString s, qsizetype at) {
    s[at] = s[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return s;
}

TEST(PasswordDigest, DamagedDigestOpensWithNothing) {
    const QString good = app::digestPassword(kPassword, kCheap);
    const qsizetype saltAt = good.lastIndexOf(QLatin1Char('$')) - 5;
    const QString damaged[] = {withCharChanged(good, good.size() - 10), withCharChanged(good, saltAt),
                               good + QStringLiteral("A"), QStringLiteral("$argon2id$"),
                               good + QString(200, QLatin1Char('x'))};
    for (const QString& stored : damaged) {
        EXPECT_FALSE(app::passwordMatches(stored, kPassword)) << stored.toStdString();
        EXPECT_FALSE(app::passwordMatches(stored, stored)) << stored.toStdString();
    }
}

TEST(PasswordDigest, WipeLeavesASharedCopyAlone) {
    QString shown = kPassword;
    QString copy = shown;
    app::wipe(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(shown, kPassword);
}

class StoredPasswordTest : public ::testing::Test {
  protected:
    TempDataDir dir;
    std::unique_ptr<store::Database> db = dir.createDb();
    app::ScopedDigestCost cost{kCheap};

    QString row() { return scalar(*db, kSelectRow); }
    int rowCount() {
        return scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード = 'パスワード'")).toInt();
    }
};

TEST_F(StoredPasswordTest, SettingReplacesTheRowAndEmptyRemovesIt) {
    EXPECT_FALSE(book::passwordIsSet(*db));
    app::storePassword(*db, kPassword);
    const QString first = row();
    app::storePassword(*db, kPassword);
    const QString second = row();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(app::passwordMatches(first, kPassword));
    EXPECT_TRUE(app::checkPassword(*db, kPassword));
    EXPECT_EQ(row(), second);  // a current digest is kept as it is

    app::storePassword(*db, QString());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(book::passwordIsSet(*db));
}

TEST_F(StoredPasswordTest, ClearValueOpensAndIsReplacedByADigest) {
    db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('パスワード',?)"), {kPassword});
    EXPECT_FALSE(app::checkPassword(*db, QStringLiteral("secret パス１")));
    EXPECT_EQ(row(), kPassword);  // a refused attempt changes nothing

    EXPECT_TRUE(app::checkPassword(*db, kPassword));
    EXPECT_TRUE(app::isDigest(row()));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(app::checkPassword(*db, kPassword));
}

TEST_F(StoredPasswordTest, DigestOfAnotherCostIsRenewedAfterTheRightPassword) {
    {
        app::ScopedDigestCost other(kOtherCheap);
        app::storePassword(*db, kPassword);
    }
    const QString old = row();
    EXPECT_FALSE(app::checkPassword(*db, QStringLiteral("wrong")));
    EXPECT_EQ(row(), old);
    EXPECT_TRUE(app::checkPassword(*db, kPassword));
    EXPECT_NE(row(), old);
    EXPECT_FALSE(app::needsFreshDigest(row(), kCheap));
    EXPECT_TRUE(app::passwordMatches(row(), kPassword));
}

}  // namespace
