#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

namespace controls {
class Grid;
}
namespace recipients {
enum class RecipientField;
}
namespace store {
class Database;
}

namespace mainwin {

class AddressListPanel;

/// The controls of the selection, handed over by the window that built them.
struct SelectionControls {
    controls::Grid* selectionList = nullptr;
    QPushButton* copyButton = nullptr;
    /// Offers the three choices of mailToAction, mailCcAction and mailBccAction.
    QPushButton* mailButton = nullptr;
    QPushButton* addMarkedButton = nullptr;
    QPushButton* addAllButton = nullptr;
    QPushButton* removeMarkedButton = nullptr;
    QPushButton* removeAllButton = nullptr;
    QComboBox* delimiterBox = nullptr;
    QCheckBox* addressOnlyBox = nullptr;
};

/// The selection grid with its move buttons, the delimiter box, the address-only box and the copy
/// button. A selection row's ID (the address's) is the model's models::IdRole.
class SelectionPanel : public QObject, public SelectionControls {
    Q_OBJECT
  public:
    SelectionPanel(QWidget* window, const SelectionControls& controls, store::Database& db, AddressListPanel& list);

    /// Rebuilds the selection grid from the selection table and makes its last row current.
    void refreshSelection();
    /// Makes row the current, marked row of the selection grid, clamped to the last row.
    void markSelectionRow(int row);

    /// "クリップボードへコピー".
    void copyToClipboard();
    /// "メール作成": opens the desktop's mail program on a new mail with the selection as the
    /// recipients of field. A selection too long for a URL is offered to the clipboard instead.
    void writeMail(recipients::RecipientField field);
    /// "＞": the marked list rows.
    void addMarked();
    /// "＞＞": every listed row.
    void addAll();
    /// "＜": every entry of the addresses of the marked selection rows.
    void removeMarked();
    /// "＜＜": the whole selection.
    void removeAll();

    QAction* mailToAction = nullptr;
    QAction* mailCcAction = nullptr;
    QAction* mailBccAction = nullptr;

  protected:
    /// A selection row's tooltip is its address, so two entries of one name can be told apart.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMailMenu();
    void moveListRows(int top, int bottom);
    /// Marks the rows again after a move: the list's row and the selection's (nullopt: its last).
    void followMoveMarking(int listRow, std::optional<int> selectionRow);
    /// Runs refill, which reads both lists again after a move was written; a failure is told as
    /// such (the move itself is saved).
    void followMove(const std::function<void()>& refill);

    QWidget* window_;
    store::Database& db_;
    AddressListPanel& list_;
    QStringList addresses_;       // of the selection rows, in their order
    QObject* tipArea_ = nullptr;  // the selection grid's viewport, whose tooltips show the addresses
};

}  // namespace mainwin
