/*
 * Implements a table widget over its own model, where the fixed row is shown as the horizontal
 * header and the rest as view rows, so grid and view row numbers differ by the fixed row count.
 * Texts come from stored cells or, for data rows, from an attached row source. Changes of size run
 * through a model reset, wrapped so that column widths and the marking are restored after it. The
 * marking is kept as two corners, pushed to Qt's selection model or pulled back from it, with a
 * flag that stops one direction from triggering the other.
 */
#include "controls/Grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "controls/Twips.h"

namespace controls {

// ---- GridModel ----

// The source's rows have no cells of their own: only the fixed rows are stored.
void GridModel::dropSource() {
    // Callers wrap this in a model reset, because the row count falls to the fixed rows.
    if (!source_) return;
    source_.reset();
    rows_ = std::min(rows_, fixedRows_);
}

// Cells are stored row by row with the fixed rows first, so cutting the vector to the fixed rows
// keeps the header's cells and frees the rest. A null source leaves just the fixed rows.
void GridModel::setRowSource(std::shared_ptr<const GridRowSource> source) {
    beginResetModel();
    source_.reset();
    rows_ = fixedRows_;
    cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
    cells_.shrink_to_fit();
    source_ = std::move(source);
    if (source_) rows_ = fixedRows_ + source_->rowCount();
    endResetModel();
}

// Out-of-range positions read as an empty text. The source counts from the first data row: with
// one fixed row, grid row 3 is its row 2.
QString GridModel::text(int r, int c) const {
    if (!inRange(r, c)) return {};
    return fromSource(r) ? source_->text(r - fixedRows_, c) : cell(r, c).text;
}

void GridModel::resize(int rows, int cols) {
    // Leaving the source is a reset of its own, since the size comparison below may return early.
    // The rows then regrow from the fixed ones as empty cells.
    if (source_) {
        beginResetModel();
        dropSource();
        endResetModel();
    }
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == rows_ && cols == cols_) return;
    beginResetModel();
    // With the column count unchanged each cell keeps its place in the vector, so growing or
    // cutting the end is enough.
    if (cols == cols_) {
        cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    } else {
        // A new column count moves the cells: (1,1) sits at index 3 with two columns but at index
        // 5 with four. They are therefore moved one by one into a new vector, and cell() still
        // needs the old cols_ here.
        std::vector<Cell> next(static_cast<size_t>(rows) * static_cast<size_t>(cols));
        for (int r = 0; r < std::min(rows, rows_); ++r)
            for (int c = 0; c < std::min(cols, cols_); ++c)
                next[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                    std::move(cell(r, c));
        cells_ = std::move(next);
    }
    rows_ = rows;
    cols_ = cols;
    endResetModel();
}

void GridModel::setFixedRows(int n) {
    beginResetModel();
    dropSource();
    fixedRows_ = std::clamp(n, 0, 1);
    endResetModel();
}

// Takes a grid row; a fixed row has no model index and is announced as a header section instead.
void GridModel::cellChanged(int r, int c) {
    if (r < fixedRows_) {
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    } else {
        const QModelIndex i = index(r - fixedRows_, c);
        Q_EMIT dataChanged(i, i);
    }
}

void GridModel::clearTexts() {
    if (source_) {  // the rows stay, as empty cells of the grid's own
        // Saved first, because dropSource() lowers rows_ to the fixed rows.
        const int rows = rows_;
        beginResetModel();
        dropSource();
        cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
        rows_ = rows;
        endResetModel();
    }
    // Clears the texts but leaves alignment, background and bold as they were.
    for (Cell& c : cells_) c.text.clear();
    if (rows_ > 0 && cols_ > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(rows_ - fixedRows_, 0);
}
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

// An invalid QVariant makes Qt use its default, so a cell without a colour of its own shows the
// table's background.
QVariant GridModel::cellData(const Cell& c, int role) const {
    switch (role) {
        case Qt::DisplayRole:
            return c.text;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.align);
        case Qt::BackgroundRole:
            return c.back.isValid() ? QVariant(c.back) : QVariant();
        case Qt::FontRole:
            if (c.bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
    }
}

// Model row 0 is the first data row, hence the shift by fixedRows_ before a stored cell is looked
// up. A source supplies texts alone, so its rows get one common alignment and no colour or bold.
QVariant GridModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || !inRange(i.row() + fixedRows_, i.column())) return {};
    if (source_) {
        if (role == Qt::DisplayRole) return source_->text(i.row(), i.column());
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    return cellData(cell(i.row() + fixedRows_, i.column()), role);
}

// The header takes its text and look from grid row 0, which stays in cells_ even while a source is
// attached.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || fixedRows_ == 0 || !inRange(0, section)) return {};
    return cellData(cell(0, section), role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& i) const {
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- Grid ----

void setUpCellTable(QTableView* view) {
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move inside the table; Tab goes on to the next control of the window.
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Every row has the same height, so the view never measures rows it does not show.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Lets a column be narrower than the minimum the style would impose.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->hide();
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setCornerButtonEnabled(false);
}

// The model is set first because setModel() creates the selection model that the connections below
// need. The header stays hidden until setFixedRows() gives the grid a fixed row.
Grid::Grid(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    setUpCellTable(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { pullSelectionFromView(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { pullSelectionFromView(); });
    setRows(2);
    setCols(2);
}

// A model reset forgets the view's column widths; the grid keeps them, and a new column gets the
// default width.
template <class Change>
void Grid::keepingColumnWidths(Change change) {
    // The widths are read before the change runs, while the old columns still exist. The final
    // clampCurrent() also puts the marking back into the view, since a reset clears Qt's
    // selection.
    QList<int> widths;
    for (int c = 0; c < cols(); ++c) widths.append(columnWidth(c));
    change();
    for (int c = 0; c < cols(); ++c) setColumnWidth(c, c < widths.size() ? widths[c] : twips(960));
    clampCurrent();
}

void Grid::setRows(int n) {
    keepingColumnWidths([&] { model_.resize(n, cols()); });
}

void Grid::setCols(int n) {
    keepingColumnWidths([&] { model_.resize(rows(), n); });
}

void Grid::setFixedRows(int n) {
    keepingColumnWidths([&] {
        model_.setFixedRows(n);
        horizontalHeader()->setVisible(model_.fixedRows() > 0);
    });
}

// Brings both corners of the marking inside the new size; an empty grid falls back to row 0 and
// column 0.
void Grid::clampCurrent() {
    const int lastRow = std::max(rows() - 1, 0), lastCol = std::max(cols() - 1, 0);
    row_ = std::min(row_, lastRow);
    rowSel_ = std::min(rowSel_, lastRow);
    col_ = std::min(col_, lastCol);
    colSel_ = std::min(colSel_, lastCol);
    pushSelectionToView();
}

// Moves both row corners and drops a marking across columns, so setRowSel() has to follow it:
// setRow(2) then setRowSel(5) marks rows 2 to 5, while the reverse order leaves row 2 alone.
void Grid::setRow(int r) {
    row_ = rowSel_ = std::clamp(r, 0, std::max(rows() - 1, 0));
    colSel_ = col_;
    pushSelectionToView();
}

void Grid::setCol(int c) {
    col_ = colSel_ = std::clamp(c, 0, std::max(cols() - 1, 0));
    rowSel_ = row_;
    pushSelectionToView();
}

void Grid::setRowSel(int r) {
    rowSel_ = std::clamp(r, 0, std::max(rows() - 1, 0));
    pushSelectionToView();
}

void Grid::setColSel(int c) {
    colSel_ = std::clamp(c, 0, std::max(cols() - 1, 0));
    pushSelectionToView();
}

void Grid::pushSelectionToView() {
    if (pushing_) return;
    // The selection calls below emit the signals that run pullSelectionFromView(), which would
    // overwrite the stored corners halfway through.
    pushing_ = true;
    QItemSelectionModel* sm = selectionModel();
    const int fixed = model_.fixedRows();
    // Fixed rows cannot be selected in the view, so the range starts at the first data row. With
    // one fixed row, Row 0 and RowSel 3 select view rows 0 to 2, while row_ itself stays 0.
    const int top = std::max(markedTop(), fixed), bottom = markedBottom();
    if (bottom < fixed || rows() <= fixed) {
        sm->clear();
    } else {
        const QModelIndex current = model_.index(std::max(row_, fixed) - fixed, col_);
        QItemSelection sel(model_.index(top - fixed, std::min(col_, colSel_)),
                           model_.index(bottom - fixed, std::max(col_, colSel_)));
        // Moves the current index without touching the selection, which the next call then
        // replaces in one step.
        sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        sm->select(sel, QItemSelectionModel::ClearAndSelect);
        // Brings the marked row into view from the current column, so marking a row across
        // columns wider than the grid does not scroll its first columns out of sight.
        if (isVisible()) scrollTo(model_.index(rowSel_ - fixed < 0 ? 0 : rowSel_ - fixed, col_));
    }
    pushing_ = false;
}

// The user marked cells with the mouse or keyboard: Qt's current index is where the marking
// ended, and the other corner of the selection is where it started.
void Grid::pullSelectionFromView() {
    if (pushing_) return;
    const QModelIndex cur = selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    const int fixed = model_.fixedRows();
    const QItemSelection sel = selectionModel()->selection();
    int top = cur.row(), bottom = cur.row(), left = cur.column(), right = cur.column();
    if (!sel.isEmpty()) {
        top = sel.first().top();
        bottom = sel.first().bottom();
        left = sel.first().left();
        right = sel.first().right();
    }
    rowSel_ = cur.row() + fixed;
    // The start is the end of the range opposite the current row. With one fixed row, a drag from
    // grid row 2 to 5 gives view rows 1 to 4 with current row 4, so rowSel_ becomes 5 and row_
    // becomes 2.
    row_ = (cur.row() == top ? bottom : top) + fixed;
    colSel_ = cur.column();
    // In row mode the selection spans the whole width and does not tell where the drag began, so
    // both column corners take the current column.
    col_ = selectionBehavior() == QAbstractItemView::SelectRows ? cur.column() : (cur.column() == left ? right : left);
    if (selectionBehavior() == QAbstractItemView::SelectRows) colSel_ = col_;
}

QString Grid::textMatrix(int r, int c) const {
    return model_.text(r, c);
}

void Grid::setTextMatrix(int r, int c, const QString& t) {
    // Null for a position outside the grid or a row shown by the source; the text is then ignored.
    GridModel::Cell* cell = model_.ownCell(r, c);
    if (!cell) return;
    cell->text = t;
    // A hidden grid draws nothing, and shows what the cells hold when it is shown again.
    if (isVisible()) model_.cellChanged(r, c);
}

void Grid::setColWidth(int c, int twipsWidth) {
    if (c < 0 || c >= cols()) return;
    setColumnHidden(c, twipsWidth <= 0);
    if (twipsWidth > 0) setColumnWidth(c, twips(twipsWidth));
}

void Grid::setCellAlignment(int flexAlignment) {
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    GridModel::Cell* cell = model_.ownCell(row_, col_);
    if (!cell) return;
    Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;  // 9, general: text to the left
    // Codes run down the three vertical positions for each horizontal one: 5 gives 5 / 3 = 1 and 5
    // % 3 = 2, centred at the bottom. Other values keep the default above.
    if (flexAlignment >= 0 && flexAlignment <= 8) a = horizontal[flexAlignment / 3] | vertical[flexAlignment % 3];
    cell->align = a;
    if (isVisible()) model_.cellChanged(row_, col_);
}

void Grid::setCellBackColor(const QColor& color) {
    GridModel::Cell* cell = model_.ownCell(row_, col_);
    if (!cell) return;
    cell->back = color;
    if (isVisible()) model_.cellChanged(row_, col_);
}

void Grid::setCellFontBold(bool bold) {
    GridModel::Cell* cell = model_.ownCell(row_, col_);
    if (!cell) return;
    cell->bold = bold;
    if (isVisible()) model_.cellChanged(row_, col_);
}

void Grid::setRowSource(std::shared_ptr<const GridRowSource> source) {
    keepingColumnWidths([&] { model_.setRowSource(std::move(source)); });
}

void Grid::clear() {
    model_.clearTexts();
}

void Grid::setSelectByRow(bool byRow) {
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void Grid::setMarkColor(const QColor& color) {
    QPalette p = palette();
    // Set for both states, so the marking keeps its colour when the focus moves to another control
    // or window.
    p.setColor(QPalette::Active, QPalette::Highlight, color);
    p.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(p);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's own handling runs first, so a slot on dblClick() finds the grid's position already up
    // to date.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT dblClick();
}

void Grid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // Cell changes made while the grid was hidden sent no signals, so the header and the visible
    // cells are refreshed here.
    if (model_.fixedRows() > 0 && cols() > 0) Q_EMIT model_.headerDataChanged(Qt::Horizontal, 0, cols() - 1);
    viewport()->update();
}

}  // namespace controls
