#include "mainwin/TrashActions.h"

#include <QAction>
#include <QDateTime>
#include <QKeySequence>
#include <QMenu>

#include "book/Folders.h"
#include "book/Trash.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "undo/History.h"
#include "undo/TrashMoves.h"

namespace mainwin {
namespace {

// Without a step the entries say so, and 元に戻す stays the trash's restore alone.
const QString kUndoNothing = QStringLiteral("元に戻せる操作はありません");
const QString kRedoNothing = QStringLiteral("やり直せる操作はありません");
const QString kCutStep = QStringLiteral("この操作の後にアドレスが変更されたため、元に戻せません。");

}  // namespace

TrashActions::TrashActions(QWidget* window, store::Database& db, AddressListPanel& list, SelectionPanel& selection,
                           bool readOnly, std::function<void()> foldersChanged)
    : QObject(window),
      window_(window),
      db_(db),
      list_(list),
      selection_(selection),
      readOnly_(readOnly),
      foldersChanged_(std::move(foldersChanged)) {
    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("trashMenu"));
    const QKeySequence deleteKey(Qt::Key_Delete);
    const QKeySequence deleteForGoodKey(Qt::SHIFT | Qt::Key_Delete);
    const QKeySequence undoKey(Qt::CTRL | Qt::Key_Z);
    const QKeySequence redoKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    trashAction_ = addAction(QStringLiteral("削除"), deleteKey, &TrashActions::deleteMarked);
    restoreAction_ = addAction(QStringLiteral("元に戻す"), QKeySequence(), &TrashActions::restoreMarked);
    deleteForGoodAction_ =
        addAction(QStringLiteral("完全に削除"), deleteForGoodKey, &TrashActions::deleteMarkedForGood);
    emptyAction_ = addAction(QStringLiteral("ゴミ箱を空にする"), QKeySequence(), &TrashActions::emptyTrash);
    menu_->addSeparator();
    undoAction_ = addAction(kUndoNothing, undoKey, &TrashActions::undo);
    redoAction_ = addAction(kRedoNothing, redoKey, &TrashActions::redo);
    // The menu's entries show their keys, but the keys themselves are actions of their own, which
    // the menu neither hides nor turns off: each handler finds out itself whether it applies to the
    // view and to the data file. The list's keys work where the list has the focus, the undo keys
    // anywhere in the window but in a text box, which keeps Ctrl+Z for its own text.
    addKey(deleteKey, list_.addressList, Qt::WidgetShortcut, &TrashActions::deleteMarked);
    addKey(deleteForGoodKey, list_.addressList, Qt::WidgetShortcut, &TrashActions::deleteMarkedForGood);
    addKey(undoKey, window, Qt::WindowShortcut, &TrashActions::undo);
    addKey(redoKey, window, Qt::WindowShortcut, &TrashActions::redo);
    list_.addressList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_.addressList, &QWidget::customContextMenuRequested, this,
            controls::guarded(this, &TrashActions::showMenu));
    // The entries' texts are read when the menu opens, so building the window reads nothing.
    connect(menu_, &QMenu::aboutToShow, this, controls::guarded(this, &TrashActions::updateActions));
}

// An entry of the menu alone: its key is shown beside it and acts only while the menu is open.
QAction* TrashActions::addAction(const QString& text, const QKeySequence& key, void (TrashActions::*handler)()) {
    auto* action = new QAction(text, menu_);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, controls::guarded([this, handler] { (this->*handler)(); }));
    menu_->addAction(action);
    return action;
}

void TrashActions::addKey(const QKeySequence& key, QWidget* where, Qt::ShortcutContext context,
                          void (TrashActions::*handler)()) {
    auto* action = new QAction(where);
    action->setShortcut(key);
    action->setShortcutContext(context);
    connect(action, &QAction::triggered, this, controls::guarded([this, handler] { (this->*handler)(); }));
    where->addAction(action);
}

