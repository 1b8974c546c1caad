/*
 * Checks how the detail boxes of an address are loaded from, saved to and searched in the roster
 * table 名簿. An address reaches its roster row by its own link in 予備１, or a roster row names the
 * address in メール or 携帯メール; a DetailLink carries the two cases apart. On a save, that link and
 * whether the boxes hold anything decide the action, and the tests compare the tables afterwards.
 * Further fixtures cover which row a load picks, and what a search finds and in which order.
 */
#include <gtest/gtest.h>

#include "book/DetailRecords.h"
#include "record/DetailRecord.h"
#include "store/Error.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;
using record::DetailFields;
using record::DetailLink;
using record::DetailSave;

namespace {

// NULL is spelled out because the tests must tell a column that was never written from one that
// holds a blank marker.
QString shown(const store::Value& v) {
    return v.isNull() ? u("NULL") : v.toText();
}

// The fourteen values go in this order: ID, the nine detail fields, the spouse flag, the two
// references and the reading. Several fixtures bind to it by position, so a change of columns must
// be carried into each of them.
const char* kInsertRoster =
    "INSERT INTO 名簿 (ID, 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, "
    "配偶者フラグ, メール, 携帯メール, ふりがな) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Address 2 is the edited one (address 1 only makes its ID differ from the roster's); roster
// row 5 is 山田 太郎, named by the address or naming it as each case sets up, or unrelated.
class DetailSaveTable : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        insertAddress(*db, u("他人"), u("other@x.jp"));
        // This is the second address in a new database, so its ID is 2. state() and the references
        // in the cases use that number directly.
        addressId = insertAddress(*db, u("山田"), u("yamada@x.jp"));
    }

    void addRoster(const store::Value& mail, const store::Value& mobileMail) {
        // The fixed ID 5 makes the next automatic one 6, which is the ID the cases with a new row
        // expect.
        db->execute(u(kInsertRoster), {5, u("山田"), u("太郎"), u("090-1"), u("趣味"), u("100-0001"), u("03-1"),
                                       u("03-2"), u("東京都"), u("一丁目"), 0, mail, mobileMail, u("やまだ")});
    }

    // The edited address's link, then every roster row: ID, the nine fields, メール, 携帯メール.
    QStringList state() {
        // The link is read from the table and not from what the save was given, so the first line
        // shows whether it was really written.
        QStringList s{u("予備１=") + shown(db->queryFirst(u("SELECT 予備１ FROM メール WHERE ID = 2"))[0])};
        for (const store::Row& r :
             db->query(u("SELECT ID, 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, "
                         "メール, 携帯メール FROM 名簿 ORDER BY ID"))) {
            QStringList cells;
            for (const store::Value& v : r) cells.append(shown(v));
            s.append(cells.join(u'|'));
        }
        return s;
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
    std::int64_t addressId = 0;
};

const DetailFields kEmpty{};
// The nine fields stand in the order 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２. This one fills
// the first and third.
const DetailFields kPartial{u("佐藤"), {}, u("080-9"), {}, {}, {}, {}, {}, {}};
// A typed space counts as content although it is stored just like a blank marker. withBlankMarkers
// must therefore keep this apart from kEmpty, because detailsPresent sees nothing but its result.
const DetailFields kOneSpace{u(" "), {}, {}, {}, {}, {}, {}, {}, {}};
// Ends with a bar so that a case can append the two references, as in "2|NULL".
const char* kRoster5 = "5|山田|太郎|090-1|趣味|100-0001|03-1|03-2|東京都|一丁目|";
// Begins after the ID, which differs from case to case. The seven empty boxes appear as blank
// markers.
const char* kPartialStored = "|佐藤| |080-9| | | | | | |";

