#include "mainwin/AddressListPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/HiddenWhile.h"
#include "controls/Layout.h"
#include "controls/Tree.h"
#include "mainwin/AddressQueries.h"
#include "store/Database.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"

namespace mainwin {

AddressListPanel::AddressListPanel(QWidget* window, store::Database& db)
    : QObject(window),
      addressList(controls::child<controls::Grid>(window, QStringLiteral("addressList"))),
      filterBox(controls::child<QComboBox>(window, QStringLiteral("filterBox"))),
      searchBox(controls::child<QLineEdit>(window, QStringLiteral("searchBox"))),
      searchButton(controls::child<QPushButton>(window, QStringLiteral("searchButton"))),
      countLabel(controls::child<QLabel>(window, QStringLiteral("countLabel"))),
      db_(db) {
    addressList->setSelectByRow(true);
    connect(searchButton, &QPushButton::clicked, this, controls::guarded(this, &AddressListPanel::search));
    // Enter in the search box searches, as the button does.
    connect(searchBox, &QLineEdit::returnPressed, this, controls::guarded(this, &AddressListPanel::search));
}

void AddressListPanel::format() {
    addressList->setTextMatrix(0, 0, QStringLiteral("名前"));
    addressList->setTextMatrix(0, 1, QStringLiteral("メールアドレス"));
    addressList->setTextMatrix(0, 2, QStringLiteral("ID"));
    addressList->setRow(1);
}

void AddressListPanel::refreshList() {
    controls::Grid* grid = addressList;
    grid->clear();
    format();
    // The rows are gathered first, so the grid is sized once and then filled.
    struct Cells {
        QString name, address, id;
    };
    std::vector<Cells> rows;
    forEachListRow(db_, filterBox->currentText(), searchBox->text(), [&](const store::Cursor& c) {
        rows.push_back({c.text(1), c.text(2), c.text(0)});
    });
    if (rows.empty()) {
        grid->setRows(2);
        countLabel->setText(QStringLiteral("0件"));
        return;
    }
    const int n = static_cast<int>(rows.size());
    grid->setRows(n + 1);
    countLabel->setText(QString::number(n) + QStringLiteral("件"));
    const controls::HiddenWhile hidden(grid);
    for (int r = 1; r <= n; ++r) {
        Cells& row = rows[static_cast<size_t>(r - 1)];
        grid->setTextMatrix(r, 0, std::move(row.name));
        grid->setTextMatrix(r, 1, std::move(row.address));
        grid->setTextMatrix(r, 2, std::move(row.id));
    }
    grid->setCol(0);
    markRow(1);
}

void AddressListPanel::markRow(int& i) {
    if (i >= addressList->rows()) i = addressList->rows() - 1;
    addressList->setRow(i);
    addressList->setCol(0);
    addressList->setColSel(2);
}

void AddressListPanel::applyFilter() {
    if (searchJustRan_) {
        searchJustRan_ = false;
        return;
    }
    searchBox->clear();
    refreshList();
    markRow(1);
}

void AddressListPanel::filterByNode(const controls::Tree& tree, const QString& key) {
    filterBox->setEditText(filterTextOfNode(tree.text(key), tree::nodePath(tree, key)));
    applyFilter();
}

void AddressListPanel::followFolderEdits(const std::vector<tree::FolderChange>& log) {
    const QString filter = filterBox->currentText();
    int row = addressList->row();
    // The root, the ungrouped list and the duplicate view are no folders and stay as they are.
    if (!filter.isEmpty() && filter != kUngroupedFilter && filter != kDuplicateFilter) {
        const std::optional<QString> followed = tree::pathAfterEdits(filter, log);
        if (!followed) row = 1;  // the folder is gone and with it the rows the mark was on
        filterBox->setEditText(followed.value_or(QString()));
    }
    refreshList();
    markRow(row);
}

void AddressListPanel::search() {
    searchJustRan_ = true;
    refreshList();
    markRow(1);
}

}  // namespace mainwin
