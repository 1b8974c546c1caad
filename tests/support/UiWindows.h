#pragma once

// Finding the windows a test has opened. Every window but the main one is a top-level window of
// its own (a child of its opener with Qt::Window), so the tests look for them among the
// application's top-level widgets by their objectName.

#include <QApplication>
#include <QWidget>

namespace testing_support {

/// The open (visible) top-level window with that objectName, or null. A closed window lingers
/// hidden until its deferred delete, so it is not taken for an open one.
template <class T = QWidget>
T* openWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QString::fromUtf8(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

/// Every top-level window with that objectName, open or closed and not yet deleted.
inline QWidgetList topLevelWindows(const char* name) {
    QWidgetList found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QString::fromUtf8(name)) found.append(w);
    return found;
}

/// Closing a window deletes it later; this lets that happen now, so only open windows are found.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testing_support
