#include "controls/ChildWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "controls/Layout.h"

namespace controls {

Position positionOf(const QWidget* window) {
    return {leftTwips(window), topTwips(window)};
}

ChildWindow::ChildWindow(QWidget* opener) : QWidget(opener, Qt::Window), opener_(opener) {
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildWindow::open(Position pos) {
    moveTwips(this, pos.left, pos.top);
    show();
    QPointer<QWidget> firstFocus = focusWidget();
    if (opener_) opener_->setEnabled(false);
    // Disabling a window disables the windows it owns, this one among them; a window (unlike a
    // control) can be enabled again on its own, and its control that had the focus takes it back.
    setEnabled(true);
    if (firstFocus) firstFocus->setFocus(Qt::ActiveWindowFocusReason);
}

void ChildWindow::unload() {
    if (opener_) opener_->setEnabled(true);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    // The window manager still offers the close box of a disabled window; while a window opened
    // from this one is up, closing this one would pull the ground from under it.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (!unloaded_) {
        unloaded_ = true;
        unload();
    }
    event->accept();
}

void ChildWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace controls
