#pragma once

#include "support/DriverProcess.h"

namespace testing_support {

/// Starts the main window on dir in a process of its own (the window driver, offscreen) and
/// returns what it printed up to "ready" or, when it stopped, all it printed.
inline QByteArray startWindow(DriverProcess& p, const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!p.start(QStringLiteral(PELLUND_WINDOW_DRIVER), {dir}, {}, env)) return "not started";
    // "quit" is a start-up that ended without a window; the process then ends by itself.
    if (p.waitForLineOf({"ready", "quit"}) != "ready") p.waitForEnd(std::chrono::seconds(10));
    return p.printed();
}

}  // namespace testing_support
