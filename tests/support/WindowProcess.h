#pragma once

#include <signal.h>

#include <QProcess>

namespace testing_support {

/// Starts the main window on dir in a process of its own (the window driver, offscreen) and
/// returns what it printed up to "ready" or, when it stopped, all it printed.
inline QByteArray startWindow(QProcess& p, const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PELLUND_WINDOW_DRIVER), {dir});
    if (!p.waitForStarted()) return "not started";
    QByteArray out;
    while (!out.contains("ready\n") && !out.contains("quit\n") && p.state() == QProcess::Running) {
        p.waitForReadyRead(10000);
        out += p.readAllStandardOutput();
    }
    if (!out.contains("ready\n")) {
        p.waitForFinished(10000);
        out += p.readAllStandardOutput();
    }
    return out;
}

/// Sends sig to the process and waits for it to end.
inline void signalAndWait(QProcess& p, int sig) {
    ::kill(static_cast<pid_t>(p.processId()), sig);
    p.waitForFinished(20000);
}

}  // namespace testing_support
