#include "mainwin/AddressListPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Tree.h"
#include "mainwin/AddressQueries.h"
#include "store/Database.h"
#include "tree/FolderTree.h"

namespace mainwin {

AddressListPanel::AddressListPanel(QWidget* form, store::Database& db)
    : QObject(form),
      MSFlexGrid1(controls::child<controls::Grid>(form, QStringLiteral("MSFlexGrid1"))),
      Combo1(controls::child<QComboBox>(form, QStringLiteral("Combo1"))),
      Text1(controls::child<QLineEdit>(form, QStringLiteral("Text1"))),
      Command1(controls::child<QPushButton>(form, QStringLiteral("Command1"))),
      Label1(controls::child<QLabel>(form, QStringLiteral("Label1"))),
      Label2(controls::child<QLabel>(form, QStringLiteral("Label2"))),
      db_(db) {
    MSFlexGrid1->setSelectByRow(true);
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &AddressListPanel::command1Click));
    // Enter in the search box searches, as the button does.
    connect(Text1, &QLineEdit::returnPressed, this, controls::guarded(this, &AddressListPanel::command1Click));
}

void AddressListPanel::format() {
    MSFlexGrid1->setTextMatrix(0, 0, QStringLiteral("名前"));
    MSFlexGrid1->setTextMatrix(0, 1, QStringLiteral("メールアドレス"));
    MSFlexGrid1->setTextMatrix(0, 2, QStringLiteral("ID"));
    MSFlexGrid1->setRow(1);
}

void AddressListPanel::refreshList() {
    controls::Grid* grid = MSFlexGrid1;
    grid->clear();
    format();
    // The cells are read straight from the statement; the grid grows as rows arrive, and its
    // final row count is set before it is shown again.
    struct Cells {
        QString name, address, id;
    };
    std::vector<Cells> rows;
    forEachListRow(db_, Combo1->currentText(), Text1->text(), [&](const store::Cursor& c) {
        rows.push_back({c.text(1), c.text(2), c.text(0)});
    });
    if (rows.empty()) {
        grid->setRows(2);
        Label1->setText(QStringLiteral("0件"));
        return;
    }
    const int n = static_cast<int>(rows.size());
    grid->setRows(n + 1);
    Label1->setText(QString::number(n) + QStringLiteral("件"));
    // The list is hidden while it is filled so it repaints once.
    grid->setVisible(false);
    for (int r = 1; r <= n; ++r) {
        Cells& row = rows[static_cast<size_t>(r - 1)];
        grid->setTextMatrix(r, 0, std::move(row.name));
        grid->setTextMatrix(r, 1, std::move(row.address));
        grid->setTextMatrix(r, 2, std::move(row.id));
    }
    grid->setCol(0);
    markRow(1);
    grid->setVisible(true);
}

void AddressListPanel::markRow(int& i) {
    if (i >= MSFlexGrid1->rows()) i = MSFlexGrid1->rows() - 1;
    MSFlexGrid1->setRow(i);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(2);
}

void AddressListPanel::combo1Click() {
    if (Label2->text() == QStringLiteral("Search")) {
        Label2->setText(QString());
        return;
    }
    Text1->clear();
    refreshList();
    markRow(1);
}

void AddressListPanel::nodeClick(const controls::Tree& tree, const QString& key) {
    Combo1->setEditText(filterTextOfNode(tree.text(key), tree::nodePath(tree, key)));
    combo1Click();
}

void AddressListPanel::command1Click() {
    Label2->setText(QStringLiteral("Search"));
    refreshList();
    markRow(1);
}

}  // namespace mainwin
