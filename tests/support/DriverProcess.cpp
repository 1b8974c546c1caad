/*
 * Runs a child process and waits for its output lines or its end in two ways: by blocking on
 * QProcess or a process descriptor, or in a local event loop that also serves a caller's
 * descriptor. Both ways take lines from the same QProcess buffer and add them to printed_, so a
 * line passed over by one wait is gone for the next but still shows in printed(). start() comes
 * first, since it opens the descriptor that the timed wait and the signals use; without one they
 * fall back to QProcess and the process ID.
 */
#include "support/DriverProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <optional>

namespace testing_support {
namespace {

// glibc 2.36 declares these without C linkage for C++, so they are called by their numbers.
int openPidfd(qint64 pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}
void sendSignal(int pidfd, int sig) {
    ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0);
}

// Waits on a process descriptor, which becomes readable when its process ends; a signal that
// interrupts the wait resumes it for the time left.
bool endedWithin(int pidfd, std::chrono::microseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        // Clamped because ppoll rejects a negative time; at zero it still checks once. 2.5 s left
        // is split into 2 s and 500000000 ns.
        const auto left = std::max(std::chrono::nanoseconds(0), end - Clock::now());
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        pollfd fd{pidfd, POLLIN, 0};
        const int ready = ppoll(&fd, 1, &wait, nullptr);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return false;
    }
}

}  // namespace

DriverProcess::~DriverProcess() {
    // Has to come before the close, as kill() signals through the descriptor.
    kill();
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool DriverProcess::start(const QString& program, const QStringList& args, const QByteArray& input,
                          const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.start(program, args);
    if (!process_.waitForStarted(10000)) return false;
    // Opened before anything has waited on the process, so it is this one; the descriptor stays
    // with it even once its ID is free for another.
    pidfd_ = openPidfd(process_.processId());
    if (!input.isEmpty()) process_.write(input);
    // Gives the driver end of file on stdin once the pending input is written; a driver that reads
    // to the end would otherwise hang.
    process_.closeWriteChannel();
    return true;
}

QByteArray DriverProcess::nextLine(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine()) {
        // A last piece without a newline is not returned as a line; it stays in the buffer for
        // printed().
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return {};
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    const QByteArray line = process_.readLine();
    printed_ += line;
    return line;
}

bool DriverProcess::waitForLine(const QByteArray& line, int timeoutMs) {
    return !waitForLineOf({line}, timeoutMs).isEmpty();
}

QByteArray DriverProcess::waitForLineOf(const QByteArrayList& lines, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QByteArray next = nextLine(static_cast<int>(deadline.remainingTime())).trimmed();
        // A blank line also trims to nothing, so an empty result alone does not mean the end: the
        // process must have ended or the time run out, with no full line left.
        if (next.isEmpty() && !process_.canReadLine() &&
            (process_.state() == QProcess::NotRunning || deadline.hasExpired()))
            return {};
        if (lines.contains(next)) return next;
    }
}

// Stops at the first match and leaves later lines buffered for the next wait.
QByteArray DriverProcess::takeLineOf(const QByteArrayList& lines) {
    while (process_.canReadLine()) {
        const QByteArray line = process_.readLine();
        printed_ += line;
        if (lines.contains(line.trimmed())) return line.trimmed();
    }
    return {};
}

// One event loop serves the driver's output, its end, the deadline and the other descriptor;
// done is asked again after each piece of output and at the end.
bool DriverProcess::serveUntil(const std::function<bool()>& done, QDeadlineTimer deadline, const Watch& watch) {
    // Lines already buffered raise no new signal, so they are looked at before the loop starts.
    if (done()) return true;
    if (process_.state() == QProcess::NotRunning) return false;
    QEventLoop loop;
    bool reached = false;
    const auto check = [&] {
        if (!reached && done()) {
            reached = true;
            loop.quit();
        }
    };
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &loop, check);
    // The last output may hold the line, so it is checked once more before the loop quits.
    QObject::connect(&process_, &QProcess::finished, &loop, [&] {
        check();
        loop.quit();
    });
    std::optional<QSocketNotifier> notifier;
    if (watch.fd >= 0) {
        notifier.emplace(watch.fd, QSocketNotifier::Read);
        // The notifier fires again while data is left, so onReadable has to drain the descriptor.
        QObject::connect(&*notifier, &QSocketNotifier::activated, &loop, [&] { watch.onReadable(); });
    }
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max<qint64>(0, deadline.remainingTime()));
    loop.exec();
    return reached;
}

QByteArray DriverProcess::waitForLineOf(const QByteArrayList& lines, QDeadlineTimer deadline, const Watch& watch) {
    QByteArray found;
    serveUntil([&] { return !(found = takeLineOf(lines)).isEmpty(); }, deadline, watch);
    return found;
}

bool DriverProcess::waitForEnd(QDeadlineTimer deadline, const Watch& watch) {
    // The condition is never met, so only the end of the process or the deadline stops the loop.
    serveUntil([] { return false; }, deadline, watch);
    return process_.state() == QProcess::NotRunning;
}

bool DriverProcess::waitForEnd(std::chrono::microseconds timeout) {
    if (process_.state() == QProcess::NotRunning) return true;
    // Without a descriptor the time is rounded up to whole milliseconds: 1500 µs becomes 2 ms, and
    // 1 µs does not become 0.
    if (pidfd_ >= 0 ? !endedWithin(pidfd_, timeout)
                    : !process_.waitForFinished(static_cast<int>((timeout.count() + 999) / 1000)))
        return false;
    process_.waitForFinished(10000);  // collects the exit status
    return true;
}

bool DriverProcess::kill() {
    if (process_.state() == QProcess::NotRunning) return false;
    if (pidfd_ >= 0)
        sendSignal(pidfd_, SIGKILL);
    else
        process_.kill();
    process_.waitForFinished(10000);
    // The process may have exited before the signal reached it; a normal exit status then gives
    // false.
    return process_.exitStatus() == QProcess::CrashExit;
}

void DriverProcess::signal(int sig) {
    if (process_.state() == QProcess::NotRunning) return;
    if (pidfd_ >= 0)
        sendSignal(pidfd_, sig);
    else
        ::kill(static_cast<pid_t>(process_.processId()), sig);
}

bool DriverProcess::signalAndWait(int sig, int timeoutMs) {
    if (process_.state() == QProcess::NotRunning) return true;
    signal(sig);
    return process_.waitForFinished(timeoutMs);
}

bool DriverProcess::endedWell() const {
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
}

// Empties the buffer that the line waits read, so a later wait cannot find a line first taken
// here.
QByteArray DriverProcess::printed() {
    printed_ += process_.readAllStandardOutput();
    return printed_;
}

QByteArray DriverProcess::output() {
    // Errors are kept apart and put after all of stdout, not in the order they were printed.
    errors_ += process_.readAllStandardError();
    return printed() + errors_;
}

}  // namespace testing_support
