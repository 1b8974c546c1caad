#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QColor>
#include <QTableView>
#include <memory>
#include <span>

#include "models/RowSource.h"

namespace controls {

/// A table's cells, read from a row source as the view asks for them: only the rows on the screen
/// are read, and the last few hundred are kept until the next source. Every cell is drawn left
/// and vertically centred; a row's ID is its models::IdRole.
class RowModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    /// The header row's texts, one a column (none: no header row); the model has at least as many
    /// columns, however few the source's rows hold.
    void setHeaders(QStringList headers, bool bold = false);
    void setMinimumColumns(int n);
    /// A table that is never empty: without rows it shows one empty row that has no ID.
    void setKeepsOneRow(bool keeps);
    /// Shows the rows of source (null: none), in one reset.
    void setSource(std::shared_ptr<const models::RowSource> source);
    /// Shows the texts of source in place of the rows of the same number shown now: the view draws
    /// them again and the marking stays. A source of another size is shown in a reset.
    void replaceTexts(std::shared_ptr<const models::RowSource> source);
    /// The background of the first row; invalid for the view's own.
    void setFirstRowBack(const QColor& back);

    bool hasHeader() const { return !headers_.isEmpty(); }
    /// The rows of the source; 0 for the one empty row of an empty table.
    int sourceRows() const { return source_ ? source_->rowCount() : 0; }
    /// The text of a cell; empty for a cell its row does not reach.
    QString text(int r, int c) const;
    QVariant id(int r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    std::shared_ptr<const models::RowSource> source_;
    QStringList headers_;
    bool headerBold_ = false;
    int minimumColumns_ = 0;
    bool keepsOneRow_ = false;
    QColor firstRowBack_;
    mutable QCache<int, QStringList> rows_{512};
};

/// The look and keys every table of cells shares: rows of one height without a row header, no
/// editing, a contiguous selection, and Tab leaving the table.
void setUpCellTable(QTableView* view);

/// A table of text cells over a RowModel, as the windows of this program use it: column widths in
/// twips, an optional header row, and rows marked whole through the view's selection model. Rows
/// count from 0, the first row below the header.
class Grid : public QTableView {
    Q_OBJECT
  public:
    struct Column {
        const char* header;
        int width;  // twips; 0 hides the column
    };

    explicit Grid(QWidget* parent = nullptr);

    /// The columns with their widths; with header, their headers make the header row.
    void setColumns(std::span<const Column> columns, bool header, bool boldHeader = false);
    /// Width in twips; 0 hides the column. The width stays when the rows are filled again.
    void setColWidth(int c, int twipsWidth);
    RowModel& rows() { return model_; }
    const RowModel& rows() const { return model_; }
    int rowCount() const { return model_.rowCount(); }
    QString text(int r, int c) const { return model_.text(r, c); }
    QVariant id(int r) const { return model_.id(r); }
    /// Shows the rows of source, in one reset of the model.
    void setRowSource(std::shared_ptr<const models::RowSource> source) { model_.setSource(std::move(source)); }

    /// Makes row r (clamped to the last row) current and marks it alone, across every column.
    void markRow(int r);
    /// The marked rows, smaller first; both -1 when nothing is marked.
    int markedTop() const;
    int markedBottom() const;
    /// The row the user's marking started from (the end of the marked rows away from the current
    /// cell); -1 when nothing is marked.
    int markStart() const;

    /// Marks whole rows when the user clicks or drags.
    void setSelectByRow(bool byRow);
    /// Colour of the marked cells.
    void setMarkColor(const QColor& color);

  Q_SIGNALS:
    /// A double-click inside the grid, after the clicked cell became current.
    void dblClick();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void applyColumnWidths();

    RowModel model_;
    QList<int> widths_;  // pixels; 0 hides
};

}  // namespace controls
