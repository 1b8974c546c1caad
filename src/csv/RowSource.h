#pragma once

#include <QStringList>
#include <vector>

namespace csv {

/// Rows of cells, as the mapping window's preview shows them and the import reads them. A row may
/// hold fewer cells than columnCount(); the cells it does not reach are empty.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    /// The cells of the widest row.
    virtual int columnCount() const = 0;
    /// The cells of row r (0 <= r < rowCount()).
    virtual QStringList cells(int r) const = 0;
};

/// Rows held in memory, for a source that is small or already read whole.
class RowList : public RowSource {
  public:
    RowList() = default;
    explicit RowList(std::vector<QStringList> rows) : rows_(std::move(rows)) {
        for (const QStringList& row : rows_) columns_ = std::max(columns_, static_cast<int>(row.size()));
    }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return columns_; }
    QStringList cells(int r) const override { return rows_[static_cast<size_t>(r)]; }

  private:
    std::vector<QStringList> rows_;
    int columns_ = 0;
};

}  // namespace csv
