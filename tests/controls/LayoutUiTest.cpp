/*
 * Checks that buildControls creates one control per table row, stores it in the member the row
 * names, and ends the process when a table does not fit its struct. One correct table and two
 * faulty ones describe the same two-member struct.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "controls/Layout.h"
#include "controls/Twips.h"

namespace {

using controls::Kind;

// The members start as null, so one that no row fills can be told from one that holds a control.
struct TwoControls {
    QLabel* promptLabel = nullptr;
    QLineEdit* nameBox = nullptr;
};

// clang-format off
const controls::BoundSpec<TwoControls> kTwo[] = {
    PELLUND_CONTROL(TwoControls, promptLabel, Kind::Label,   "名前", 120, 120, 1500, 255),
    PELLUND_CONTROL(TwoControls, nameBox,     Kind::TextBox, "",     120, 480, 1500, 270),
};
// The box's row builds a label: a handler of nameBox would reach a label through a QLineEdit*.
const controls::BoundSpec<TwoControls> kWrongClass[] = {
    PELLUND_CONTROL(TwoControls, promptLabel, Kind::Label,   "名前", 120, 120, 1500, 255),
    PELLUND_CONTROL(TwoControls, nameBox,     Kind::Label,   "",     120, 480, 1500, 270),
};
// The label is named twice and the box never: nameBox would stay null.
const controls::BoundSpec<TwoControls> kTwice[] = {
    PELLUND_CONTROL(TwoControls, promptLabel, Kind::Label,   "名前", 120, 120, 1500, 255),
    PELLUND_CONTROL(TwoControls, promptLabel, Kind::Label,   "",     120, 480, 1500, 270),
};
// clang-format on

TEST(BoundControls, EveryMemberHoldsItsControlNamedAndPlacedByItsRow) {
    // The form is the parent of the controls and deletes them; the struct only points at them.
    QWidget form;
    TwoControls c;
    controls::buildControls(&form, c, kTwo);
    ASSERT_NE(c.promptLabel, nullptr);
    ASSERT_NE(c.nameBox, nullptr);
    EXPECT_EQ(c.promptLabel->objectName(), QStringLiteral("promptLabel"));
    EXPECT_EQ(c.promptLabel->text(), QStringLiteral("名前"));
    EXPECT_EQ(c.nameBox->objectName(), QStringLiteral("nameBox"));
    // At 96 DPI 15 twips make a pixel, so the box lies at 8, 32 and measures 100 by 18.
    EXPECT_EQ(c.nameBox->geometry(), controls::twipsRect(120, 480, 1500, 270));
    EXPECT_EQ(c.nameBox->parentWidget(), &form);
}

TEST(BoundControlsDeathTest, ARowOfTheWrongClassOrAMemberNamedTwiceEndsTheStart) {
    // The threadsafe style runs the test program anew for each death check instead of only
    // forking, which matters if threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Taking the table as a reference to an array of two keeps its length, which a pointer would
    // lose.
    const auto build = [](const controls::BoundSpec<TwoControls>(&table)[2]) {
        QWidget form;
        TwoControls c;
        controls::buildControls(&form, c, table);
    };
    EXPECT_DEATH(build(kWrongClass), "nameBox.*not of its member's class");
    EXPECT_DEATH(build(kTwice), "promptLabel.*named by two rows");
}

}  // namespace
