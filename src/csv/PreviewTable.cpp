/*
 * Feeds a table view with text cells read on demand from a row source. The view asks the model for
 * a cell, and the first request for a row fetches that whole row and caches it, so the row's other
 * columns need no second read. Cached rows are keyed by row number alone, so a change of source
 * has to go through the model's reset, which empties the cache.
 */
#include "csv/PreviewTable.h"

#include <QHeaderView>

#include "controls/Grid.h"
#include "controls/Twips.h"
#include "csv/RowSource.h"

namespace csv {

// ---- PreviewModel ----

void PreviewModel::setSource(const RowSource* source) {
    beginResetModel();
    source_ = source;
    rows_.clear();
    endResetModel();
}

void PreviewModel::setFirstRowBack(const QColor& back) {
    firstRowBack_ = back;
    // With no rows or no columns the corner indexes would be invalid, so nothing is signalled.
    if (rowCount() > 0 && columnCount() > 0) Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
}

QString PreviewModel::text(int r, int c) const {
    if (!source_ || r < 0 || r >= source_->rowCount() || c < 0) return {};
    QStringList* cells = rows_.object(r);
    if (!cells) {
        cells = new QStringList(source_->cells(r));
        // The cache owns the list from here on. Each row costs 1 of 512, so a full cache drops
        // another row, not this one, and the pointer stays good for the read below.
        rows_.insert(r, cells);
    }
    return cells->value(c);
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !source_ ? 0 : source_->rowCount();
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !source_ ? 0 : source_->columnCount();
}

QVariant PreviewModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return text(i.row(), i.column());
        case Qt::BackgroundRole:
            return i.row() == 0 && firstRowBack_.isValid() ? QVariant(firstRowBack_) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

Qt::ItemFlags PreviewModel::flags(const QModelIndex& i) const {
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- PreviewTable ----

PreviewTable::PreviewTable(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    controls::setUpCellTable(this);
}

void PreviewTable::setSource(const RowSource* source, int colWidth) {
    // The source goes in first, because cols() below counts the columns of the model's current
    // source.
    model_.setSource(source);
    horizontalHeader()->setDefaultSectionSize(controls::twips(colWidth));
    for (int c = 0; c < cols(); ++c) setColumnWidth(c, controls::twips(colWidth));
}

}  // namespace csv
