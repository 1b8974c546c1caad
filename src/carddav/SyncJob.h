#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <optional>

#include "carddav/DavError.h"
#include "carddav/SyncRun.h"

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

    /// Starts the sync. A sync of another job that still runs is stopped first (as by cancel()),
    /// so that no two syncs ever run at once.
    void start();
    bool running() const { return running_; }
    /// Stops the sync at once (中止): the request in flight is cut, what the server had answered
    /// is kept, and the next sync finishes the rest. finished() tells that it was stopped.
    void cancel();

    /// Asks the user whether to go on with a deletion in bulk (more than ten addresses and more
    /// than a third): the text of the question; true for はい. Without one (the start-up and the
    /// exit sync) nothing is deleted in bulk and the result says so.
    using Confirm = std::function<bool(const QString& question)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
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
    /// Writes what the worker has handed over of its answered requests.
    void writeAnswered();
    /// The local deletions of the round, as the user agreed to them; false when the round's
    /// deletions are left for later (held).
    bool settleLocalDeletions(RoundResult& round);
    /// The server deletions that the round held back: asked about, dropped or left.
    void settleServerDeletions(RoundResult& round);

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
    qsizetype addressesAtStart_ = 0;
    QString fileIdentity_;
    Confirm confirm_;
    RoundOptions options_;
    bool cancelled_ = false;
    QStringList notes_;  // what the result adds to its counts (held deletions, skipped cards)
    // Record changes of answered requests, handed over by the worker as they come.
    QMutex answeredLock_;
    QList<QPair<LocalChange, QString>> answered_;
};

}  // namespace carddav
