#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace addrindex {
class AddressIndex;
}
namespace controls {
class Grid;
class Tree;
}  // namespace controls
namespace store {
class Database;
}
namespace tree {
struct FolderChange;
}

namespace mainwin {

/// The main window's address list with its filter box, search box, count label and the flag that a
/// search just ran. It takes its controls from the window by name. The rows come from the address
/// index, which reads what was written to the file before each refill.
class AddressListPanel : public QObject {
    Q_OBJECT
  public:
    AddressListPanel(QWidget* window, store::Database& db, addrindex::AddressIndex& index);

    /// Refills the list and the count label from the filter and search boxes.
    void refreshList();
    /// Writes the header row and makes row 1 current.
    void format();
    /// Selects data row i across the three columns; i is clamped to the last row.
    void markRow(int& i);
    void markRow(int&& i) { markRow(i); }
    /// The filter box's click handler: clears the search and refills, unless a search just ran.
    void applyFilter();
    /// After the folder edits of the log were carried into the folder sets: a folder in the filter
    /// box that was renamed or moved is replaced by its new path, one that was deleted by the root
    /// (the empty filter), and the list is refilled, since the sets it was filled from changed.
    void followFolderEdits(const std::vector<tree::FolderChange>& log);
    /// "検索".
    void search();
    /// A click on a node of the main window's tree: the node becomes the filter text.
    void filterByNode(const controls::Tree& tree, const QString& key);
    /// True from a search until the next click of the filter box, which then keeps the search.
    bool searchJustRan() const { return searchJustRan_; }
    const addrindex::AddressIndex& index() const { return index_; }

    controls::Grid* addressList;
    QComboBox* filterBox;
    QLineEdit* searchBox;
    QPushButton* searchButton;
    QLabel* countLabel;

  private:
    std::vector<std::uint32_t> listedRows();

    store::Database& db_;
    addrindex::AddressIndex& index_;
    bool searchJustRan_ = false;
};

}  // namespace mainwin
