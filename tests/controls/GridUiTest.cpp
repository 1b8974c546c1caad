/*
 * Checks the grid through its own cell functions and, where the widget matters, through its Qt
 * model, view and mouse events. Grid rows count the fixed header row and model rows do not, so
 * with one fixed row, grid row 3 is model row 2. The tests that click show the grid and wait until
 * it is exposed, because the click positions come from the laid-out view.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "controls/Grid.h"
#include "support/Text.h"

namespace {

TEST(Grid, ResizingKeepsTextsAndNewCellsAreEmpty) {
    controls::Grid g;
    g.setCols(3);
    g.setRows(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    g.setRows(5);
    // Drops column 2 with its texts; widening again below must give empty cells there, not the old
    // "1,2".
    g.setCols(2);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("2,1"));
    EXPECT_EQ(g.textMatrix(4, 0), QString());
    g.setCols(4);
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("1,1"));
    EXPECT_EQ(g.textMatrix(1, 2), QString());
    g.setRows(1);
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("0,0"));
    // Row 1 no longer exists; reading outside the grid gives an empty text instead of failing.
    EXPECT_EQ(g.textMatrix(1, 0), QString());
}

// Rows drawn from elsewhere: read through the grid and the view, never written into; the header
// stays the grid's own; setting the rows or clearing returns to cells of its own, of the same count.
TEST(Grid, ARowSourceShowsItsRowsBelowTheHeader) {
    // Each text depends on its row and column, so a row shifted by the header would show up as a
    // wrong number.
    struct Squares : controls::GridRowSource {
        int rowCount() const override { return 1000; }
        QString text(int row, int col) const override { return QString::number(row * row + col); }
    };
    controls::Grid g;
    g.setFixedRows(1);
    g.setCols(2);
    g.setTextMatrix(0, 0, QStringLiteral("head"));
    g.setRowSource(std::make_shared<Squares>());
    // 1000 rows of the source and the header. Source rows count from 0 below the header, so grid
    // row 3 is source row 2 and column 1 reads 2 * 2 + 1 = 5.
    EXPECT_EQ(g.rows(), 1001);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("head"));
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("5"));
    EXPECT_EQ(g.model()->data(g.model()->index(2, 0)).toString(), QStringLiteral("4"));
    // The write is dropped without an error while the rows come from a source.
    g.setTextMatrix(3, 1, QStringLiteral("x"));
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("5"));
    g.setRow(1000);
    EXPECT_EQ(g.row(), 1000);
    g.clear();
    EXPECT_EQ(g.rows(), 1001);
    EXPECT_EQ(g.textMatrix(3, 1), QString());
    g.setTextMatrix(0, 0, QStringLiteral("head"));
    g.setRowSource(std::make_shared<Squares>());
    g.setRows(2);
    EXPECT_EQ(g.rows(), 2);
    // Source row 0 would read "0" here, so the empty text shows that setRows has let go of the
    // source. The write below then sticks.
    EXPECT_EQ(g.textMatrix(1, 0), QString());
    g.setTextMatrix(1, 0, QStringLiteral("own"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("own"));
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("head"));
}

TEST(Grid, ClearEmptiesTextsAndKeepsTheSize) {
    controls::Grid g;
    g.setCols(2);
    g.setRows(3);
    g.setTextMatrix(2, 1, QStringLiteral("x"));
    g.clear();
    EXPECT_EQ(g.textMatrix(2, 1), QString());
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.cols(), 2);
}

TEST(Grid, RowAndColCollapseTheMarkingAndRowSelMarksEitherWay) {
    controls::Grid g;
    g.setCols(3);
    g.setRows(10);
    g.setRow(5);
    g.setRowSel(3);
    // Row stays where it was set and RowSel may lie on either side of it; markedTop and
    // markedBottom give the two in ascending order.
    EXPECT_EQ(g.row(), 5);
    EXPECT_EQ(g.markedTop(), 3);
    EXPECT_EQ(g.markedBottom(), 5);
    g.setRowSel(8);
    EXPECT_EQ(g.markedTop(), 5);
    EXPECT_EQ(g.markedBottom(), 8);
    g.setCol(0);
    g.setColSel(2);
    // RowSel was 8: setting the column has collapsed the marked rows as well, back to Row. Setting
    // the row below does the same to the marked columns.
    EXPECT_EQ(g.rowSel(), 5);
    EXPECT_EQ(g.colSel(), 2);
    g.setRow(2);
    EXPECT_EQ(g.rowSel(), 2);
    EXPECT_EQ(g.colSel(), g.col());
    // Writes to the current cell, now row 2 and column 0.
    g.setText(QStringLiteral("current"));
    EXPECT_EQ(g.textMatrix(2, 0), QStringLiteral("current"));
}

TEST(Grid, ShrinkingClampsTheCurrentCell) {
    controls::Grid g;
    g.setCols(2);
    g.setRows(10);
    g.setRow(9);
    g.setRows(4);
    // Row 9 is gone, so both ends of the marking move to the last row left, 4 - 1 = 3.
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.rowSel(), 3);
}

// The user marks rows by pressing on one row and shift-clicking another: Row is where the
// marking began, RowSel where it ended, also when marking upward.
TEST(Grid, MarkingWithTheMouseUpwardKeepsRowWhereItStarted) {
    controls::Grid g;
    g.setFixedRows(1);
    g.setCols(3);
    g.setRows(8);
    g.setSelectByRow(true);
    g.resize(400, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Takes a grid row and subtracts the header to get the model row: grid row 5 is model row 4.
    auto centre = [&](int gridRow) { return g.visualRect(g.model()->index(gridRow - 1, 1)).center(); };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(5));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
    EXPECT_EQ(g.row(), 5);
    EXPECT_EQ(g.rowSel(), 3);
    EXPECT_EQ(g.markedTop(), 3);
    EXPECT_EQ(g.markedBottom(), 5);
}

TEST(Grid, DoubleClickMakesTheCellCurrentFirst) {
    controls::Grid g;
    g.setFixedRows(1);
    g.setCols(2);
    g.setRows(4);
    g.resize(300, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Stays -1 if the signal never comes. The lambda runs during the emit, so it sees the row as a
    // handler of the double click would; model row 2 is grid row 3.
    int rowAtClick = -1;
    QObject::connect(&g, &controls::Grid::dblClick, [&] { rowAtClick = g.row(); });
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(2, 0)).center());
    EXPECT_EQ(rowAtClick, 3);
}

TEST(Grid, FixedRowIsTheHeader) {
    controls::Grid g;
    g.setFixedRows(1);
    g.setCols(2);
    g.setRows(3);
    g.setTextMatrix(0, 1, QStringLiteral("メールアドレス"));
    // Of the three grid rows the fixed one is left out of the model and serves as its horizontal
    // header.
    EXPECT_EQ(g.model()->rowCount(), 2);
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("メールアドレス"));
}

TEST(Grid, ColumnWidthZeroHidesTheColumn) {
    controls::Grid g;
    g.setCols(3);
    g.setColWidth(2, 0);
    EXPECT_TRUE(g.isColumnHidden(2));
    // Any width above zero has to bring the column back. An inch is 1440 twips, so 1500 * 96 /
    // 1440 = 100 pixels.
    g.setColWidth(2, 1500);
    EXPECT_FALSE(g.isColumnHidden(2));
    EXPECT_EQ(g.columnWidth(2), 100);  // 1500 twips at 96 DPI
}

}  // namespace
