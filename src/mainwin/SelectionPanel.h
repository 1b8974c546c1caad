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
    SelectionPanel(QWidget* form, store::Database& db, AddressListPanel& list);

    /// Rebuilds the selection grid from the selection table and makes its last row current.
    void refreshSelection();
    /// Makes row the current, marked row of the selection grid, clamped to the last row.
    void markSelectionRow(int row);

    /// "クリップボードへコピー".
    void command5Click();
    /// "＞": the marked list rows.
    void command6Click();
    /// "＞＞": every listed row.
    void command7Click();
    /// "＜": every entry of the addresses of the marked selection rows.
    void command8Click();
    /// "＜＜": the whole selection.
    void command9Click();

    controls::Grid* MSFlexGrid2;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QPushButton* Command8;
    QPushButton* Command9;
    QComboBox* Combo2;
    QCheckBox* Check1;

private:
    void moveListRows(int top, int bottom);

    QWidget* form_;
    store::Database& db_;
    AddressListPanel& list_;
};

}  // namespace mainwin
