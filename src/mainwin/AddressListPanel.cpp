#include "mainwin/AddressListPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "book/Selection.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/Tree.h"
#include "index/AddressIndex.h"
#include "mainwin/AddressQueries.h"
#include "store/Database.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"

namespace mainwin {

namespace {

// The list's three columns read from the index; the view holds the entry numbers of one refill.
class ListedRows : public controls::GridRowSource {
  public:
    ListedRows(const addrindex::AddressIndex& index, std::vector<addrindex::EntryNo> rows)
        : index_(index), rows_(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QString text(int row, int col) const override {
        const addrindex::EntryNo e = rows_[static_cast<size_t>(row)];
        if (!index_.holds(e)) return {};
        switch (col) {
            case 0:
                return index_.name(e).toString();
            case 1:
                return index_.address(e).toString();
            default:
                return QString::number(index_.id(e));
        }
    }

  private:
    const addrindex::AddressIndex& index_;
    std::vector<addrindex::EntryNo> rows_;
};

}  // namespace

AddressListPanel::AddressListPanel(QWidget* window, store::Database& db, addrindex::AddressIndex& index)
    : QObject(window),
      addressList(controls::child<controls::Grid>(window, QStringLiteral("addressList"))),
      filterBox(controls::child<QComboBox>(window, QStringLiteral("filterBox"))),
      searchBox(controls::child<QLineEdit>(window, QStringLiteral("searchBox"))),
      searchButton(controls::child<QPushButton>(window, QStringLiteral("searchButton"))),
      countLabel(controls::child<QLabel>(window, QStringLiteral("countLabel"))),
      db_(db),
      index_(index) {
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

// The rule of the two boxes: the duplicate view first, then the search, then the filter.
std::vector<std::uint32_t> AddressListPanel::listedRows() {
    index_.catchUp();
    const QString filter = filterBox->currentText();
    const QString search = searchBox->text();
    if (filter == kDuplicateFilter) return index_.duplicates();
    const std::vector<std::int64_t> selected = book::selectedAddressIds(db_);
    if (!search.isEmpty()) return index_.matching(search, selected);
    if (filter.isEmpty()) return index_.all(selected);
    if (filter == kUngroupedFilter) return index_.ungrouped(selected);
    return index_.inFolder(filter, selected);
}

void AddressListPanel::refreshList() {
    controls::Grid* grid = addressList;
    std::vector<std::uint32_t> rows = listedRows();
    const int n = static_cast<int>(rows.size());
    if (n == 0) {
        grid->setRows(2);
        grid->clear();
        format();
        countLabel->setText(QStringLiteral("0件"));
        return;
    }
    // The grid reads the rows it draws from the index, so a refill costs the same at any length.
    grid->setRowSource(std::make_shared<ListedRows>(index_, std::move(rows)));
    format();
    countLabel->setText(QString::number(n) + QStringLiteral("件"));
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
