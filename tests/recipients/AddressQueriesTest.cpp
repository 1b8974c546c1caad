/*
 * Checks which addresses the list query returns for a folder filter, a search text and the special
 * views, and how a tree node is turned into such a filter. The fixture stores addresses whose
 * names tell why they are there, one of them also entered in the selection table クローン. Each list
 * test calls names(), which runs the query and keeps the name column, so both content and order
 * are compared. A search text overrides the folder filter, while the duplicate view overrides the
 * search text.
 */
#include <gtest/gtest.h>

#include "recipients/AddressQueries.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Addresses named after what they show; the list is compared by name, in list order.
class AddressList : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        add("inA", "a@x.jp", "A/");
        add("inAB", "ab@x.jp", "AB/");
        add("inAsubB", "asub@x.jp", "A\\B/");
        add("inXandA", "xa@x.jp", "X/A/");
        add("inXsubA", "xsuba@x.jp", "X\\A/");
        add("ungrouped", "none@x.jp", "");
        add("spaced", "sp@x.jp", "My Folder/");
        add("ABC", "upper@x.jp", "");
        add("star*", "star@x.jp", "");
        add("q?", "q@x.jp", "");
        add("[br]", "br@x.jp", "");
        add("100%", "pc@x.jp", "");
        add("a_b", "us@x.jp", "");
        // This entry is in folder A, yet its row in クローン keeps it out of the folder and search
        // results below. Its twin differs in letter case only, which the duplicate view must see
        // through.
        const auto selected = add("selectedA", "dup@x.jp", "A/");
        add("dupTwin", "DUP@x.jp", "");
        db->execute(QStringLiteral("INSERT INTO クローン (ID2,名前,アドレス) VALUES(?,'selectedA','dup@x.jp')"),
                    {selected});
    }

    // The serial is padded to three digits so that text order equals insertion order: without the
    // zeros, 10 would sort before 2. The search for よみ002 relies on it too, as inAB is the second
    // address added. An address inserted past the end simply takes the next number.
    std::int64_t add(const char* name, const char* address, const char* set) {
        // The reading sorts the list in the order of insertion.
        return insertAddress(*db, QString::fromUtf8(name), QString::fromUtf8(address),
                             QStringLiteral("よみ%1").arg(++serial, 3, 10, QChar(u'0')), QString::fromUtf8(set));
    }

    QStringList names(const QString& filter, const QString& search) {
        QStringList out;
        for (const store::Row& r : recipients::listRows(*db, filter, search)) out.append(r[1].toText());
        return out;
    }

    // db is declared after dir so that it closes before the directory is removed.
    TempDataDir dir;
    std::unique_ptr<store::Database> db;
    int serial = 0;
};

TEST_F(AddressList, FolderFilterNeedsTheExactPath) {
    // Folder sets are lists of paths ended by a slash, and one whole path must match. X/A/
    // therefore counts as being in A, while AB/, A\B/ and X\A/ do not.
    EXPECT_EQ(names(QStringLiteral("A"), {}), (QStringList{QStringLiteral("inA"), QStringLiteral("inXandA")}));
    EXPECT_EQ(names(QStringLiteral("A\\B"), {}), QStringList{QStringLiteral("inAsubB")});
    EXPECT_EQ(names(QStringLiteral("My Folder"), {}), QStringList{QStringLiteral("spaced")});
    // Taken as a pattern, A% would also find AB and A\B. No folder has that literal name, so the
    // list is empty.
    EXPECT_TRUE(names(QStringLiteral("A%"), {}).isEmpty());
}

TEST_F(AddressList, EmptyFilterListsEverythingButTheSelection) {
    const QStringList all = names({}, {});
    // SetUp adds 15 addresses and one of them is selected, which leaves 14.
    EXPECT_EQ(all.size(), 14);
    EXPECT_FALSE(all.contains(QStringLiteral("selectedA")));
    EXPECT_EQ(all.first(), QStringLiteral("inA"));
}

// A folder whose name holds a space ("My Contacts" of a Google file) is a folder like any other.
TEST_F(AddressList, UngroupedViewListsExactlyTheAddressesInNoFolder) {
    const QStringList ungrouped = names(recipients::kUngroupedFilter, {});
    EXPECT_EQ(ungrouped, (QStringList{"ungrouped", "ABC", "star*", "q?", "[br]", "100%", "a_b", "dupTwin"}));
}

TEST_F(AddressList, DuplicateViewIgnoresCaseSelectionAndSearchAndEmptyAddresses) {
    // These two share an empty address, which must not count as a duplicate.
    add("empty1", "", "");
    add("empty2", "", "");
    EXPECT_EQ(names(recipients::kDuplicateFilter, QStringLiteral("nothing like this")),
              (QStringList{QStringLiteral("selectedA"), QStringLiteral("dupTwin")}));
}

TEST_F(AddressList, SearchMatchesNameAddressOrReadingLiterally) {
    const std::pair<const char*, QStringList> cases[] = {
        {"abc", {QStringLiteral("ABC")}},        {"*", {QStringLiteral("star*")}},
        {"?", {QStringLiteral("q?")}},           {"[", {QStringLiteral("[br]")}},
        {"%", {QStringLiteral("100%")}},         {"_", {QStringLiteral("a_b")}},
        {"xsuba@", {QStringLiteral("inXsubA")}}, {"よみ002", {QStringLiteral("inAB")}},
        {"dup@", {QStringLiteral("dupTwin")}},
    };
    // The filter stays at folder A for every case, yet the hits lie outside it, which shows that a
    // search covers the whole list. The case dup@ finds dupTwin alone, because selectedA has the
    // same address but is selected.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(names(QStringLiteral("A"), QString::fromUtf8(text)), expected) << text;
}

TEST_F(AddressList, NodeTextsWithAMeaning) {
    // The root gives an empty filter, which lists everything, even when a path comes with it. An
    // ordinary node gives its full path, since the label B alone would name a different folder
    // than A\B.
    EXPECT_EQ(recipients::filterTextOfNode(QStringLiteral("ルート"), QStringLiteral("X\\ルート")), QString());
    EXPECT_EQ(recipients::filterTextOfNode(QStringLiteral("未グループリスト"), {}), recipients::kUngroupedFilter);
    EXPECT_EQ(recipients::filterTextOfNode(QStringLiteral("重複チェック"), {}), recipients::kDuplicateFilter);
    EXPECT_EQ(recipients::filterTextOfNode(QStringLiteral("B"), QStringLiteral("A\\B")), QStringLiteral("A\\B"));
}

}  // namespace
