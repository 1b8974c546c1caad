#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace addrindex {
class AddressIndex;
}
namespace models {
class RowSource;
}  // namespace models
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

/// The controls of the address list, handed over by the window that built them.
struct AddressListControls {
    controls::Grid* addressList = nullptr;
    QComboBox* filterBox = nullptr;
    QLineEdit* searchBox = nullptr;
    QPushButton* searchButton = nullptr;
    QLabel* countLabel = nullptr;
    /// "メールアドレス一覧", or what is searched for while a search filters the list.
    QLabel* listCaption = nullptr;
};

/// The main window's address list with its filter box, search box, count label and the flag that a
/// search just ran. The rows come from the address index, which reads what was written to the file
/// before each refill; a row's ID is the model's models::IdRole. The search box searches a moment
/// after the last key (Enter at once), Escape in it clears the search, ↓ goes on into the list.
class AddressListPanel : public QObject, public AddressListControls {
    Q_OBJECT
  public:
    AddressListPanel(QWidget* window, const AddressListControls& controls, store::Database& db,
                     addrindex::AddressIndex& index);

    /// Refills the list and the count label from the filter and search boxes, and marks its first row.
    void refreshList();
    /// Marks row i (from 0, the first below the header) across the columns, clamped to the last row.
    void markRow(int i);
    /// The row the marking started from: where a refill returns to.
    int markedRow() const;
    /// The ID of the address in row i; nullopt for the empty row of an empty list.
    std::optional<std::int64_t> idOfRow(int i) const;
    /// The IDs of the marked rows, top to bottom; rows that stand for no address are left out.
    std::vector<std::int64_t> markedIds() const;
    /// The filter box's click handler: clears the search and refills, unless a search just ran.
    void applyFilter();
    /// The list after the editor registered an address: one refill. Unless a search just ran, the
    /// search is cleared and the first row marked; after a search, returnRow (the edited address's
    /// row) is marked again. With folder edits (already carried into the folder sets), a folder in
    /// the filter box that was renamed or moved is replaced by its new path, one that was deleted
    /// by the root (the empty filter), and then the first row is marked.
    void followRegister(std::optional<int> returnRow, const std::vector<tree::FolderChange>& log);
    /// Whether the filter box names the trash, whose rows are trashed addresses.
    bool showsTrash() const;
    /// "検索", Enter in the search box, and the pause after typing in it.
    void search();
    /// Runs the search typed but not yet run (its pause still going), so that a key pressed right
    /// after typing works on the rows the typing asked for.
    void settleSearch();
    /// A click on a node of the main window's tree: the search is cleared and the node's folder shown.
    void filterByNode(const controls::Tree& tree, const QString& key);
    /// The pause after the last key typed in the search box before it searches.
    static constexpr int kTypingPauseMs = 150;
    QTimer* typingPause = nullptr;
    /// True from a search until the next click of the filter box, which then keeps the search.
    bool searchJustRan() const { return searchJustRan_; }
    const addrindex::AddressIndex& index() const { return index_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<std::uint32_t> listedRows();
    std::shared_ptr<const models::RowSource> trashRows();
    void showCaption();
    /// Escape clears a search; with no search it goes on to the window.
    bool clearSearch();
    /// Replaces the folder of the filter box by where the edits took it; false when it is gone.
    bool followFilter(const std::vector<tree::FolderChange>& log);

    store::Database& db_;
    addrindex::AddressIndex& index_;
    bool searchJustRan_ = false;
};

}  // namespace mainwin
