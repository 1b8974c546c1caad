#include "app/SessionEnd.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "app/MainWindow.h"
#include "controls/Progress.h"

namespace app {
namespace {

// The handler may only do what is safe in a signal handler, so it writes one byte to a socket
// that the event loop watches; the shut-down itself runs on the user-interface thread.
int signalSocket[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;

extern "C" void onSignal(int sig) {
    if (signalled) {
        // Asked twice: the shut-down is stuck or too slow, so the signal does what it does by default.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    signalled = 1;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(signalSocket[0], &byte, 1);
}

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&set, sig);
    return set;
}

}  // namespace

void holdEndSignals() {
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void releaseEndSignals() {
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void saveAtSessionEnd(MainWindow& window) {
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager&) {
        // Inside long work the save would join its transaction: the work is stopped instead, and
        // the save follows at the quit.
        if (controls::Progress::anyRunning()) {
            controls::Progress::stopAll();
            return;
        }
        window.saveForSessionEnd();
    });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &window, [&window] { window.saveForSessionEnd(); });
}

void endSessionOnSignals(MainWindow& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0) {
        qWarning("pellund: no socket for the signals; SIGTERM will end the program without its shut-down");
        releaseEndSignals();
        return;
    }
    auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalSocket[1], &byte, 1);
        notifier->setEnabled(false);
        // Work under way (a long import) is stopped and put back first; the shut-down follows once
        // it has unwound, so its writes never land inside that work's transaction.
        if (controls::Progress::anyRunning()) {
            controls::Progress::stopAll();
            QTimer::singleShot(0, &window, [&window] { window.endSession(); });
            return;
        }
        window.endSession();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
    releaseEndSignals();
}

}  // namespace app
