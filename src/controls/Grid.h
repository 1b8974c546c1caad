#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <memory>
#include <vector>

namespace controls {

/// Texts of a grid's data rows kept elsewhere, so a long list is shown without copying every cell
/// into the grid. Rows count from 0, the first data row below the fixed ones.
class GridRowSource {
  public:
    virtual ~GridRowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString text(int row, int col) const = 0;
};

/// Cells of a Grid: texts with their own alignment, background and bold flag.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Cell {
        QString text;
        QColor back;  // invalid: the grid's own background
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool bold = false;
    };

    int gridRows() const { return rows_; }
    int gridCols() const { return cols_; }
    int fixedRows() const { return fixedRows_; }
    void resize(int rows, int cols);
    void setFixedRows(int n);
    Cell& cell(int r, int c) { return cells_[cellIndex(r, c)]; }
    const Cell& cell(int r, int c) const { return cells_[cellIndex(r, c)]; }
    bool inRange(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
    /// The cell's own storage; null for a data row that a row source shows.
    Cell* ownCell(int r, int c) { return inRange(r, c) && !fromSource(r) ? &cell(r, c) : nullptr; }
    QString text(int r, int c) const;
    /// Shows the source's rows below the fixed rows; the data rows keep the default look. Setting
    /// the number of rows or fixed rows again returns to cells of the grid's own.
    void setRowSource(std::shared_ptr<const GridRowSource> source);
    /// Tells the view that one cell changed (only needed while the grid is shown).
    void cellChanged(int r, int c);
    void clearTexts();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    size_t cellIndex(int r, int c) const {
        return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
    }
    QVariant cellData(const Cell& cell, int role) const;
    bool fromSource(int r) const { return source_ && r >= fixedRows_; }
    void dropSource();

    std::shared_ptr<const GridRowSource> source_;
    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    std::vector<Cell> cells_;
};

/// A table of text cells with a current cell and a marked range, as the windows of this program
/// use it. Rows and columns count from 0; the fixed rows (none or one) are drawn as the header and
/// cannot become current by the user.
/// The look and keys every table of cells shares: rows of one height without a row header, no
/// editing, a contiguous selection, and Tab leaving the table.
void setUpCellTable(QTableView* view);

class Grid : public QTableView {
    Q_OBJECT
  public:
    explicit Grid(QWidget* parent = nullptr);

    int rows() const { return model_.gridRows(); }
    void setRows(int n);
    int cols() const { return model_.gridCols(); }
    void setCols(int n);
    int fixedRows() const { return model_.fixedRows(); }
    void setFixedRows(int n);

    /// Setting Row or Col makes that cell current and collapses the marking to it.
    int row() const { return row_; }
    void setRow(int r);
    int col() const { return col_; }
    void setCol(int c);
    /// Setting RowSel or ColSel marks from the current cell to that row or column.
    int rowSel() const { return rowSel_; }
    void setRowSel(int r);
    int colSel() const { return colSel_; }
    void setColSel(int c);
    /// The marked rows, smaller first: from the smaller to the larger of Row and RowSel.
    int markedTop() const { return std::min(row_, rowSel_); }
    int markedBottom() const { return std::max(row_, rowSel_); }

    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& t) { setTextMatrix(row_, col_, t); }
    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& t);
    /// The data rows become the source's rows (see GridModel::setRowSource); setTextMatrix and the
    /// cell look have no effect on them.
    void setRowSource(std::shared_ptr<const GridRowSource> source);

    /// Width in twips; 0 hides the column.
    void setColWidth(int c, int twipsWidth);
    /// The current cell's alignment; 1 is left and vertically centred.
    void setCellAlignment(int flexAlignment);
    void setCellBackColor(const QColor& color);
    void setCellFontBold(bool bold);
    /// Empties every cell's text; the numbers of rows and columns stay.
    void clear();

    /// Marks whole rows when the user clicks or drags (the marking still spans Col to ColSel).
    void setSelectByRow(bool byRow);
    /// Colour of the marked cells.
    void setMarkColor(const QColor& color);

  Q_SIGNALS:
    /// A double-click inside the grid, after the clicked cell became current.
    void dblClick();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void pushSelectionToView();
    void pullSelectionFromView();
    void clampCurrent();
    template <class Change>
    void keepingColumnWidths(Change change);

    GridModel model_;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    bool pushing_ = false;
};

}  // namespace controls
