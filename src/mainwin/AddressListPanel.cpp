#include "mainwin/AddressListPanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "addrindex/AddressIndex.h"
#include "book/Selection.h"
#include "book/Trash.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Tree.h"
#include "recipients/AddressQueries.h"
#include "store/Database.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"

namespace mainwin {

namespace {

// A row's ID is its models::IdRole, no column, so a screen reader reads no hidden number.
constexpr controls::Grid::Column kColumns[] = {{"名前", 1500}, {"メールアドレス", 3500}};

// The list's two columns read from the index; the view holds the entry numbers of one refill.
class ListedRows : public models::RowSource {
  public:
    ListedRows(const addrindex::AddressIndex& index, std::vector<addrindex::EntryNo> rows)
        : index_(index), rows_(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return 2; }
    QStringList cells(int row) const override {
        const addrindex::EntryNo e = rows_[static_cast<size_t>(row)];
        if (!index_.holds(e)) return {};
        return {index_.name(e).toString(), index_.address(e).toString()};
    }
    QVariant id(int row) const override {
        const addrindex::EntryNo e = rows_[static_cast<size_t>(row)];
        return index_.holds(e) ? QVariant(static_cast<qlonglong>(index_.id(e))) : QVariant();
    }

  private:
    const addrindex::AddressIndex& index_;
    std::vector<addrindex::EntryNo> rows_;
};

}  // namespace

AddressListPanel::AddressListPanel(QWidget* window, const AddressListControls& controls, store::Database& db,
                                   addrindex::AddressIndex& index)
    : QObject(window), AddressListControls(controls), db_(db), index_(index) {
    addressList->setSelectByRow(true);
    addressList->setColumns(kColumns, true);
    addressList->rows().setKeepsOneRow(true);
    addressList->markRow(0);
    connect(searchButton, &QPushButton::clicked, this, controls::guarded(this, &AddressListPanel::search));
    // Enter in the search box searches, as the button does; typing searches once the keys pause,
    // as the index answers faster than the next key comes.
    connect(searchBox, &QLineEdit::returnPressed, this, controls::guarded(this, &AddressListPanel::search));
    searchBox->setClearButtonEnabled(true);
    typingPause = new QTimer(this);
    typingPause->setSingleShot(true);
    typingPause->setInterval(kTypingPauseMs);
    connect(searchBox, &QLineEdit::textEdited, typingPause, qOverload<>(&QTimer::start));
    connect(typingPause, &QTimer::timeout, this, controls::guarded(this, &AddressListPanel::search));
    searchBox->installEventFilter(this);
}

bool AddressListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != searchBox || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
    switch (key->key()) {
        case Qt::Key_Escape:
            return clearSearch();
        case Qt::Key_Down:
            controls::guarded(this, &AddressListPanel::settleSearch)();
            addressList->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return false;
    }
}

bool AddressListPanel::clearSearch() {
    typingPause->stop();
    if (searchBox->text().isEmpty()) return false;
    searchBox->clear();
    searchJustRan_ = false;
    controls::guarded(this, &AddressListPanel::refreshList)();
    return true;
}

// The rule of the two boxes: the duplicate view first, then the search, then the filter.
std::vector<std::uint32_t> AddressListPanel::listedRows() {
    index_.catchUp();
    const QString filter = filterBox->currentText();
    const QString search = searchBox->text();
    if (filter == recipients::kDuplicateFilter) return index_.duplicates();
    const std::vector<std::int64_t> selected = book::selectedAddressIds(db_);
    if (!search.isEmpty()) return index_.matching(search, selected);
    if (filter.isEmpty()) return index_.all(selected);
    if (filter == recipients::kUngroupedFilter) return index_.ungrouped(selected);
    return index_.inFolder(filter, selected);
}

