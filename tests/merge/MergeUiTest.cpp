/*
 * Drives the merge of duplicate addresses through a real main window, by mouse and by keyboard,
 * and checks the outcome both on screen and in the database. The fixture fills a temporary
 * database, opens the window on it and offers helpers that mark the two duplicates and work the
 * compare grid. The tests follow one path: open the duplicate view, mark rows, start the merge by
 * button or Ctrl+G, then accept with Return or leave with Escape. The first test goes on to undo
 * the merge.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "mainwin/TrashActions.h"
#include "merge/MergeLauncher.h"
#include "merge/MergeWindow.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// Two entries of 山田 under one address and one other.
class MergeUi : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            // The inner block ends the life of this connection, so the rows are written and the
            // database is closed before the main window opens the same directory.
            auto db = dir.createDb();
            insertAddress(*db, u("山田"), u("yamada@x.jp"), u("やまだ"), u("友人/"));
            insertAddress(*db, u("山田 太郎"), u("yamada@x.jp"), {}, u("仕事/"));
            insertAddress(*db, u("佐藤"), u("sato@x.jp"), u("さとう"));
        }
        form = startMainWindow(dir);
        grid = form->addressList;
        activate(form.get());
    }
    // An ASSERT here returns from this helper only. SetUp and the tests carry on after a failed
    // activation, though the test is still marked as failed.
    static void activate(QWidget* w) {
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void showDuplicatesMarked() {
        clickNode(form->folderTree, u("rrr0"));
        grid->setFocus();
        clickRow(grid, 1);
        clickRow(grid, 2, Qt::ShiftModifier);
    }
    merge::MergeWindow* mergeWindow() { return openWindow<merge::MergeWindow>("MergeWindow"); }
    // The entries count from 0 and sit one model column further right, so column 1 means the
    // second entry in model column 2. visualRect is in viewport coordinates, which is why the
    // click goes to the viewport and not to the grid.
    void clickCell(merge::MergeWindow* w, int line, int column) {
        const QRect r = w->compareGrid->visualRect(w->compareGrid->model()->index(line, column + 1));
        QTest::mouseClick(w->compareGrid->viewport(), Qt::LeftButton, {}, r.center());
    }
    QString result(merge::MergeWindow* w, int line) { return w->compareGrid->text(line, 3); }

    // Members are destroyed in reverse order: the window goes first, then the message hook, then
    // the directory that holds its database. Keep form below the other two.
    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* grid = nullptr;
};

TEST_F(MergeUi, TheWindowShowsTheDefaultsAClickChoosesAndEnterMerges) {
    showDuplicatesMarked();
    EXPECT_TRUE(form->merge().button()->isVisible());
    QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
    merge::MergeWindow* w = mergeWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(shownText(w->compareGrid, 1, 2), u("● 山田 太郎"));
    // The defaults mix both entries: the name comes from entry 2, the reading from entry 1 because
    // entry 2 has none, the folders from both, and the ID from entry 1.
    EXPECT_EQ(result(w, merge::MergeWindow::NameLine), u("山田 太郎"));
    EXPECT_EQ(result(w, merge::MergeWindow::ReadingLine), u("やまだ"));
    EXPECT_EQ(result(w, merge::MergeWindow::FoldersLine), u("（すべて）友人、仕事"));
    EXPECT_EQ(result(w, merge::MergeWindow::IdLine), u("1"));

    clickCell(w, merge::MergeWindow::FoldersLine, 1);
    EXPECT_EQ(result(w, merge::MergeWindow::FoldersLine), u("仕事"));
    // By keyboard: Space keeps the current cell's value.
    activate(w);
    w->compareGrid->setFocus();
    // Model column 2 is again the second entry, so Space must turn the resulting ID from 1 to 2.
    w->compareGrid->setCurrentIndex(w->compareGrid->model()->index(merge::MergeWindow::IdLine, 2));
    QTest::keyClick(w->compareGrid, Qt::Key_Space);
    EXPECT_EQ(result(w, merge::MergeWindow::IdLine), u("2"));

    QTest::keyClick(w->compareGrid, Qt::Key_Return);
    settle();
    EXPECT_FALSE(mergeWindow());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(queryRows(form->db(), u("SELECT ID, 名前, ふりがな, キー FROM メール ORDER BY ID")),
              (QStringList{u("2|山田 太郎|やまだ|仕事/"), u("3|佐藤|さとう| ")}));
    // Row 2 survives with the reading of row 1, and its address no longer has a twin, so the
    // duplicate view is empty.
    EXPECT_EQ(form->countLabel->text(), u("0件"));

    form->trash().updateActions();
    EXPECT_EQ(form->trash().undoAction()->text(), u("『山田 太郎』の統合を元に戻す"));
    form->trash().undo();
    // Undo must bring back row 1 under its old ID and also take the merged reading out of row 2,
    // which returns to its blank marker.
    EXPECT_EQ(queryRows(form->db(), u("SELECT ID, 名前, ふりがな, キー FROM メール ORDER BY ID")),
              (QStringList{u("1|山田|やまだ|友人/"), u("2|山田 太郎| |仕事/"), u("3|佐藤|さとう| ")}));
    EXPECT_EQ(form->countLabel->text(), u("2件"));
}

TEST_F(MergeUi, EscapeMergesNothingAndOneMarkedEntryOpensNoWindow) {
    showDuplicatesMarked();
    click(form->merge().button());
    merge::MergeWindow* w = mergeWindow();
    ASSERT_TRUE(w);
    QTest::keyClick(w->compareGrid, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(mergeWindow());
    EXPECT_EQ(scalar(form->db(), u("SELECT count(*) FROM メール")), u("3"));

    // A plain click replaces the marking of two rows with one row, which is too few to merge.
    clickRow(grid, 1);
    click(form->merge().button());
    EXPECT_FALSE(mergeWindow());
    EXPECT_EQ(messages.shown(), QStringList{u("統合するアドレスを重複チェックで２件以上選んでください。")});

    // Outside the duplicate view there is no merge at all.
    clickNode(form->folderTree, u("r0"));
    EXPECT_FALSE(form->merge().button()->isVisible());
    clickRow(grid, 1);
    clickRow(grid, 2, Qt::ShiftModifier);
    // Two rows are marked here, so a window that stays closed is due to the view and not to the
    // number of rows.
    QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(mergeWindow());
}

}  // namespace
