#pragma once

#include <QObject>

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
    QPushButton* addMarkedButton;
    QPushButton* addAllButton;
    QPushButton* removeMarkedButton;
    QPushButton* removeAllButton;
    QComboBox* delimiterBox;
    QCheckBox* addressOnlyBox;

  private:
    void moveListRows(int top, int bottom);

    QWidget* window_;
    store::Database& db_;
    AddressListPanel& list_;
};

}  // namespace mainwin
