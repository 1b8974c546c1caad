#pragma once

// Clicks as the user makes them: on a button, on a row of a grid, on a node of a tree.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "support/GridCells.h"

namespace testing_support {

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

/// Where the first cell of a row (counted with the header row, as the user sees them) shows: a cell
/// wider than the grid is cut to the part in sight.
inline QRect visibleRowRect(const controls::Grid* grid, int row) {
    const QModelIndex index = grid->model()->index(row - headerRows(grid), 0);
    return grid->visualRect(index).intersected(grid->viewport()->rect());
}

/// Clicks a row; Shift extends the marking from where it started.
inline void clickRow(controls::Grid* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, visibleRowRect(grid, row).center());
}

inline void doubleClickRow(controls::Grid* grid, int row) {
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, visibleRowRect(grid, row).center());
}

/// Where the node's text shows once its row is scrolled into sight, cut to the part in sight even
/// when the text is far wider than the tree.
inline QRect visibleNodeRect(controls::Tree* tree, const QString& key) {
    tree->ensureVisible(key);
    return tree->visualRect(tree->indexOf(key)).intersected(tree->viewport()->rect());
}

inline void clickNode(controls::Tree* tree, const QString& key) {
    const QRect r = visibleNodeRect(tree, key);
    ASSERT_TRUE(r.isValid()) << "node " << key.toStdString() << " is not in sight";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace testing_support
