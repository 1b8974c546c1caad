#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "models/RowSource.h"

namespace models {

/// Rows held in memory as one text each, its cells one after the other, for a big source read
/// whole (the cards of a vCard file): a row costs one piece of memory instead of one a cell, so
/// making and dropping a hundred thousand of them is quick. Cells are made as they are asked for.
class PackedRows : public RowSource {
  public:
    void append(const QStringList& cells) {
        QString text;
        qsizetype length = 0;
        for (const QString& cell : cells) length += cell.size();
        text.reserve(length);
        for (const QString& cell : cells) {
            text += cell;
            ends_.push_back(static_cast<std::uint32_t>(text.size()));
        }
        texts_.push_back(std::move(text));
        firstCells_.push_back(static_cast<std::uint32_t>(ends_.size()));
        columns_ = std::max(columns_, static_cast<int>(cells.size()));
    }
    int rowCount() const override { return static_cast<int>(texts_.size()); }
    int columnCount() const override { return columns_; }
    QStringList cells(int r) const override {
        const QString& text = texts_[static_cast<size_t>(r)];
        QStringList out;
        std::uint32_t from = 0;
        for (size_t c = firstCellOf(r); c < firstCells_[static_cast<size_t>(r)]; ++c) {
            out.append(text.sliced(from, ends_[c] - from));
            from = ends_[c];
        }
        return out;
    }
    // Nothing is changed once the rows are made, so any thread may read them.
    std::unique_ptr<RowReader> readerForAnotherThread() const override { return std::make_unique<CellsReader>(*this); }

  private:
    size_t firstCellOf(int r) const { return r == 0 ? 0 : firstCells_[static_cast<size_t>(r) - 1]; }

    std::vector<QString> texts_;
    std::vector<std::uint32_t> ends_;        // where each cell ends in its row's text
    std::vector<std::uint32_t> firstCells_;  // one past the last cell of each row, in ends_
    int columns_ = 0;
};

}  // namespace models
