#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Twips.h"
#include "support/Text.h"

namespace {

using controls::Grid;
using models::RowList;

constexpr Grid::Column kColumns[] = {{"名前", 1500}, {"メールアドレス", 3500}, {"ID", 500}};

std::shared_ptr<RowList> rowsOf(int n) {
    std::vector<QStringList> rows;
    std::vector<QVariant> ids;
    for (int r = 0; r < n; ++r) {
        rows.push_back({QStringLiteral("名前%1").arg(r), QStringLiteral("a%1@x.jp").arg(r)});
        ids.push_back(QVariant(qlonglong(100 + r)));
    }
    return std::make_shared<RowList>(std::move(rows), std::move(ids));
}

// The texts come from the source, the IDs by their role, the header from the columns; a row that
// reaches fewer cells than the header shows empty ones.
TEST(Grid, ShowsTheSourcesTextsAndIdsBelowTheHeader) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setRowSource(rowsOf(3));
    const QAbstractItemModel* m = g.model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("メールアドレス"));
    EXPECT_FALSE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("a2@x.jp"));
    EXPECT_EQ(m->index(2, 2).data().toString(), QString());
    EXPECT_EQ(m->index(2, 0).data(models::IdRole).toLongLong(), 102);
    EXPECT_EQ(m->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(Grid, WithoutAHeaderRowTheHeaderIsHidden) {
    Grid g;
    constexpr Grid::Column kTwo[] = {{"", 2000}, {"", 960}};
    g.setColumns(kTwo, false);
    EXPECT_TRUE(g.horizontalHeader()->isHidden());
    EXPECT_FALSE(g.rows().hasHeader());
}

// An empty table keeps one row to mark, and that row stands for nothing.
TEST(Grid, AnEmptyTableKeepsOneRowWithoutAnId) {
    Grid g;
    g.setColumns(kColumns, true);
    g.rows().setKeepsOneRow(true);
    g.setRowSource(rowsOf(0));
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.rows().sourceRows(), 0);
    EXPECT_FALSE(g.model()->index(0, 0).data(models::IdRole).isValid());
    EXPECT_EQ(g.text(0, 0), QString());
}

// A refill is one reset, and the columns keep their widths in twips through it; 0 hides one.
TEST(Grid, ARefillIsOneResetAndKeepsTheColumnWidths) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setColWidth(2, 0);
    QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
    g.setRowSource(rowsOf(5));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(g.columnWidth(0), controls::twips(1500));
    EXPECT_EQ(g.columnWidth(1), controls::twips(3500));
    EXPECT_TRUE(g.isColumnHidden(2));
    g.setColWidth(2, 1500);
    EXPECT_FALSE(g.isColumnHidden(2));
    EXPECT_EQ(g.columnWidth(2), 100);  // 1500 twips at 96 DPI
}

// Marking goes through the selection model: one row, whole, clamped to the last.
TEST(Grid, MarkRowMarksOneWholeRowClampedToTheLast) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setRowSource(rowsOf(4));
    g.markRow(9);
    EXPECT_EQ(g.selectionModel()->currentIndex(), g.model()->index(3, 0));
    EXPECT_TRUE(g.selectionModel()->isRowSelected(3));
    EXPECT_EQ(g.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_EQ(g.markedTop(), 3);
    EXPECT_EQ(g.markedBottom(), 3);
    EXPECT_EQ(g.markStart(), 3);
    g.setRowSource(rowsOf(0));
    EXPECT_EQ(g.markStart(), -1) << "a refill leaves nothing marked";
}

// New texts of the same rows leave the marking where it was.
TEST(Grid, ReplacingTheTextsKeepsTheMarking) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setRowSource(rowsOf(4));
    g.markRow(2);
    QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
    std::vector<QStringList> other(4, QStringList{QStringLiteral("別"), QStringLiteral("b@x.jp")});
    g.rows().replaceTexts(std::make_shared<RowList>(std::move(other)));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(g.text(2, 0), QStringLiteral("別"));
    EXPECT_EQ(g.markStart(), 2);
}

// The user marks rows by pressing on one row and shift-clicking another: the marking starts at the
// first, also when marking upward.
TEST(Grid, MarkingWithTheMouseUpwardKeepsWhereItStarted) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setRowSource(rowsOf(7));
    g.setSelectByRow(true);
    g.resize(400, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    auto centre = [&](int row) { return g.visualRect(g.model()->index(row, 1)).center(); };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(4));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2));
    EXPECT_EQ(g.markStart(), 4);
    EXPECT_EQ(g.markedTop(), 2);
    EXPECT_EQ(g.markedBottom(), 4);
}

TEST(Grid, DoubleClickMakesTheRowCurrentFirst) {
    Grid g;
    g.setColumns(kColumns, true);
    g.setRowSource(rowsOf(3));
    g.resize(300, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    int rowAtClick = -1;
    QObject::connect(&g, &Grid::dblClick, [&] { rowAtClick = g.markStart(); });
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(2, 0)).center());
    EXPECT_EQ(rowAtClick, 2);
}

}  // namespace
