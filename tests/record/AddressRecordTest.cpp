/*
 * Checks how an address's folders move between the stored text, with a slash after each path, and
 * the ten slots of the edit form. One group of tests splits a set into slots, assigns a folder and
 * removes one, with no database involved. The last test goes the other way: it joins the slots
 * into a set and adds the folder rows that are still missing. slotsOf builds the expected slots
 * for most of them.
 */
#include <gtest/gtest.h>

#include "record/AddressRecord.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Slots beyond the given paths stay empty. The loop does not check the length, so pass at most
// kSlotCount paths.
record::FolderSlots slotsOf(QStringList paths) {
    record::FolderSlots s;
    for (qsizetype i = 0; i < paths.size(); ++i) s[static_cast<size_t>(i)] = paths[i];
    return s;
}

TEST(FolderSlots, FolderSetsSpreadOverTheSlots) {
    struct Case {
        QString set;
        QStringList slots;
        int dropped;
    };
    QStringList twelve, firstTen;
    QString twelveSet;
    for (int i = 1; i <= 12; ++i) {
        twelve.append(QStringLiteral("F%1").arg(i));
        twelveSet += QStringLiteral("F%1/").arg(i);
    }
    firstTen = twelve.mid(0, 10);
    // The backslash belongs to a path, so A\B/C/ gives two folders and not three. A doubled slash
    // leaves an empty slot in the middle instead of moving B up. Of twelve folders, ten fit and
    // the other two are reported as dropped.
    const Case cases[] = {
        {QStringLiteral("A\\B/C/"), {QStringLiteral("A\\B"), QStringLiteral("C")}, 0},
        {QStringLiteral("A"), {QStringLiteral("A")}, 0},
        {QStringLiteral(" "), {}, 0},
        {QString(), {}, 0},
        {QStringLiteral("A//B/"), {QStringLiteral("A"), QString(), QStringLiteral("B")}, 0},
        {twelveSet, firstTen, 2},
    };
    for (const Case& c : cases) {
        const record::SlotFill fill = record::folderSlotsOf(c.set);
        EXPECT_EQ(fill.slots, slotsOf(c.slots)) << c.set.toStdString();
        EXPECT_EQ(fill.dropped, c.dropped) << c.set.toStdString();
    }
}

TEST(FolderSlots, AssignFillsTheFirstFreeSlotOnce) {
    record::FolderSlots s = slotsOf({QStringLiteral("A")});
    // The result is the index of the slot that holds the folder. B takes slot 1, the first free
    // one, while A is already in slot 0 and is not entered a second time.
    EXPECT_EQ(record::assignSlot(s, QStringLiteral("B")), 1);
    EXPECT_EQ(record::assignSlot(s, QStringLiteral("A")), 0);
    EXPECT_EQ(s, slotsOf({QStringLiteral("A"), QStringLiteral("B")}));
    record::FolderSlots full;
    for (int i = 0; i < record::kSlotCount; ++i) full[static_cast<size_t>(i)] = QString::number(i);
    const record::FolderSlots before = full;
    // Full slots give no index and must stay as they were.
    EXPECT_EQ(record::assignSlot(full, QStringLiteral("X")), std::nullopt);
    EXPECT_EQ(full, before);
}

// With all ten slots filled the last one has no slot below it to take from.
TEST(FolderSlots, RemovingFromFullSlotsEmptiesTheLast) {
    record::FolderSlots full;
    for (int i = 0; i < record::kSlotCount; ++i) full[static_cast<size_t>(i)] = QString::number(i + 1);
    record::FolderSlots s = full;
    record::removeSlot(s, 9);
    EXPECT_EQ(s[8], QStringLiteral("9"));
    EXPECT_EQ(s[9], QString());
    s = full;
    // The slots below move up by one: slot 0 now holds 2, slot 8 holds 10, and slot 9 has nothing
    // to take over.
    record::removeSlot(s, 0);
    EXPECT_EQ(s[0], QStringLiteral("2"));
    EXPECT_EQ(s[8], QStringLiteral("10"));
    EXPECT_EQ(s[9], QString());
}

TEST(FolderSlots, FolderSetAddsMissingFolderRowsAndStopsAtASlash) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('A','メール')"));
    // The empty slot in the middle is left out of the joined set, and the folder A, which has its
    // row already, must not get a second one.
    EXPECT_EQ(record::collectFolderSet(*db, slotsOf({QStringLiteral("A"), QString(), QStringLiteral("B\\C")})),
              QStringLiteral("A/B\\C/"));
    // With no folder at all the set is the blank marker, one space, and not an empty text.
    EXPECT_EQ(record::collectFolderSet(*db, {}), QStringLiteral(" "));
    EXPECT_EQ(record::collectFolderSet(*db, slotsOf({QStringLiteral("D"), QStringLiteral("x/y"), QStringLiteral("E")})),
              std::nullopt);
    QStringList rows;
    // Ordering by ID shows the rows in the order they were added. B\C gets one row under its full
    // path, and no row is made for a parent B.
    for (const store::Row& r : db->query(QStringLiteral("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
        rows.append(r[0].toText());
    // D came before the slash and keeps its row; E after it was never reached.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A"), QStringLiteral("B\\C"), QStringLiteral("D")}));
}

}  // namespace
