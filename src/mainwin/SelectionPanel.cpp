#include "mainwin/SelectionPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/CopyText.h"
#include "mainwin/CopiedPopup.h"
#include "mainwin/SelectionQueries.h"

namespace mainwin {
namespace {

// A grid that is walked or filled is hidden meanwhile, so it repaints once afterwards.
class HiddenWhile {
public:
    explicit HiddenWhile(QWidget* w) : w_(w), wasVisible_(w->isVisibleTo(w->parentWidget())) { w_->setVisible(false); }
    ~HiddenWhile() { w_->setVisible(wasVisible_); }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

private:
    QWidget* w_;
    bool wasVisible_;
};

}  // namespace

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
      form_(form),
      db_(db),
      list_(list) {
    MSFlexGrid2->setSelectByRow(true);
    // Marked entries are drawn in the colour of an active title bar.
    MSFlexGrid2->setMarkColor(QColor(0x0a, 0x24, 0x6a));
    connect(Command5, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::command5Click));
    connect(Command6, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::command6Click));
    connect(Command7, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::command7Click));
    connect(Command8, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::command8Click));
    connect(Command9, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::command9Click));
}

void SelectionPanel::refreshSelection() {
    const store::Rows rows = selectionNames(db_);
    {
        HiddenWhile hidden(MSFlexGrid2);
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
    }
    markSelectionRow(MSFlexGrid2->rows());
}

void SelectionPanel::markSelectionRow(int row) {
    if (row >= MSFlexGrid2->rows()) row = MSFlexGrid2->rows() - 1;
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(0);
    MSFlexGrid2->setColSel(1);
}

// Adds an entry for each list row from top to bottom. The one empty row of an empty list has no
// ID and becomes no entry.
void SelectionPanel::moveListRows(int top, int bottom) {
    controls::Grid* grid = list_.MSFlexGrid1;
    std::vector<ListedAddress> moved;
    {
        HiddenWhile hidden(grid);
        for (int r = std::max(top, grid->fixedRows()); r <= bottom; ++r) {
            const QString id = grid->textMatrix(r, 2);
            if (id.isEmpty()) continue;
            moved.push_back({id.toLongLong(), grid->textMatrix(r, 0), grid->textMatrix(r, 1)});
        }
        addToSelection(db_, moved);
    }
}

void SelectionPanel::command6Click() {
    controls::Grid* grid = list_.MSFlexGrid1;
    int listReturnRow = grid->row();
    moveListRows(grid->markedTop(), grid->markedBottom());
    refreshSelection();
    list_.refreshList();
    list_.markRow(listReturnRow);
}

void SelectionPanel::command7Click() {
    moveListRows(1, list_.MSFlexGrid1->rows() - 1);
    refreshSelection();
    list_.refreshList();
    list_.markRow(1);
    markSelectionRow(0);
}

void SelectionPanel::command8Click() {
    const int selectionReturnRow = MSFlexGrid2->row();
    std::vector<std::int64_t> removed;
    {
        HiddenWhile hidden(MSFlexGrid2);
        for (int r = MSFlexGrid2->markedTop(); r <= MSFlexGrid2->markedBottom(); ++r) {
            const QString id = MSFlexGrid2->textMatrix(r, 1);
            if (!id.isEmpty()) removed.push_back(id.toLongLong());
        }
        removeFromSelection(db_, removed);
    }
    int listReturnRow = list_.MSFlexGrid1->row();
    refreshSelection();
    list_.refreshList();
    list_.markRow(listReturnRow);
    markSelectionRow(selectionReturnRow);
}

void SelectionPanel::command9Click() {
    clearSelection(db_);
    refreshSelection();
    list_.refreshList();
    list_.markRow(1);
}

void SelectionPanel::command5Click() {
    const CopyOutcome outcome = copyText(selectionEntries(db_), Combo2->currentText(), Check1->isChecked());
    if (!outcome.copied()) {
        controls::msgOk(form_, outcome.message);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(outcome.text);
    auto* popup = new CopiedPopup(form_);
    popup->load();
    command9Click();
}

}  // namespace mainwin
