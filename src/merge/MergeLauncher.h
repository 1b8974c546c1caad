#pragma once

#include <QObject>

class QAction;
class QPushButton;
class QWidget;

namespace mainwin {
class AddressListPanel;
class SelectionPanel;
class TrashActions;
}  // namespace mainwin
namespace store {
class Database;
}

namespace merge {

/// Opens the merge window from the duplicate view (重複チェック) on the marked rows: the button
/// "統合" beside the count while that view is shown, the entry "統合..." of the list's menu, and
/// Ctrl+G on the list. Nothing merges without the window.
class MergeLauncher : public QObject {
    Q_OBJECT
  public:
    MergeLauncher(QWidget* window, store::Database& db, mainwin::AddressListPanel& list,
                  mainwin::SelectionPanel& selection, mainwin::TrashActions& trash, bool readOnly);

    /// Opens the window on the marked rows; with fewer than two it says so and opens nothing.
    void openOnMarked();
    QPushButton* button() const { return button_; }
    QAction* action() const { return action_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followView();
    void placeButton();

    QWidget* window_;
    store::Database& db_;
    mainwin::AddressListPanel& list_;
    mainwin::SelectionPanel& selection_;
    bool readOnly_;
    QPushButton* button_ = nullptr;
    QAction* action_ = nullptr;
};

}  // namespace merge
