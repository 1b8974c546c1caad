#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QColor>
#include <QStringList>
#include <QTableView>

namespace csv {

class RowSource;

/// The preview's cells, taken from a row source as the view asks for them: only the rows on the
/// screen are read, and the last few hundred are kept.
class PreviewModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    /// source may be null (nothing to show); it must outlive its use here.
    void setSource(const RowSource* source);
    /// The background of the first row; invalid for the view's own.
    void setFirstRowBack(const QColor& back);
    QString text(int r, int c) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const RowSource* source_ = nullptr;
    QColor firstRowBack_;
    mutable QCache<int, QStringList> rows_{512};
};

/// The preview grid of the mapping window: a table of text cells, no headers, no editing.
class PreviewTable : public QTableView {
    Q_OBJECT
  public:
    explicit PreviewTable(QWidget* parent = nullptr);

    /// Shows the rows of source, each column colWidth twips wide.
    void setSource(const RowSource* source, int colWidth);
    int rows() const { return model_.rowCount(); }
    int cols() const { return model_.columnCount(); }
    /// The text of a cell; empty for a cell its row does not reach.
    QString textMatrix(int r, int c) const { return model_.text(r, c); }
    void setFirstRowBack(const QColor& back) { model_.setFirstRowBack(back); }

  private:
    PreviewModel model_;
};

}  // namespace csv
