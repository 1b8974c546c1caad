// Where the main window opens: at its saved position, moved onto the nearest screen when that
// position would put it out of sight.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "app/MainWindow.h"
#include "book/Settings.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "session/StoredSettings.h"

namespace app {
namespace {

QRectF inTwips(const QRect& r) {
    return {controls::pixelsToTwips(r.x()), controls::pixelsToTwips(r.y()), controls::pixelsToTwips(r.width()),
            controls::pixelsToTwips(r.height())};
}

// The free part (without panels) of the screen nearest to a saved position, in twips; nothing when
// the platform reports no screen.
std::optional<QRectF> nearestScreenArea(QPointF saved) {
    std::optional<QRectF> nearest;
    double nearestDistance = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRectF area = inTwips(s->availableGeometry());
        const double dx = std::max({area.left() - saved.x(), 0.0, saved.x() - area.right()});
        const double dy = std::max({area.top() - saved.y(), 0.0, saved.y() - area.bottom()});
        if (!nearest || dx * dx + dy * dy < nearestDistance) {
            nearest = area;
            nearestDistance = dx * dx + dy * dy;
        }
    }
    return nearest;
}

}  // namespace

void MainWindow::restorePosition() {
    std::optional<double> left = book::readLeft(db());
    std::optional<double> top = book::readTop(db());
    if (!left) book::repairLeft(db(), session::kDefaultWindowPosition);
    if (!top) book::repairTop(db(), session::kDefaultWindowPosition);
    placedAt_ = {left.value_or(session::kDefaultWindowPosition), top.value_or(session::kDefaultWindowPosition)};
    keepOnScreen(this, placedAt_);
}

// A position saved on a screen that has gone, or a damaged one, would put the window out of sight:
// it is moved onto the nearest screen, whole. The same holds for the password prompt that opens at
// the saved position.
void MainWindow::keepOnScreen(QWidget* window, QPointF at) {
    // The saved position is the frame's. A window moved before its platform window exists is placed
    // by its frame; one moved after that (framedGeometry makes it) is placed by its client, which
    // would stand it lower by nothing and higher by its title bar at each start.
    if (!window->windowHandle()) controls::moveTwips(window, at.x(), at.y());
    QPointF to = at;
    if (const std::optional<QRectF> area = nearestScreenArea(at))
        to = session::placeOnArea(at, inTwips(framedGeometry(window)).size(), *area);
    const QPoint frameAt(controls::twips(to.x()), controls::twips(to.y()));
    // A window is moved only when it must be: moving it to where it stands can shift it by its
    // frame on some platforms.
    if (frameAt == window->pos()) return;
    controls::moveTwips(window, to.x(), to.y());
}

// The window with its frame. Before the first show the platform may know the frame's edges
// already; when it does not, they are taken into account once the window shows.
QRect MainWindow::framedGeometry(QWidget* window) {
    if (window->isVisible()) return window->frameGeometry();
    if (!window->windowHandle()) window->winId();  // makes the platform window, as a show would
    QWindow* handle = window->windowHandle();
    return window->geometry().marginsAdded(handle ? handle->frameMargins() : QMargins());
}

}  // namespace app
