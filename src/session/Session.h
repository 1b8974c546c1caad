#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace store {
class Database;
class Error;
}  // namespace store

namespace session {

class Dialogs;
class ExitSync;

/// The program's run without its window: the start-up, the shut-down and the end by a signal or
/// by the desktop session, as named states. The main window asks it what to show and answers its
/// questions (Dialogs); nothing here shows anything.
///
/// Start-up:  Locking -> Restoring -> Opening (with the read-only offer) -> Upgrading (a digest row
///            of an earlier version) -> Starting; or AwaitingPassword after Restoring or Upgrading;
///            any of them -> Refused when the user has been told why the program ends.
/// Running:   the window is up.
/// Shut-down: ExitSync -> SavingSettings -> WritingBackup -> ReleasingLock -> Ended. A failure to
///            save the settings goes to ReleasingLock, keeping the old backup.
/// A signal or the session's end during a step waits for the step and finishes the shut-down in
/// this order, so the lock is always released last.
class Session : public QObject {
    Q_OBJECT
  public:
    enum class State {
        Locking,
        Restoring,
        Opening,
        AwaitingPassword,
        Upgrading,
        Starting,
        Refused,
        Running,
        ExitSync,
        SavingSettings,
        WritingBackup,
        ReleasingLock,
        Ended,
    };
    /// What the start-up asks of the window: nothing (the program ends), the panels over the open
    /// file, or to wait for the start-up password (Dialogs::askForPassword has been called).
    enum class Start { Quit, Open, Password };
    /// What a typed start-up password did.
    enum class Unlock { Opened, Wrong, Failed };

    /// dataDir holds data.mdb, bkup.mdb and pellund.ini.
    Session(const QString& dataDir, Dialogs& dialogs);
    ~Session() override;

    State state() const { return state_; }
    const QString& dataDir() const { return dataDir_; }
    store::Database& db() { return *db_; }
    bool hasDb() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }

    /// Locks the directory, offers the backup, opens the file (or offers to open it read-only).
    Start start();
    /// The typed start-up password; Opened leaves the session in Starting.
    Unlock unlock(const QString& typed);
    /// The window has built itself over the open file: Starting -> Running.
    void started();
    /// A start-up step of the window failed: the user is told and the program ends.
    void startUpFailed(const std::exception& e);

    /// Runs the shut-down from Running, the exit sync beside the event loop; ended() follows. From
    /// any other state nothing is done.
    void shutDown();
    /// A signal asks the program to end: from Running the shut-down runs and the program then
    /// leaves its event loop; during the shut-down that follows once it is done; behind the
    /// password or before the start-up has ended, the program ends at once with nothing saved.
    void endRequested();
    /// The desktop session ends and the shut-down must be done on return: it runs, or a running
    /// one is finished, here and now (the exit sync's rounds waited for without an event loop).
    void finishNow();

  Q_SIGNALS:
    /// Each step as it begins, for the logs of the tests that watch the order.
    void stateChanged(session::Session::State state);
    /// The shut-down begins: work the window started (the start-up sync) stops before it.
    void shutDownStarted();
    /// The shut-down is done: the lock is released; the window may close.
    void ended();

  private:
    bool lockDataDir();
    bool restoreIfMissing();
    Start openDataFile();
    std::optional<Start> openIfPasswordNotSet();
    void settingWasInterrupted();
    bool openOrOfferReadOnly(const std::function<void(bool readOnly)>& open);
    bool offerReadOnly(const store::Error& why, const std::function<void()>& openReadOnly);
    bool refuseDataFile(const store::Error& e, const char* how);
    Start afterOpen();
    bool passwordRowDamaged();
    Unlock unlockFile(const QString& typed);
    Unlock unlockOlderFile(const QString& typed);
    Start refuse();

    void enter(State next);
    void afterExitSync();
    void saveSettings();
    void writeBackupFile();
    void releaseLock();

    QString dataDir_;
    Dialogs& dialogs_;
    State state_ = State::Locking;
    bool olderFilePassword_ = false;  // AwaitingPassword: the digest row decides, not the file's key
    bool readOnly_ = false;           // the file could not be written: nothing is saved
    bool quitAtEnd_ = false;          // a signal ended the program: leave the event loop once Ended
    bool finishing_ = false;          // finishNow(): every step runs here, none waits for the loop
    bool anyAddress_ = false;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<store::Database> db_;  // after lock_, so it is closed first
    std::unique_ptr<ExitSync> exitSync_;
};

}  // namespace session