void TrashActions::updateActions() {
    const bool inTrash = list_.showsTrash();
    const bool writable = !readOnly_;
    trashAction_->setVisible(!inTrash);
    trashAction_->setEnabled(writable);
    restoreAction_->setVisible(inTrash);
    deleteForGoodAction_->setVisible(inTrash);
    emptyAction_->setVisible(inTrash);
    for (QAction* a : {restoreAction_, deleteForGoodAction_, emptyAction_}) a->setEnabled(writable && inTrash);
    const std::optional<undo::Step> u = writable ? undo::nextUndo(db_) : std::nullopt;
    undoAction_->setText(u ? undo::undoText(*u) : kUndoNothing);
    undoAction_->setEnabled(u.has_value());
    const std::optional<undo::Step> r = writable ? undo::nextRedo(db_) : std::nullopt;
    redoAction_->setText(r ? undo::redoText(*r) : kRedoNothing);
    redoAction_->setEnabled(r.has_value());
}

void TrashActions::showMenu(const QPoint& at) {
    menu_->popup(list_.addressList->viewport()->mapToGlobal(at));
}

void TrashActions::bringingBack(const std::function<void()>& change) {
    const QStringList folders = book::folderListPaths(db_);
    change();
    if (foldersChanged_ && book::folderListPaths(db_) != folders) foldersChanged_();
}

void TrashActions::refill(int row) {
    selection_.refreshSelection();
    list_.refreshList();
    list_.markRow(row);
}

// The editor's question for one address; for several, their count.
void TrashActions::deleteMarked() {
    if (readOnly_) return;
    if (list_.showsTrash()) {
        deleteMarkedForGood();
        return;
    }
    const std::vector<std::int64_t> ids = list_.markedIds();
    if (ids.empty()) return;
    const controls::Grid* grid = list_.addressList;
    const int top = std::max(grid->markedTop(), 0);
    const QString question =
        ids.size() == 1 ? grid->text(top, 0) + QStringLiteral(" <") + grid->text(top, 1) + QStringLiteral(">") +
                              QChar(10) + QStringLiteral("データを１件削除します。よろしいですか。")
                        : QStringLiteral("データを%1件削除します。よろしいですか。").arg(ids.size());
    if (!controls::msgYesNo(window_, question)) return;
    undo::moveToTrash(db_, ids, QDateTime::currentDateTimeUtc());
    refill(top);
}

void TrashActions::restoreMarked() {
    if (readOnly_ || !list_.showsTrash()) return;
    const std::vector<std::int64_t> ids = list_.markedIds();
    bringingBack([&] { undo::restoreFromTrash(db_, ids); });
    refill(std::max(list_.addressList->markedTop(), 0));
}

void TrashActions::deleteMarkedForGood() {
    if (readOnly_ || !list_.showsTrash()) return;
    const std::vector<std::int64_t> ids = list_.markedIds();
    if (ids.empty()) return;
    if (!controls::msgYesNo(
            window_,
            QStringLiteral("ゴミ箱のデータを%1件完全に削除します。元に戻せません。よろしいですか。").arg(ids.size())))
        return;
    const int top = std::max(list_.addressList->markedTop(), 0);
    undo::deleteForGood(db_, ids);
    refill(top);
}

void TrashActions::emptyTrash() {
    if (readOnly_) return;
    const std::int64_t count = book::trashCount(db_);
    if (count == 0) return;
    if (!controls::msgYesNo(window_,
                            QStringLiteral("ゴミ箱を空にします（%1件）。元に戻せません。よろしいですか。").arg(count)))
        return;
    undo::emptyTrash(db_);
    refill(0);
}

// An import taken back sends its addresses to the trash: a question first, with their count.
void TrashActions::undo() {
    if (readOnly_) return;
    const std::optional<undo::Step> next = undo::nextUndo(db_);
    if (next && next->kind == undo::kImportStep &&
        !controls::msgYesNo(
            window_,
            QStringLiteral("インポートした%1件のアドレスをゴミ箱へ移します。よろしいですか。").arg(next->count)))
        return;
    const int row = list_.markedRow();
    undo::Outcome outcome = undo::Outcome::Nothing;
    bringingBack([&] { outcome = undo::undoLast(db_, QDateTime::currentDateTimeUtc()); });
    if (outcome == undo::Outcome::Cut) controls::msgOk(window_, kCutStep);
    refill(row);
}

void TrashActions::redo() {
    if (readOnly_) return;
    const int row = list_.markedRow();
    undo::Outcome outcome = undo::Outcome::Nothing;
    bringingBack([&] { outcome = undo::redoNext(db_, QDateTime::currentDateTimeUtc()); });
    if (outcome == undo::Outcome::Cut) controls::msgOk(window_, kCutStep);
    refill(row);
}

}  // namespace mainwin
