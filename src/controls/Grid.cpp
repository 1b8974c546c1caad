/*
 * Shows rows from a shared source in a table whose column widths and marked rows the program
 * controls. The model fetches a row's cells when they are first asked for and keeps them until the
 * source changes. Its structural changes are announced as resets, after which the grid puts its
 * own column widths back. The marking functions work on Qt's selection and current index and speak
 * in row numbers.
 */
#include "controls/Grid.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "controls/Twips.h"

namespace controls {

namespace {

constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kDefaultColumnTwips = 960;

}  // namespace

// ---- RowModel ----

void RowModel::setHeaders(QStringList headers, bool bold) {
    // A full reset, because the number of headers can change the number of columns.
    beginResetModel();
    headers_ = std::move(headers);
    headerBold_ = bold;
    endResetModel();
}

void RowModel::setMinimumColumns(int n) {
    beginResetModel();
    minimumColumns_ = n;
    endResetModel();
}

// With this set, an empty source still shows one blank row that can be marked.
void RowModel::setKeepsOneRow(bool keeps) {
    beginResetModel();
    keepsOneRow_ = keeps;
    endResetModel();
}

void RowModel::setSource(std::shared_ptr<const models::RowSource> source) {
    beginResetModel();
    source_ = std::move(source);
    // The kept cells are filed by row number only, so they must go whenever the source changes.
    rows_.clear();
    endResetModel();
}

// With the same number of rows and columns only the texts are announced as changed, so marking and
// scroll position stay, by row number even if other ids now stand there. A null source on either
// side or another size takes the full reset.
void RowModel::replaceTexts(std::shared_ptr<const models::RowSource> source) {
    if (!source_ || !source || source->rowCount() != source_->rowCount() ||
        source->columnCount() != source_->columnCount()) {
        setSource(std::move(source));
        return;
    }
    source_ = std::move(source);
    rows_.clear();
    if (rowCount() > 0 && columnCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// An invalid colour takes the background away again.
void RowModel::setFirstRowBack(const QColor& back) {
    firstRowBack_ = back;
    if (rowCount() > 0 && columnCount() > 0) Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
}

QString RowModel::text(int r, int c) const {
    // Checked against the source's rows, not rowCount(): the blank row kept for an empty source
    // has no cells to fetch and gives an empty text.
    if (r < 0 || r >= sourceRows() || c < 0) return {};
    QStringList* cells = rows_.object(r);
    if (!cells) {
        cells = new QStringList(source_->cells(r));
        rows_.insert(r, cells);
    }
    // value() gives an empty text when the row has fewer cells than the table has columns.
    return cells->value(c);
}

QVariant RowModel::id(int r) const {
    if (r < 0 || r >= sourceRows()) return {};
    return source_->id(r);
}

int RowModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children; the model is a flat table.
    if (parent.isValid()) return 0;
    const int n = sourceRows();
    return n == 0 && keepsOneRow_ ? 1 : n;
}

int RowModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The widest of the three wins: a minimum of 2, three headers and a source of 5 columns give
    // 5. Columns without a header or cell text stay blank.
    return std::max({minimumColumns_, static_cast<int>(headers_.size()), source_ ? source_->columnCount() : 0});
}

QVariant RowModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return text(i.row(), i.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kCellAlignment);
        case Qt::BackgroundRole:
            return i.row() == 0 && firstRowBack_.isValid() ? QVariant(firstRowBack_) : QVariant();
        case models::IdRole:
            return id(i.row());
        default:
            return {};
    }
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            // A column past the headers gets an empty text, not the section number Qt's base model
            // would show.
            return headers_.value(section);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kCellAlignment);
        case Qt::FontRole:
            if (headerBold_) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags RowModel::flags(const QModelIndex& i) const {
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
    // Taken from the font the view has at this call: a font height of 15 pixels gives rows of 21.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setMinimumSectionSize(0);
    // Hidden by default; setColumns shows it when asked for a header.
    view->horizontalHeader()->hide();
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setCornerButtonEnabled(false);
}