TEST_F(DetailSaveTable, EachRowOfTheDecisionWritesWhatItSays) {
    struct Case {
        const char* name;
        // What the save is told, independent of linkBefore. In the second case the table has no
        // link yet, and the save must write the 5 given here.
        DetailLink link;
        store::Value linkBefore;        // the address's 予備１ before the save
        store::Value mail, mobileMail;  // roster row 5's references
        DetailFields boxes;
        DetailSave action;
        QStringList after;
    };
    const store::Value none;
    // clang-format off
    const Case cases[] = {
        {"linked, emptied: unlinked, the row keeps its data", {u("5"), {}}, u("5"), none, none, kEmpty,
         DetailSave::Unlink, {u("予備１= "), u(kRoster5) + u("NULL|NULL")}},
        {"linked, filled: the row is written and linked", {u("5"), {}}, none, none, none, kPartial,
         DetailSave::WriteLinked, {u("予備１=5"), u("5") + u(kPartialStored) + u("NULL|NULL")}},
        {"found through メール, emptied: メール is blanked", {{}, u("5")}, none, u("2"), u("1"), kEmpty,
         DetailSave::ClearReference, {u("予備１=NULL"), u(kRoster5) + u(" |1")}},
        {"found through 携帯メール, emptied: 携帯メール is blanked", {{}, u("5")}, none, u("1"), u("2"), kEmpty,
         DetailSave::ClearReference, {u("予備１=NULL"), u(kRoster5) + u("1| ")}},
        {"found through a reference, filled: the row is written, the link untouched", {{}, u("5")}, none, u("2"),
         none, kPartial, DetailSave::WriteReferencing, {u("予備１=NULL"), u("5") + u(kPartialStored) + u("2|NULL")}},
        {"no row, filled: a new row is made and linked", {}, u(" "), none, none, kPartial, DetailSave::CreateLinked,
         {u("予備１=6"), u(kRoster5) + u("NULL|NULL"), u("6") + u(kPartialStored) + u("NULL|NULL")}},
        {"no row, a single space: present all the same", {}, none, none, none, kOneSpace, DetailSave::CreateLinked,
         {u("予備１=6"), u(kRoster5) + u("NULL|NULL"), u("6| | | | | | | | | |NULL|NULL")}},
        {"no row, emptied: nothing is written", {}, u("9"), none, none, kEmpty, DetailSave::Nothing,
         {u("予備１=9"), u(kRoster5) + u("NULL|NULL")}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(u("DELETE FROM 名簿"));
        // Emptying the table does not reset SQLite's counter for automatic IDs. Without this line,
        // the second case that makes a row would get ID 7 instead of 6.
        db->execute(u("DELETE FROM sqlite_sequence WHERE name = '名簿'"));
        db->execute(u("UPDATE メール SET 予備１ = ? WHERE ID = ?"), {c.linkBefore, addressId});
        addRoster(c.mail, c.mobileMail);
        const DetailFields stored = record::withBlankMarkers(c.boxes);
        // The decision is checked by itself before the save, so a failure tells a wrong choice
        // from a wrong write.
        EXPECT_EQ(record::detailSaveAction(c.link, record::detailsPresent(stored)), c.action);
        record::saveDetail(*db, c.link, QString::number(addressId), stored);
        EXPECT_EQ(state(), c.after);
    }
}

TEST(DetailSaveDecision, ALinkedRowWinsOverAReference) {
    // With both IDs set, the action concerns the linked row 5, whether the boxes are filled or
    // not; the reference 7 plays no part.
    EXPECT_EQ(record::detailSaveAction({u("5"), u("7")}, true), DetailSave::WriteLinked);
    EXPECT_EQ(record::detailSaveAction({u("5"), u("7")}, false), DetailSave::Unlink);
}

// The new roster row and the address's link to it are one change: a failed link leaves no
// roster row behind that nothing names.
TEST_F(DetailSaveTable, ANewRowIsNotKeptWhenItsLinkCannotBeWritten) {
    // The trigger lets the insert into 名簿 pass and rejects the update of 予備１, so the save fails
    // halfway. No roster row was added beforehand, which means that a count above 0 could only
    // come from the failed save.
    db->execute(u("CREATE TRIGGER refuse BEFORE UPDATE OF 予備１ ON メール BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(record::saveDetail(*db, {}, QString::number(addressId), record::withBlankMarkers(kPartial)),
                 store::Error);
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM 名簿")), u("0"));
    EXPECT_EQ(state(), QStringList{u("予備１=NULL")});
}

// Roster rows for the load: 5 names address 2 in メール and is a spouse's; 7 names address 3 in
// 携帯メール with no flag set. Row 5 holds a null and a blank marker.
class DetailLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        // Four addresses get the IDs 1 to 4, which the roster rows and the cases refer to. Their
        // own links are not stored here; each case passes the link to loadDetail as text.
        for (int i = 0; i < 4; ++i) insertAddress(*db, u("名"), QStringLiteral("a%1@x.jp").arg(i));
        db->execute(u(kInsertRoster), {5, u("山田"), none, u(" "), u("趣味"), u("100-0001"), u("03-1"), u("03-2"),
                                       u("東京都"), u("一丁目"), 1, u("2"), none, u("やまだ")});
        db->execute(u(kInsertRoster), {7, u("川口"), u("花"), none, none, none, none, none, none, none, none, none,
                                       u("3"), u("かわぐち")});
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
    // A value left at its default is NULL.
    store::Value none;
};

TEST_F(DetailLoad, TheOwnLinkComesFirstThenAReferencingRow) {
    // Row 5 holds NULL in 名 and a blank marker in 携帯電話, and both must come back as empty boxes.
    const DetailFields yamada{u("山田"), {},        {},          u("趣味"),  u("100-0001"),
                              u("03-1"), u("03-2"), u("東京都"), u("一丁目")};
    const DetailFields kawaguchi{u("川口"), u("花"), {}, {}, {}, {}, {}, {}, {}};
    struct Case {
        const char* name;
        std::int64_t address;
        const char* link;
        std::optional<record::LoadedDetail> expected;
    };
    // Row 5 is reached in two ways. Through the link of address 1 its spouse flag has no effect,
    // while through its reference to address 2 the flag locks the household boxes. With the link
    // 99, address 2 gets nothing even though row 5 names it: a link that is set ends the search.
    const Case cases[] = {
        {"own link; the spouse flag is not looked at", 1, "5", record::LoadedDetail{yamada, {u("5"), {}}, false}},
        {"through メール, a spouse's: household boxes locked", 2, "", record::LoadedDetail{yamada, {{}, u("5")}, true}},
        {"through 携帯メール, no flag", 3, "", record::LoadedDetail{kawaguchi, {{}, u("7")}, false}},
        {"own link to a missing row: nothing, references are not tried", 2, "99", std::nullopt},
        {"neither", 4, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<record::LoadedDetail> d = record::loadDetail(*db, c.address, u(c.link));
        // Must be an ASSERT: if a detail were loaded where none is expected, the checks below
        // would read an empty optional.
        ASSERT_EQ(d.has_value(), c.expected.has_value());
        if (!d) continue;
        EXPECT_EQ(d->fields, c.expected->fields);
        EXPECT_EQ(d->link.linked, c.expected->link.linked);
        EXPECT_EQ(d->link.referencing, c.expected->link.referencing);
        EXPECT_EQ(d->householdLocked, c.expected->householdLocked);
    }
}

TEST(RosterRowWriters, ANewRecordLeavesNoPlaceholderAndHoldsEveryBox) {
    TempDataDir dir;
    auto db = dir.createDb();
    const DetailFields f{u("姓"),   u("名"),       u("携帯"),  u("備考"), u("〒"),
                         u("電話"), u("ファクス"), u("住所1"), u("住所2")};
    const QString first = book::insertRosterRecord(*db, f);
    // Two records with the same content must still be two rows with their own IDs. The placeholder
    // is looked for after both inserts, so one left behind by either would be found.
    const QString second = book::insertRosterRecord(*db, f);
    EXPECT_NE(first, second);
    EXPECT_EQ(scalar(*db, u("SELECT count(*) FROM 名簿 WHERE 姓 = '++++++++++++++++++++'")), u("0"));
    const store::Row row = db->queryFirst(
        u("SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２ FROM 名簿 WHERE ID = ?"),
        {second});
    ASSERT_EQ(row.size(), 9u);
    // The columns are selected in the order of DetailFields, so equal indexes must match. Every
    // box has a different text, which lets a swapped pair of columns show.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(row[static_cast<size_t>(i)].toText(), f[static_cast<size_t>(i)]);
}

class RosterSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        const store::Value n;
        // ID, 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２, flag, メール, 携帯メール,
        // ふりがな
        const store::Params rows[] = {
            {1, u("50%引き"), n, n, n, n, n, n, n, n, n, n, n, u("う")},
            {2, n, n, n, n, n, n, n, n, u("大阪_北"), n, n, n, u("あ")},
            {3, n, n, n, n, n, n, u("ABC"), n, n, n, n, n, u("い")},
            {4, n, n, n, n, n, n, n, n, n, n, u("50%"), u("50%"), u("え")},  // only the references hold text
            {5, n, n, n, u(" "), n, n, n, n, n, n, n, n, u("お")},           // a blank marker is a value
            {6, u("姓"), u("名"), u("携帯"), u("備考"), u("〒"), u("電話"), u("ファクス"), u("住所1"), u("住所2"), n, n,
             n, u("か")},
        };
        // The readings are out of step with the IDs on purpose: sorted by them, the rows come as
        // 2, 3, 1, 4, 5, 6.
        for (const store::Params& p : rows) db->execute(u(kInsertRoster), p);
    }

    QStringList ids(const char* text) {
        QStringList out;
        for (const store::Row& r : book::searchRoster(*db, u(text))) out.append(r[book::kSearchIdColumn].toText());
        return out;
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
};

TEST_F(RosterSearch, AnyDetailColumnContainsTheTextLiterallyOrderedByReading) {
    // Row 4 also contains a percent sign, but only in its references, which are not searched. As a
    // wildcard the sign would have matched further rows.
    EXPECT_EQ(ids("%"), QStringList{u("1")});
    EXPECT_EQ(ids("_"), QStringList{u("2")});
    EXPECT_EQ(ids("abc"), QStringList{u("3")});
    EXPECT_EQ(ids("ファク"), QStringList{u("6")});
    // An empty text is contained in any value but not in NULL. Row 5 is found through its blank
    // marker, while row 4 has NULL in all nine detail columns and stays out.
    EXPECT_EQ(ids(""), (QStringList{u("2"), u("3"), u("1"), u("5"), u("6")}));
}

TEST_F(RosterSearch, HitsListTheColumnsInGridOrder) {
    const store::Rows hits = book::searchRoster(*db, u("住所2"));
    ASSERT_EQ(hits.size(), 1u);
    QStringList cells;
    for (const store::Value& v : hits[0]) cells.append(v.toText());
    // The result's columns differ from the order of DetailFields: the postal code and both address
    // lines come before the phone numbers, サークルネーム follows them, and the ID stands last.
    EXPECT_EQ(cells, (QStringList{u("姓"), u("名"), u("携帯"), u("〒"), u("住所1"), u("住所2"), u("電話"),
                                  u("ファクス"), u("備考"), u("6")}));
}

}  // namespace
