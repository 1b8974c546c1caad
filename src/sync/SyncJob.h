#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <optional>

#include "sync/DavError.h"
#include "sync/SyncRun.h"

namespace store {
class Database;
}

namespace carddav {

/// The one loop of a sync's rounds, for the sync window, the start-up sync, the exit sync and
/// syncNow. The local reads and the one transaction of each round run here, on the caller's
/// thread, and the requests to the server in a worker thread, so a window keeps answering.
/// finished() tells how it ended; the addresses have been written by then. Deleting the job while a
/// round runs stops that round (its requests are cut, nothing local is written) and waits for the
/// worker.
class SyncJob : public QObject {
    Q_OBJECT
  public:
    /// timeoutMillis bounds each request; deadline, when given, the whole sync: a round cut by it
    /// writes nothing.
    SyncJob(store::Database& db, Account account, QObject* parent = nullptr, int timeoutMillis = 30000,
            QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    ~SyncJob() override;

    void start();
    bool running() const { return running_; }
    /// Waits for the rounds here, without an event loop, until the sync has ended (finished() has
    /// been emitted by then).
    void waitForEnd();
    const SyncOutcome& outcome() const { return outcome_; }

  Q_SIGNALS:
    /// Where the sync is, in words for the user.
    void progress(const QString& text);
    void finished(const carddav::SyncOutcome& outcome);

  private:
    void startRound();
    void roundDone();
    void finish(bool ok, const QString& message);

    store::Database& db_;
    Account account_;
    int timeoutMillis_;
    QDeadlineTimer deadline_;
    QPointer<QThread> worker_;
    int round_ = 0;
    int roundsEnded_ = 0;  // a worker's finished() that arrives after waitForEnd() took its round is old
    bool running_ = false;
    SyncOutcome outcome_;
    // Written by the worker, read here after it has finished.
    std::optional<RoundResult> result_;
    std::optional<DavError> error_;
    int requests_ = 0;
};

}  // namespace carddav
