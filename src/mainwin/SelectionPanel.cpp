#include "mainwin/SelectionPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "controls/Grid.h"
#include "controls/Layout.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionQueries.h"

namespace mainwin {

SelectionPanel::SelectionPanel(QWidget* form, store::Database& db, AddressListPanel& list)
    : QObject(form),
      MSFlexGrid2(controls::child<controls::Grid>(form, QStringLiteral("MSFlexGrid2"))),
      Command5(controls::child<QPushButton>(form, QStringLiteral("Command5"))),
      Command6(controls::child<QPushButton>(form, QStringLiteral("Command6"))),
      Command7(controls::child<QPushButton>(form, QStringLiteral("Command7"))),
      Command8(controls::child<QPushButton>(form, QStringLiteral("Command8"))),
      Command9(controls::child<QPushButton>(form, QStringLiteral("Command9"))),
      Combo2(controls::child<QComboBox>(form, QStringLiteral("Combo2"))),
      Check1(controls::child<QCheckBox>(form, QStringLiteral("Check1"))),
      db_(db),
      list_(list) {
    MSFlexGrid2->setSelectByRow(true);
    // Marked entries are drawn in the colour of an active title bar.
    MSFlexGrid2->setMarkColor(QColor(0x0a, 0x24, 0x6a));
}

void SelectionPanel::datasettin() {
    const store::Rows rows = selectionNames(db_);
    MSFlexGrid2->clear();
    if (rows.empty()) {
        MSFlexGrid2->setRows(1);
    } else {
        MSFlexGrid2->setRows(static_cast<int>(rows.size()));
        for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
            MSFlexGrid2->setTextMatrix(k, 0, rows[static_cast<size_t>(k)][0].toText());
            MSFlexGrid2->setTextMatrix(k, 1, rows[static_cast<size_t>(k)][1].toText());
        }
    }
    celset2(MSFlexGrid2->rows());
}

void SelectionPanel::celset2(int row) {
    if (row >= MSFlexGrid2->rows()) row = MSFlexGrid2->rows() - 1;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(1);
}

}  // namespace mainwin
