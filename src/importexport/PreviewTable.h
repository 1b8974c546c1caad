#pragma once

#include <QColor>
#include <QTableView>
#include <memory>

#include "controls/Grid.h"

namespace importexport {

/// The preview grid of the mapping window: a table of text cells, no headers, no editing. It reads
/// only the rows on the screen from its source.
class PreviewTable : public QTableView {
    Q_OBJECT
  public:
    explicit PreviewTable(QWidget* parent = nullptr);

    /// Shows the rows of source, each column colWidth twips wide.
    void setSource(std::shared_ptr<const models::RowSource> source, int colWidth);
    const controls::RowModel& rows() const { return model_; }
    void setFirstRowBack(const QColor& back) { model_.setFirstRowBack(back); }

  private:
    controls::RowModel model_;
};

}  // namespace importexport
