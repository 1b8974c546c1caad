/*
 * Ties the merge window to the duplicate view of the address list. The constructor makes a button
 * and a menu entry, and followView shows or hides both by comparing the filter box's text with the
 * duplicate filter. It runs again when that text changes, when the list's menu is about to open
 * and when the window is resized or shown. Button, entry and shortcut all end in openOnMarked,
 * which reads the marked rows as candidates and hands them to a new MergeWindow.
 */
#include "merge/MergeLauncher.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "controls/ChildWindow.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/TrashActions.h"
#include "merge/MergeWindow.h"
#include "recipients/AddressQueries.h"
#include "undo/Merge.h"

namespace merge {
namespace {

const QString kTooFew = QStringLiteral("統合するアドレスを重複チェックで２件以上選んでください。");

}  // namespace

MergeLauncher::MergeLauncher(QWidget* window, store::Database& db, mainwin::AddressListPanel& list,
                             mainwin::SelectionPanel& selection, mainwin::TrashActions& trash, bool readOnly)
    : QObject(window), window_(window), db_(db), list_(list), selection_(selection), readOnly_(readOnly) {
    button_ = new QPushButton(QStringLiteral("統合"), window);
    button_->setObjectName(QStringLiteral("mergeButton"));
    button_->setAccessibleName(QStringLiteral("重複を統合"));
    button_->setToolTip(QStringLiteral("重複チェックで選んだアドレスを１件に統合します（Ctrl+G）"));
    button_->setEnabled(!readOnly);
    button_->hide();
    connect(button_, &QPushButton::clicked, this, controls::guarded(this, &MergeLauncher::openOnMarked));

    action_ = new QAction(QStringLiteral("統合..."), trash.menu());
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // A widget shortcut fires only while a widget holding the action has the focus, so the action
    // must also be added to the list itself, not just to the menu.
    action_->setShortcutContext(Qt::WidgetShortcut);
    list_.addressList->addAction(action_);
    // For an empty menu value(0) is null, and insertAction then appends.
    trash.menu()->insertAction(trash.menu()->actions().value(0), action_);
    connect(action_, &QAction::triggered, this, controls::guarded(this, &MergeLauncher::openOnMarked));
    connect(trash.menu(), &QMenu::aboutToShow, this, &MergeLauncher::followView);

    connect(list_.filterBox, &QComboBox::editTextChanged, this, &MergeLauncher::followView);
    window->installEventFilter(this);
    followView();
}

// The button stands left of the count label, where the list's caption leaves room.
void MergeLauncher::placeButton() {
    // With a label at left 300 and a width of 56 the button spans 264 to 320, so it covers the
    // label's first 20 pixels; followView raises it to keep it on top.
    const QRect count = list_.countLabel->geometry();
    const QSize size(qMax(button_->sizeHint().width(), 56), count.height() + 6);
    button_->setGeometry(count.left() - size.width() + 20, count.top() - 3, size.width(), size.height());
}

void MergeLauncher::followView() {
    const bool duplicates = list_.filterBox->currentText() == recipients::kDuplicateFilter;
    button_->setVisible(duplicates);
    action_->setVisible(duplicates);
    // Disabling the action also keeps Ctrl+G from firing outside the duplicate view.
    action_->setEnabled(duplicates && !readOnly_);
    if (duplicates) {
        placeButton();
        button_->raise();
    }
}

bool MergeLauncher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) followView();
    return QObject::eventFilter(watched, event);
}

void MergeLauncher::openOnMarked() {
    // The view is checked again here because this method is public and can be called without the
    // button or the entry.
    if (readOnly_ || list_.filterBox->currentText() != recipients::kDuplicateFilter) return;
    std::vector<undo::MergeCandidate> candidates = undo::readCandidates(db_, list_.markedIds());
    if (candidates.size() < 2) {
        controls::msgOk(window_, kTooFew);
        return;
    }
    auto* window = new MergeWindow(window_, db_, list_, selection_, std::move(candidates));
    window->open(controls::positionOf(window_));
}

}  // namespace merge
