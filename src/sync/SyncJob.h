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

/// A sync that never blocks the window: the local reads and the one transaction of each round run
/// here, on the window's thread, and the requests to the server in a worker thread, so the window
/// keeps answering. finished() tells how it ended; the addresses have been written by then.
/// Deleting the job while a round runs stops that round (its requests are cut, nothing local is
/// written) and waits for the worker.
class SyncJob : public QObject {
    Q_OBJECT
  public:
    SyncJob(store::Database& db, Account account, QObject* parent = nullptr);
    ~SyncJob() override;

    void start();
    bool running() const { return running_; }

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
    QPointer<QThread> worker_;
    int round_ = 0;
    bool running_ = false;
    SyncOutcome outcome_;
    // Written by the worker, read here after it has finished.
    std::optional<RoundResult> result_;
    std::optional<DavError> error_;
    int requests_ = 0;
};

}  // namespace carddav
