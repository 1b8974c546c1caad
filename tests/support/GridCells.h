#pragma once

// What a grid shows, read from its model: the texts by DisplayRole (the header row's from the
// header data), a row's ID by models::IdRole, the marking from the selection model.

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include "controls/Grid.h"

namespace testing_support {

/// The rows as the user sees them: the header row first when the grid has one.
inline int headerRows(const controls::Grid* grid) {
    return grid->rows().hasHeader() ? 1 : 0;
}

inline int shownRows(const controls::Grid* grid) {
    return headerRows(grid) + grid->model()->rowCount();
}

/// The text of row r (counted with the header row) in column c.
inline QString shownText(const controls::Grid* grid, int r, int c) {
    const int h = headerRows(grid);
    if (r < h) return grid->model()->headerData(c, Qt::Horizontal).toString();
    return grid->model()->index(r - h, c).data().toString();
}

/// The ID of row r (counted with the header row); empty for a row without one.
inline QString shownId(const controls::Grid* grid, int r) {
    const QVariant id = grid->model()->index(r - headerRows(grid), 0).data(models::IdRole);
    return id.isValid() ? id.toString() : QString();
}

/// The row (counted with the header row) where the marking started.
inline int markedShownRow(const controls::Grid* grid) {
    return grid->markStart() + headerRows(grid);
}

}  // namespace testing_support

namespace testing_support {

/// Writes text into row r (counted with the header row), column c, in place of what the grid
/// shows there, as a window's own refill would; the marking stays.
inline void replaceShownText(controls::Grid* grid, int r, int c, const QString& text) {
    std::vector<QStringList> rows;
    std::vector<QVariant> ids;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->model()->columnCount(); ++col) cells.append(grid->text(row, col));
        rows.push_back(cells);
        ids.push_back(grid->id(row));
    }
    rows[static_cast<size_t>(r - headerRows(grid))][c] = text;
    grid->rows().replaceTexts(std::make_shared<models::RowList>(std::move(rows), std::move(ids)));
}

}  // namespace testing_support
