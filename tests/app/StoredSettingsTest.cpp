#include <gtest/gtest.h>

#include "book/Settings.h"
#include "session/StoredSettings.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

TEST(StoredSettings, DelimiterAndFlagRoundTrip) {
    TempDataDir dir;
    auto db = dir.createDb();
    // A new file starts with ", ", so the first copy of two addresses works.
    EXPECT_EQ(book::readDelimiter(*db), std::optional<QString>(QStringLiteral(", ")));
    for (const QString& d : {QStringLiteral("、"), QStringLiteral("; "), QString(), QStringLiteral("\\")}) {
        for (bool flag : {true, false}) {
            book::saveDelimiterAndFlag(*db, d, flag);
            EXPECT_EQ(book::readDelimiter(*db), std::optional<QString>(d));
            EXPECT_EQ(book::readAddressOnly(*db), flag);
        }
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM パラメータ WHERE コード IN ('char','chk')")),
              QStringLiteral("2"));
}

TEST(StoredSettings, AddressOnlyIsCheckedOnlyForExactlyOne) {
    TempDataDir dir;
    auto db = dir.createDb();
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"2", false}, {" 1", false}, {"", false}};
    for (auto [value, checked] : cases) {
        db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'chk'"));
        db->execute(QStringLiteral("INSERT INTO パラメータ (コード,値) VALUES('chk',?)"), {value});
        EXPECT_EQ(book::readAddressOnly(*db), checked) << value;
    }
}

TEST(StoredSettings, MissingAddressOnlyRowIsCreatedWithZero) {
    TempDataDir dir;
    auto db = dir.createDb();
    EXPECT_FALSE(book::readAddressOnly(*db));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'chk'")), QStringLiteral("0"));
}

TEST(StoredSettings, PositionIsSavedOnlyWhenGreaterThanZero) {
    TempDataDir dir;
    auto db = dir.createDb();
    book::saveLeft(*db, 2400);
    book::saveTop(*db, 3000);
    book::saveLeft(*db, 0);
    book::saveTop(*db, -150);
    EXPECT_EQ(book::readLeft(*db), std::optional<double>(2400));
    EXPECT_EQ(book::readTop(*db), std::optional<double>(3000));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT 値 FROM パラメータ WHERE コード = 'ＴＯＰx'")),
              QStringLiteral("2400"));
}

TEST(StoredSettings, UnreadablePositionIsRepaired) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("UPDATE パラメータ SET 値 = 'abc' WHERE コード = 'ＴＯＰx'"));
    db->execute(QStringLiteral("DELETE FROM パラメータ WHERE コード = 'ＴＯＰy'"));
    EXPECT_FALSE(book::readLeft(*db).has_value());
    EXPECT_FALSE(book::readTop(*db).has_value());
    book::repairLeft(*db, 1440);
    book::repairTop(*db, 1440);
    EXPECT_EQ(book::readLeft(*db), std::optional<double>(1440));
    EXPECT_EQ(book::readTop(*db), std::optional<double>(1440));
}

struct Placement {
    const char* what;
    QPointF saved;
    QSizeF size;
    QRectF area;
    QPointF placed;
};

// In twips. The second area is a screen to the left of and above the first one.
const Placement kPlacements[] = {
    {"on the screen stays", {600, 900}, {11055, 5055}, {0, 0, 19200, 10800}, {600, 900}},
    {"far right and below", {99999999999, 99999999999}, {11055, 5055}, {0, 0, 19200, 10800}, {8145, 5745}},
    {"far left and above", {-99999999999, -99999999999}, {11055, 5055}, {0, 0, 19200, 10800}, {0, 0}},
    {"half off the right edge", {15000, 900}, {11055, 5055}, {0, 0, 19200, 10800}, {8145, 900}},
    {"screen left of the origin", {-30000, -2000}, {11055, 5055}, {-28800, -1500, 28800, 16200}, {-28800, -1500}},
    {"larger than the screen", {5000, 5000}, {11055, 5055}, {0, 0, 9000, 4000}, {0, 0}},
    {"panel at the top", {600, 0}, {11055, 5055}, {0, 420, 19200, 10380}, {600, 420}},
};

TEST(StoredSettings, SavedPositionIsPlacedWhollyOnTheArea) {
    for (const Placement& p : kPlacements) EXPECT_EQ(session::placeOnArea(p.saved, p.size, p.area), p.placed) << p.what;
}

TEST(StoredSettings, PositionThatIsNoFiniteNumberIsUnreadable) {
    TempDataDir dir;
    auto db = dir.createDb();
    for (const char* value : {"nan", "inf", "-inf", "1e400", ""}) {
        db->execute(QStringLiteral("UPDATE パラメータ SET 値 = ? WHERE コード = 'ＴＯＰx'"), {value});
        EXPECT_FALSE(book::readLeft(*db).has_value()) << value;
    }
}

}  // namespace
