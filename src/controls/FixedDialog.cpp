#include "controls/FixedDialog.h"

#include <QWidget>
#include <QWindow>

namespace controls {

void makeFixedDialog(QWidget* window, QWidget* opener) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    if (!opener) return;
    window->winId();  // makes the native window, so it can be tied to the opener's
    if (QWindow* own = window->windowHandle(); own && opener->window()->windowHandle())
        own->setTransientParent(opener->window()->windowHandle());
}

}  // namespace controls