Grid::Grid(QWidget* parent) : QTableView(parent) {
    model_.setMinimumColumns(2);
    setModel(&model_);
    setUpCellTable(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // A reset of the model forgets the header's widths; the grid keeps them.
    connect(&model_, &QAbstractItemModel::modelReset, this, &Grid::applyColumnWidths);
    // The reset from setMinimumColumns came before the connection, so the first widths are applied
    // by hand.
    applyColumnWidths();
}

// The widths are filled in before the model is touched, because both model calls below reset it
// and each reset applies widths_ at once. A width of zero or less hides the column.
void Grid::setColumns(std::span<const Column> columns, bool header, bool boldHeader) {
    QStringList headers;
    widths_.clear();
    for (const Column& c : columns) {
        if (header) headers.append(QString::fromUtf8(c.header));
        widths_.append(c.width > 0 ? twips(c.width) : 0);
    }
    // Keeps the column count when no headers are given.
    model_.setMinimumColumns(static_cast<int>(columns.size()));
    model_.setHeaders(headers, boldHeader);
    horizontalHeader()->setVisible(header);
}

// Fills a gap with default widths: with two widths known and c = 4, columns 2 and 3 get the
// default. The width is kept in widths_, so it also outlasts later resets.
void Grid::setColWidth(int c, int twipsWidth) {
    if (c < 0) return;
    while (widths_.size() <= c) widths_.append(twips(kDefaultColumnTwips));
    widths_[c] = twipsWidth > 0 ? twips(twipsWidth) : 0;
    setColumnHidden(c, widths_[c] == 0);
    if (widths_[c] > 0) setColumnWidth(c, widths_[c]);
}

void Grid::applyColumnWidths() {
    for (int c = 0; c < model_.columnCount(); ++c) {
        const int w = c < widths_.size() ? widths_[c] : twips(kDefaultColumnTwips);
        setColumnHidden(c, w == 0);
        if (w > 0) setColumnWidth(c, w);
    }
}

// A row out of range is moved to the nearest one: of 5 rows, 9 marks row 4 and -1 marks row 0. An
// empty table loses both its marking and its current index.
void Grid::markRow(int r) {
    QItemSelectionModel* sm = selectionModel();
    if (model_.rowCount() == 0) {
        sm->clear();
        return;
    }
    r = std::clamp(r, 0, model_.rowCount() - 1);
    const QModelIndex first = model_.index(r, 0);
    // Moves only the current index; the next call alone decides what is marked.
    sm->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    sm->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Brings the row into view from its first column, so a row wider than the grid shows its start.
    if (isVisible()) scrollTo(first);
}

// The ranges come in no promised order, so all are compared: rows 4 to 6 and row 2 give 2 here and
// 6 in markedBottom(). Without a selection the current row counts, and -1 means there is none.
int Grid::markedTop() const {
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty()) return selectionModel()->currentIndex().isValid() ? selectionModel()->currentIndex().row() : -1;
    int top = sel.first().top();
    for (const QItemSelectionRange& range : sel) top = std::min(top, range.top());
    return top;
}

int Grid::markedBottom() const {
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty()) return selectionModel()->currentIndex().isValid() ? selectionModel()->currentIndex().row() : -1;
    int bottom = sel.first().bottom();
    for (const QItemSelectionRange& range : sel) bottom = std::max(bottom, range.bottom());
    return bottom;
}

// Qt's current index is where the marking ended; the other end of the marked rows is where it began.
int Grid::markStart() const {
    const QModelIndex current = selectionModel()->currentIndex();
    const int top = markedTop(), bottom = markedBottom();
    if (!current.isValid()) return top;
    // Marked from 3 down to 7, the current row is 7 and the start is 3; marked from 7 up to 3, the
    // current row is the top and the start is 7. A single row is both ends.
    return current.row() == top ? bottom : top;
}

void Grid::setSelectByRow(bool byRow) {
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Sets the inactive group too, so the marking keeps its colour while another window is active.
void Grid::setMarkColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Highlight, color);
    p.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(p);
}

// The signal follows Qt's own handling and comes for a double click on empty space as well, so a
// receiver must not take a row for granted.
void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT dblClick();
}

}  // namespace controls
