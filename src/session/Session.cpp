// The session's shut-down and its end by a signal or by the desktop session.
#include "session/Session.h"

#include <QCoreApplication>
#include <QLockFile>

#include "book/Addresses.h"
#include "book/Settings.h"
#include "session/DataFiles.h"
#include "session/Dialogs.h"
#include "session/EndAtOnce.h"
#include "session/ExitSync.h"
#include "session/StoredSettings.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Transaction.h"

namespace session {

Session::Session(const QString& dataDir, Dialogs& dialogs) : dataDir_(dataDir), dialogs_(dialogs) {}

Session::~Session() = default;

void Session::enter(State next) {
    state_ = next;
    Q_EMIT stateChanged(next);
}

void Session::shutDown() {
    if (state_ != State::Running) return;
    Q_EMIT shutDownStarted();
    if (readOnly_) {  // nothing was changed, and the file cannot take the settings
        db_->close();
        releaseLock();
        return;
    }
    // The exit sync comes first, so the backup holds what it brought.
    enter(State::ExitSync);
    exitSync_ = std::make_unique<ExitSync>(*db_);
    if (!exitSync_->start([this] { afterExitSync(); })) {
        afterExitSync();
        return;
    }
    if (finishing_) exitSync_->finishNow();
}

void Session::afterExitSync() {
    if (state_ != State::ExitSync) return;
    saveSettings();
}

// The settings are written in one transaction, so a failure leaves the old ones whole. The failure
// ends the shut-down there: the user is told, the data file stays as it was, and the old backup is
// kept.
void Session::saveSettings() {
    enter(State::SavingSettings);
    const WindowSettings window = dialogs_.windowSettings();
    try {
        anyAddress_ = book::anyAddressExists(*db_);
        store::Transaction tx(*db_);
        if (window.position) {
            book::saveLeft(*db_, window.position->x());
            book::saveTop(*db_, window.position->y());
        }
        book::saveDelimiterAndFlag(*db_, window.delimiter, window.addressOnly);
        tx.commit();
    } catch (const store::Error& e) {
        qWarning("pellund: saving the settings at exit failed: %s (SQLite code %d)", e.what(), e.code());
        db_->close();
        dialogs_.tellSettingsNotSaved(e);
        releaseLock();
        return;
    }
    writeBackupFile();
}

// The copy is made once the connection is closed, so no journal is left beside the file.
void Session::writeBackupFile() {
    enter(State::WritingBackup);
    db_->close();
    if (anyAddress_) {
        const CopyOutcome written = writeBackup(dataDir_);
        if (!written) {
            qWarning("pellund: writing the backup failed: %s", qUtf8Printable(written.failure));
            dialogs_.tellBackupNotWritten();
        }
    }
    releaseLock();
}

// Last, so a program started now finds everything written.
void Session::releaseLock() {
    enter(State::ReleasingLock);
    lock_.reset();
    enter(State::Ended);
    Q_EMIT ended();
    if (quitAtEnd_) QCoreApplication::exit(0);
}

void Session::endRequested() {
    switch (state_) {
        case State::Running:
            quitAtEnd_ = true;
            shutDown();
            if (state_ == State::ExitSync && exitSync_) exitSync_->hurry();  // ended from outside: bounded
            return;
        case State::ExitSync:
            if (exitSync_) exitSync_->hurry();
            [[fallthrough]];
        case State::SavingSettings:
        case State::WritingBackup:
        case State::ReleasingLock:
            quitAtEnd_ = true;  // the step under way ends, then the others follow in order
            return;
        default:
            // Behind the start-up password nothing is saved, as when the password window is
            // cancelled; before the window is up there is nothing to save either.
            endAtOnce();
    }
}

void Session::finishNow() {
    finishing_ = true;
    if (state_ == State::Running)
        shutDown();
    else if (state_ == State::ExitSync && exitSync_)
        exitSync_->finishNow();
    finishing_ = false;
}

}  // namespace session
