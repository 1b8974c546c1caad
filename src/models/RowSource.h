#pragma once

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "models/Roles.h"

namespace models {

/// Reads the cells of rows on the thread that holds it, beside the source's other readers.
class RowReader {
  public:
    virtual ~RowReader() = default;
    /// The cells of row r, as RowSource::cells gives them.
    virtual QStringList cells(int r) = 0;
};

/// Reads through a source's own cells(), for a source that keeps no state while it is read, so
/// that any thread may.
class CellsReader : public RowReader {
  public:
    explicit CellsReader(const class RowSource& source) : source_(source) {}
    QStringList cells(int r) override;

  private:
    const RowSource& source_;
};

/// Rows of text cells kept elsewhere, read as a view asks for them: the address list over the
/// index, the selection, the roster hits, the mapping window's preview and the import over a file.
/// A row may hold fewer cells than columnCount(); the cells it does not reach are empty.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    /// The cells of the widest row.
    virtual int columnCount() const = 0;
    /// The cells of row r (0 <= r < rowCount()).
    virtual QStringList cells(int r) const = 0;
    /// The ID of row r; invalid for rows that stand for nothing stored.
    virtual QVariant id(int /*r*/) const { return {}; }
    /// A reader for another thread, which may read while this source and its other readers are
    /// read; none when the rows can be read on one thread only. The source outlives its readers.
    virtual std::unique_ptr<RowReader> readerForAnotherThread() const { return nullptr; }
};

/// Rows held in memory, for a source that is small or already read whole; the IDs, when given,
/// are one a row.
class RowList : public RowSource {
  public:
    RowList() = default;
    explicit RowList(std::vector<QStringList> rows, std::vector<QVariant> ids = {})
        : rows_(std::move(rows)), ids_(std::move(ids)) {
        for (const QStringList& row : rows_) columns_ = std::max(columns_, static_cast<int>(row.size()));
    }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return columns_; }
    QStringList cells(int r) const override { return rows_[static_cast<size_t>(r)]; }
    QVariant id(int r) const override {
        return static_cast<size_t>(r) < ids_.size() ? ids_[static_cast<size_t>(r)] : QVariant();
    }
    // The rows are only read once they are held, and a QStringList is copied safely on any thread.
    std::unique_ptr<RowReader> readerForAnotherThread() const override { return std::make_unique<CellsReader>(*this); }

  private:
    std::vector<QStringList> rows_;
    std::vector<QVariant> ids_;
    int columns_ = 0;
};

inline QStringList CellsReader::cells(int r) {
    return source_.cells(r);
}

}  // namespace models
