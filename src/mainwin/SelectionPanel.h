#pragma once

#include <QObject>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

namespace controls {
class Grid;
}
namespace store {
class Database;
}

namespace mainwin {

class AddressListPanel;
enum class RecipientField;

/// The selection grid with its move buttons, the delimiter box, the address-only box and the copy
/// button. It takes its controls from the window by name.
class SelectionPanel : public QObject {
    Q_OBJECT
  public:
    SelectionPanel(QWidget* window, store::Database& db, AddressListPanel& list);

    /// Rebuilds the selection grid from the selection table and makes its last row current.
    void refreshSelection();
    /// Makes row the current, marked row of the selection grid, clamped to the last row.
    void markSelectionRow(int row);

    /// "クリップボードへコピー".
    void copyToClipboard();
    /// "メール作成": opens the desktop's mail program on a new mail with the selection as the
    /// recipients of field. A selection too long for a URL is offered to the clipboard instead.
    void writeMail(RecipientField field);
    /// "＞": the marked list rows.
    void addMarked();
    /// "＞＞": every listed row.
    void addAll();
    /// "＜": every entry of the addresses of the marked selection rows.
    void removeMarked();
    /// "＜＜": the whole selection.
    void removeAll();

    controls::Grid* selectionList;
    QPushButton* copyButton;
    /// Offers the three choices of mailToAction, mailCcAction and mailBccAction.
    QPushButton* mailButton;
    QAction* mailToAction;
    QAction* mailCcAction;
    QAction* mailBccAction;
    QPushButton* addMarkedButton;
    QPushButton* addAllButton;
    QPushButton* removeMarkedButton;
    QPushButton* removeAllButton;
    QComboBox* delimiterBox;
    QCheckBox* addressOnlyBox;

  private:
    void buildMailMenu();
    void moveListRows(int top, int bottom);
    /// Runs refill, which reads both lists again after a move was written; a failure is told as
    /// such (the move itself is saved).
    void followMove(const std::function<void()>& refill);

    QWidget* window_;
    store::Database& db_;
    AddressListPanel& list_;
};

}  // namespace mainwin
