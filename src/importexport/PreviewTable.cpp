/*
 * Shows whatever row source it is given through one row model that the table owns, set on the view
 * once.
 */
#include "importexport/PreviewTable.h"

#include <QHeaderView>

#include "controls/Twips.h"

namespace importexport {

PreviewTable::PreviewTable(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    controls::setUpCellTable(this);
}

void PreviewTable::setSource(std::shared_ptr<const models::RowSource> source, int colWidth) {
    model_.setSource(std::move(source));
    horizontalHeader()->setDefaultSectionSize(controls::twips(colWidth));
    // Counted after setSource, so the new source's columns get the width.
    for (int c = 0; c < model_.columnCount(); ++c) setColumnWidth(c, controls::twips(colWidth));
}

}  // namespace importexport
