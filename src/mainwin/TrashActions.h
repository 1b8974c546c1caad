#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace store {
class Database;
}

namespace mainwin {

class AddressListPanel;
class SelectionPanel;

/// The trash and the undo list in the main window: Delete on the marked rows of the list moves
/// them to ゴミ箱 (in ゴミ箱 it deletes them for good), the list's context menu restores them,
/// deletes them for good or empties the trash, and Ctrl+Z / Ctrl+Shift+Z take the last steps back
/// and do them again. The menu's undo and redo entries say what they take back.
class TrashActions : public QObject {
    Q_OBJECT
  public:
    /// foldersChanged rebuilds the folder tree; it is called when a step taken back or done again
    /// changed the folder list (a folder rewrite, or addresses back from the trash with folders
    /// that the list had lost meanwhile).
    TrashActions(QWidget* window, store::Database& db, AddressListPanel& list, SelectionPanel& selection, bool readOnly,
                 std::function<void()> foldersChanged = {});

    /// Delete: the marked rows go to the trash after the editor's question; in the trash view they
    /// are deleted for good.
    void deleteMarked();
    /// 元に戻す in the trash view: the marked trashed addresses come back.
    void restoreMarked();
    /// 完全に削除 in the trash view.
    void deleteMarkedForGood();
    /// 「ゴミ箱を空にする」.
    void emptyTrash();
    /// Ctrl+Z and Ctrl+Shift+Z.
    void undo();
    void redo();

    /// The entries as they stand now (their texts and whether they apply), for the menu and tests.
    void updateActions();
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    QMenu* menu() const { return menu_; }

  private:
    void showMenu(const QPoint& at);
    /// The lists after a change: the address list (marking row) and the selection.
    void refill(int row);
    /// Runs a change that may bring addresses back, then the tree when their folders came back too.
    void bringingBack(const std::function<void()>& change);
    QAction* addAction(const QString& text, const QKeySequence& key, void (TrashActions::*handler)());
    /// A key that runs handler where context says, whatever the menu shows.
    void addKey(const QKeySequence& key, QWidget* where, Qt::ShortcutContext context, void (TrashActions::*handler)());

    QWidget* window_;
    store::Database& db_;
    AddressListPanel& list_;
    SelectionPanel& selection_;
    bool readOnly_;
    std::function<void()> foldersChanged_;
    QMenu* menu_ = nullptr;
    QAction* trashAction_ = nullptr;
    QAction* restoreAction_ = nullptr;
    QAction* deleteForGoodAction_ = nullptr;
    QAction* emptyAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
};

}  // namespace mainwin
