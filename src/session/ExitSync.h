#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace store {
class Database;
}
namespace carddav {
class SyncJob;
}

namespace session {

/// The sync at exit, when the user ticked "起動時と終了時に同期する" and a password is to be had
/// (typed in this run, or in the secret store). It runs beside the event loop, never in one of its
/// own, and is bounded: the secret store has five seconds to answer, each request fifteen and the
/// whole sync half a minute; a sync cut there writes nothing and finishes next time.
class ExitSync : public QObject {
    Q_OBJECT
  public:
    explicit ExitSync(store::Database& db);
    ~ExitSync() override;

    /// Starts the sync; done() follows once it has ended and its result is recorded. false when
    /// there is nothing to sync (not ticked, or a settings row cannot be read); done() is then not
    /// called.
    bool start(std::function<void()> done);
    /// Ends the sync here, waiting for its rounds without an event loop; a password that the
    /// secret store has not yet given leaves the sync out. done() has run when it returns.
    void finishNow();
    /// The program is asked to end (a signal, the desktop session's end): the sync gets a few
    /// seconds more, then it is stopped where it is; what the server had answered is kept.
    void hurry();

  private:
    void startWith(const QString& password);
    void end();

    store::Database& db_;
    QString url_;
    QString user_;
    std::function<void()> done_;
    QPointer<carddav::SyncJob> job_;
    bool waitingForSecret_ = false;
    bool hurried_ = false;
};

}  // namespace session