void AddressListPanel::refreshList() {
    // The grid reads the rows it draws from the index, so a refill costs the same at any length.
    std::shared_ptr<const models::RowSource> rows =
        showsTrash() ? trashRows() : std::make_shared<ListedRows>(index_, listedRows());
    const int n = rows->rowCount();
    addressList->setRowSource(std::move(rows));
    countLabel->setText(QString::number(n) + QStringLiteral("件"));
    showCaption();
    markRow(0);
}

bool AddressListPanel::showsTrash() const {
    return filterBox->currentText() == recipients::kTrashFilter;
}

// The trash is no part of the index (its addresses are out of the address table); it is read
// whole, the newest first, and the search does not apply to it.
std::shared_ptr<const models::RowSource> AddressListPanel::trashRows() {
    std::vector<QStringList> cells;
    std::vector<QVariant> ids;
    for (const store::Row& row : book::trashedAddresses(db_)) {
        cells.push_back({row[1].toText(), row[2].toText()});
        ids.emplace_back(static_cast<qlonglong>(row[0].toInt()));
    }
    return std::make_shared<models::RowList>(std::move(cells), std::move(ids));
}

// The duplicate view and the trash ignore the search, so only the other views say that one is on.
void AddressListPanel::showCaption() {
    const QString search = searchBox->text();
    if (search.isEmpty() || filterBox->currentText() == recipients::kDuplicateFilter || showsTrash())
        listCaption->setText(QStringLiteral("メールアドレス一覧"));
    else
        listCaption->setText(QStringLiteral("検索中: ") + search);
}

void AddressListPanel::markRow(int i) {
    addressList->markRow(i);
}

int AddressListPanel::markedRow() const {
    return std::max(addressList->markStart(), 0);
}

std::vector<std::int64_t> AddressListPanel::markedIds() const {
    std::vector<std::int64_t> ids;
    for (int r = std::max(addressList->markedTop(), 0); r <= addressList->markedBottom(); ++r)
        if (const std::optional<std::int64_t> id = idOfRow(r)) ids.push_back(*id);
    return ids;
}

std::optional<std::int64_t> AddressListPanel::idOfRow(int i) const {
    const QVariant id = addressList->id(i);
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

void AddressListPanel::applyFilter() {
    if (searchJustRan_) {
        searchJustRan_ = false;
        return;
    }
    searchBox->clear();
    refreshList();
}

// A folder is clicked to see that folder: a search still on would filter it out of sight.
void AddressListPanel::filterByNode(const controls::Tree& tree, const QString& key) {
    filterBox->setEditText(recipients::filterTextOfNode(tree.text(key), tree::nodePath(tree.nodes(), key)));
    typingPause->stop();
    searchJustRan_ = false;
    searchBox->clear();
    refreshList();
}

// The root, the ungrouped list and the duplicate view are no folders and stay as they are.
bool AddressListPanel::followFilter(const std::vector<tree::FolderChange>& log) {
    const QString filter = filterBox->currentText();
    if (filter.isEmpty() || filter == recipients::kUngroupedFilter || filter == recipients::kDuplicateFilter ||
        filter == recipients::kTrashFilter)
        return true;
    const std::optional<QString> followed = tree::pathAfterEdits(filter, log);
    filterBox->setEditText(followed.value_or(QString()));
    return followed.has_value();
}

void AddressListPanel::followRegister(std::optional<int> returnRow, const std::vector<tree::FolderChange>& log) {
    const bool keepSearch = searchJustRan_;
    searchJustRan_ = false;
    int row = keepSearch ? returnRow.value_or(0) : 0;
    if (!keepSearch) searchBox->clear();
    // The folder is gone and with it the rows the mark was on.
    if (!log.empty() && !followFilter(log)) row = 0;
    refreshList();
    markRow(row);
}

void AddressListPanel::settleSearch() {
    if (typingPause->isActive()) search();
}

void AddressListPanel::search() {
    typingPause->stop();
    searchJustRan_ = !searchBox->text().isEmpty();
    refreshList();
}

}  // namespace mainwin
