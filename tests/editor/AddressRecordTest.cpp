/*
 * Checks both directions between the stored folder set, one text with "/" after each path, and the
 * editor's array of ten slots. A set is spread over the slots, single slots are filled or removed
 * in place, and the array is joined into a set again. That last step also writes to the folder
 * table コード, so its test is the only one that needs a database.
 */
#include <gtest/gtest.h>

#include "editor/AddressRecord.h"
#include "support/TempDataDir.h"
#include "support/Text.h"

using namespace testing_support;

namespace {

// Slots after the given paths stay empty. The index is not checked, so at most ten paths may be
// passed.
editor::FolderSlots slotsOf(QStringList paths) {
    editor::FolderSlots s;
    for (qsizetype i = 0; i < paths.size(); ++i) s[static_cast<size_t>(i)] = paths[i];
    return s;
}

TEST(FolderSlots, FolderSetsSpreadOverTheSlots) {
    struct Case {
        QString set;
        QStringList slots;
        // How many paths found no slot: 12 in the set less 10 slots gives 2.
        int dropped;
    };
    QStringList twelve, firstTen;
    QString twelveSet;
    for (int i = 1; i <= 12; ++i) {
        twelve.append(QStringLiteral("F%1").arg(i));
        twelveSet += QStringLiteral("F%1/").arg(i);
    }
    firstTen = twelve.mid(0, 10);
    // The closing "/" ends a path and opens no further slot. An empty path in the middle does keep
    // its place: "A//B/" puts B in slot 2 with slot 1 empty.
    const Case cases[] = {
        {QStringLiteral("A\\B/C/"), {QStringLiteral("A\\B"), QStringLiteral("C")}, 0},
        {QStringLiteral("A"), {QStringLiteral("A")}, 0},
        {QStringLiteral(" "), {}, 0},
        {QString(), {}, 0},
        {QStringLiteral("A//B/"), {QStringLiteral("A"), QString(), QStringLiteral("B")}, 0},
        {twelveSet, firstTen, 2},
    };
    for (const Case& c : cases) {
        const editor::SlotFill fill = editor::folderSlotsOf(c.set);
        EXPECT_EQ(fill.slots, slotsOf(c.slots)) << c.set.toStdString();
        EXPECT_EQ(fill.dropped, c.dropped) << c.set.toStdString();
    }
}

TEST(FolderSlots, AssignFillsTheFirstFreeSlotOnce) {
    editor::FolderSlots s = slotsOf({QStringLiteral("A")});
    // The result is the slot's index. B goes to the first free slot, 1, while A is already in slot
    // 0, so 0 comes back and nothing changes.
    EXPECT_EQ(editor::assignSlot(s, QStringLiteral("B")), 1);
    EXPECT_EQ(editor::assignSlot(s, QStringLiteral("A")), 0);
    EXPECT_EQ(s, slotsOf({QStringLiteral("A"), QStringLiteral("B")}));
    editor::FolderSlots full;
    for (int i = 0; i < editor::kSlotCount; ++i) full[static_cast<size_t>(i)] = QString::number(i);
    const editor::FolderSlots before = full;
    // With no free slot there is no index to return, and the array must be left as it was.
    EXPECT_EQ(editor::assignSlot(full, QStringLiteral("X")), std::nullopt);
    EXPECT_EQ(full, before);
}

// With all ten slots filled the last one has no slot below it to take from.
TEST(FolderSlots, RemovingFromFullSlotsEmptiesTheLast) {
    editor::FolderSlots full;
    for (int i = 0; i < editor::kSlotCount; ++i) full[static_cast<size_t>(i)] = QString::number(i + 1);
    editor::FolderSlots s = full;
    editor::removeSlot(s, 9);
    EXPECT_EQ(s[8], QStringLiteral("9"));
    EXPECT_EQ(s[9], QString());
    s = full;
    // Everything moves up by one: "2" reaches slot 0 and "10" slot 8. Slot 9 must then be emptied,
    // or "10" would stand twice.
    editor::removeSlot(s, 0);
    EXPECT_EQ(s[0], QStringLiteral("2"));
    EXPECT_EQ(s[8], QStringLiteral("10"));
    EXPECT_EQ(s[9], QString());
}

TEST(FolderSlots, FolderSetAddsMissingFolderRowsAndStopsAtASlash) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES('A','メール')"));
    // The empty slot is passed over and leaves no "//" in the set. A has its folder row already
    // and must not get a second one.
    EXPECT_EQ(editor::collectFolderSet(*db, slotsOf({QStringLiteral("A"), QString(), QStringLiteral("B\\C")})),
              QStringLiteral("A/B\\C/"));
    // No folders at all give a single space, not an empty text.
    EXPECT_EQ(editor::collectFolderSet(*db, {}), QStringLiteral(" "));
    EXPECT_EQ(editor::collectFolderSet(*db, slotsOf({QStringLiteral("D"), QStringLiteral("x/y"), QStringLiteral("E")})),
              std::nullopt);
    QStringList rows;
    for (const store::Row& r : db->query(QStringLiteral("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
        rows.append(r[0].toText());
    // D came before the slash and keeps its row; E after it was never reached.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A"), QStringLiteral("B\\C"), QStringLiteral("D")}));
}

}  // namespace
