#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <functional>

namespace testing_support {

/// One of the test drivers (a program's work in a process of its own) to be killed at a chosen
/// moment. Every wait is for an event: a line the driver prints, or the end of the process; none
/// polls. A driver still running when this goes is killed.
class DriverProcess {
  public:
    /// Another descriptor to serve while waiting, such as an inotify queue that must not fill
    /// while the driver runs: each time fd can be read, onReadable is called.
    struct Watch {
        int fd = -1;
        std::function<void()> onReadable;
    };

    DriverProcess() = default;
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    /// Starts program with args, writes input to its stdin and closes it. Returns whether it started.
    bool start(const QString& program, const QStringList& args, const QByteArray& input = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    /// Waits until the driver prints the line `line` or ends, at most timeoutMs. Returns whether the
    /// line came. The lines before it are read and passed over.
    bool waitForLine(const QByteArray& line, int timeoutMs = 60000);
    /// The same for the first of several lines; returns the one that came, or nothing.
    QByteArray waitForLineOf(const QByteArrayList& lines, int timeoutMs = 60000);
    /// The same, until deadline, serving watch meanwhile. It waits in an event loop, so the thread
    /// needs a QCoreApplication; the moment the line came is the moment this returns.
    QByteArray waitForLineOf(const QByteArrayList& lines, QDeadlineTimer deadline, const Watch& watch);
    /// Waits at most `timeout` for the process to end, to the microsecond. Returns whether it ended.
    bool waitForEnd(std::chrono::microseconds timeout);
    /// Waits until deadline for the process to end, serving watch meanwhile, in an event loop.
    bool waitForEnd(QDeadlineTimer deadline, const Watch& watch);
    /// Kills the process without warning (SIGKILL) and waits for its end. Returns whether it was
    /// still running, so that the kill cut its work short.
    bool kill();
    /// Sends sig and returns at once.
    void signal(int sig);
    /// Sends sig and waits (at most timeoutMs) for the end.
    bool signalAndWait(int sig, int timeoutMs = 20000);
    /// Whether the process ended by itself with exit code 0.
    bool endedWell() const;
    /// All it printed on stdout so far.
    QByteArray printed();
    /// All it printed on stdout and stderr so far, for the failure messages.
    QByteArray output();
    QProcess& process() { return process_; }

  private:
    QByteArray nextLine(int timeoutMs);
    QByteArray takeLineOf(const QByteArrayList& lines);
    bool serveUntil(const std::function<bool()>& done, QDeadlineTimer deadline, const Watch& watch);

    QProcess process_;
    int pidfd_ = -1;  // refers to this very process even after its ID is reused
    QByteArray printed_;
    QByteArray errors_;
};

}  // namespace testing_support
