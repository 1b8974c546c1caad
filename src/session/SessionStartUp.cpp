// The session's start-up: the lock, the backup offer, the open with its read-only offer, the two
// password paths and the upgrade of a file of an earlier version.
#include <QFile>
#include <QLockFile>
#include <optional>

#include "book/Settings.h"
#include "session/DataFiles.h"
#include "session/Dialogs.h"
#include "session/OpenAhead.h"
#include "session/ProtectedFile.h"
#include "session/Session.h"
#include "session/StoredPassword.h"
#include "session/StoredSettings.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Settings.h"

namespace session {

Session::Start Session::start() {
    enter(State::Locking);
    if (!lockDataDir()) return refuse();
    enter(State::Restoring);
    if (!restoreIfMissing()) return refuse();
    // A file that needs its password is neither read nor written before the password is given; the
    // prompt opens where a new window would, as the saved position is inside the file.
    const KeyMarker marker = dataFileMarker(dataDir_);
    if (marker.state == KeyMarker::State::Damaged) {
        qWarning("pellund: the key marker %s is damaged", qUtf8Printable(keyMarkerPath(dataFilePath(dataDir_))));
        dialogs_.tellKeyMarkerDamaged();
        return refuse();
    }
    if (marker.state == KeyMarker::State::Found && dataFileState(dataDir_) == DataFileState::Present) {
        if (marker.pending) {
            if (const std::optional<Start> unprotected = openIfPasswordNotSet()) return *unprotected;
        }
        olderFilePassword_ = false;
        enter(State::AwaitingPassword);
        dialogs_.askForPassword({kDefaultWindowPosition, kDefaultWindowPosition});
        return Start::Password;
    }
    return openDataFile();
}

// Two programs on one data file would undo each other's work, so the second one stops before it
// touches anything. A lock left by a program that was killed is taken over (QLockFile sees that its
// process is gone); a directory where no lock file can be made is used without one. The lock is
// mostly taken already, beside the application's start (OpenAhead).
bool Session::lockDataDir() {
    std::unique_ptr<QLockFile> lock = OpenAhead::takeLock(dataDir_);
    if (!lock) {
        lock = dataDirLock(dataDir_);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError) {
                qWarning("pellund: %s is held by another running program", qUtf8Printable(lockFilePath(dataDir_)));
                dialogs_.tellAlreadyRunning();
                return false;
            }
            qWarning("pellund: cannot make the lock file %s; going on without it",
                     qUtf8Printable(lockFilePath(dataDir_)));
            return true;
        }
    }
    // It holds only the process id and the host, but like every file of ours it is the user's alone.
    if (!QFile::setPermissions(lockFilePath(dataDir_), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qWarning("pellund: cannot make the lock file %s private", qUtf8Printable(lockFilePath(dataDir_)));
    lock_ = std::move(lock);
    return true;
}

// data.mdb is missing and bkup.mdb is there: the user may have the backup back. false when the
// restore failed (the user has been told).
bool Session::restoreIfMissing() {
    if (dataFileState(dataDir_) != DataFileState::MissingWithBackup) return true;
    if (!dialogs_.agreesToRestore()) return true;
    const CopyOutcome restored = restoreFromBackup(dataDir_);
    if (!restored) {
        qWarning("pellund: restoring the backup failed: %s", qUtf8Printable(restored.failure));
        dialogs_.tellRestoreFailed();
        return false;
    }
    return true;
}

// A pending marker: the change of the password that wrote it may not have finished. A file that
// still opens with its pellund.ini key is not protected, and the user is told so rather than
// asked for a password that any text would pass; the marker goes once it has been told. Empty when
// the file has the password's key and the password is to be asked for.
std::optional<Session::Start> Session::openIfPasswordNotSet() {
    enter(State::Opening);
    if (!openOrOfferReadOnly([this](bool readOnly) { db_ = openIfSettingsKeyFits(dataDir_, readOnly); }))
        return refuse();
    if (!db_) return std::nullopt;
    try {
        // A file of an earlier version killed during its upgrade: its digest row still protects it.
        if (passwordSetting(*db_) == PasswordSetting::None) settingWasInterrupted();
    } catch (const std::exception& e) {
        startUpFailed(e);
        return Start::Quit;
    }
    return afterOpen();
}

void Session::settingWasInterrupted() {
    qWarning("pellund: %s opens with its pellund.ini key beside the key marker of an unfinished password change",
             qUtf8Printable(dataFilePath(dataDir_)));
    dialogs_.tellPasswordSettingInterrupted();
    if (!readOnly_) removeKeyMarker(dataFilePath(dataDir_));
}

Session::Start Session::openDataFile() {
    enter(State::Opening);
    if (!openOrOfferReadOnly([this](bool readOnly) {
            db_ = readOnly ? openDataFileReadOnly(dataDir_) : openOrCreateDataFile(dataDir_);
        }))
        return refuse();
    return afterOpen();
}

// A file of an earlier version keeps its password as a digest row: it is asked for before any
// start-up step writes, with the window where it was.
Session::Start Session::afterOpen() {
    try {
        if (passwordRowDamaged()) return refuse();
        if (book::passwordIsSet(*db_)) {
            olderFilePassword_ = true;
            enter(State::AwaitingPassword);
            dialogs_.askForPassword({book::readLeft(*db_).value_or(kDefaultWindowPosition),
                                     book::readTop(*db_).value_or(kDefaultWindowPosition)});
            return Start::Password;
        }
    } catch (const std::exception& e) {
        startUpFailed(e);
        return Start::Quit;
    }
    enter(State::Starting);
    return Start::Open;
}

// Opens the file through open(false); a file that can be read but not written may be opened
// through open(true) instead when the user agrees. False when the file stays closed (the user has
// been told why).
bool Session::openOrOfferReadOnly(const std::function<void(bool readOnly)>& open) {
    try {
        open(false);
        return true;
    } catch (const store::SettingsFileError& e) {
        qWarning("pellund: %s", e.what());
        dialogs_.tellSettingsFileError(e);
        return false;
    } catch (const NotWritable& e) {
        qWarning("pellund: cannot write %s: %s (SQLite code %d)", qUtf8Printable(dataFilePath(dataDir_)), e.what(),
                 e.code());
        db_.reset();
        return offerReadOnly(e, [&open] { open(true); });
    } catch (const store::Error& e) {
        return refuseDataFile(e, "");
    }
}

// The file can be read: the user may still look up and copy addresses, with nothing saved.
bool Session::offerReadOnly(const store::Error& why, const std::function<void()>& openReadOnly) {
    if (!dialogs_.agreesToReadOnly(why)) return false;
    try {
        openReadOnly();
        readOnly_ = true;
        return true;
    } catch (const store::Error& e) {
        return refuseDataFile(e, " read-only");
    }
}

// The file cannot be opened at all: the user is told why and the program ends, the file untouched.
bool Session::refuseDataFile(const store::Error& e, const char* how) {
    qWarning("pellund: cannot open %s%s: %s (SQLite code %d)", qUtf8Printable(dataFilePath(dataDir_)), how, e.what(),
             e.code());
    db_.reset();
    dialogs_.tellNotOpened(e);
    return false;
}

// A password row that no typed password can open ends the start-up before anything is written:
// the protection stays and the file (and its backup) stay as they were.
bool Session::passwordRowDamaged() {
    if (passwordSetting(*db_) != PasswordSetting::Damaged) return false;
    db_.reset();
    qWarning("pellund: the start-up password row of %s is damaged; ending without touching the file",
             qUtf8Printable(dataFilePath(dataDir_)));
    dialogs_.tellPasswordRowDamaged();
    return true;
}

Session::Start Session::refuse() {
    enter(State::Refused);  // nothing to save and no backup to write
    return Start::Quit;
}

Session::Unlock Session::unlock(const QString& typed) {
    if (state_ != State::AwaitingPassword) return Unlock::Failed;
    return olderFilePassword_ ? unlockOlderFile(typed) : unlockFile(typed);
}

// The password is the file's key: the file opens with it, or with its pellund.ini key when a change
// of the password did not finish.
Session::Unlock Session::unlockFile(const QString& typed) {
    PasswordOpen opened;
    enter(State::Opening);
    if (!openOrOfferReadOnly([&](bool readOnly) { opened = openWithPassword(dataDir_, typed, readOnly); })) {
        refuse();
        return Unlock::Failed;
    }
    enter(State::AwaitingPassword);
    if (!opened.db) return Unlock::Wrong;
    db_ = std::move(opened.db);
    if (opened.withSettingsKey) {
        // The typed text proved nothing: a digest row of an earlier version still decides, and
        // without one no password protects the file and its marker is stale.
        try {
            if (passwordRowDamaged()) {
                refuse();
                return Unlock::Failed;
            }
            if (book::passwordIsSet(*db_)) {
                const Unlock result = unlockOlderFile(typed);
                if (result == Unlock::Wrong) {
                    db_.reset();
                    enter(State::AwaitingPassword);
                }
                return result;
            }
        } catch (const std::exception& e) {
            startUpFailed(e);
            return Unlock::Failed;
        }
        settingWasInterrupted();
    } else if (!readOnly_) {
        // An upgrade killed between the re-key and the removal of the digest row left the row.
        try {
            confirmKeyMarker(dataDir_);
            if (book::passwordIsSet(*db_)) storePassword(*db_, QString());
        } catch (const std::exception& e) {
            qWarning("pellund: marking the key marker set or removing the old password row failed: %s", e.what());
        }
    }
    enter(State::Starting);
    return Unlock::Opened;
}

// An older file opened with its pellund.ini key: the digest row decides, and the right password then
// becomes the file's key.
Session::Unlock Session::unlockOlderFile(const QString& typed) {
    try {
        if (!checkPassword(*db_, typed)) return Unlock::Wrong;
    } catch (const std::exception& e) {
        startUpFailed(e);
        return Unlock::Failed;
    }
    enter(State::Upgrading);
    if (!readOnly_) {
        try {
            changeStartupPassword(*db_, dataDir_, typed);
        } catch (const std::exception& e) {
            // The re-key is all or nothing: the file still opens with its digest row as before.
            qWarning("pellund: making the start-up password the file's key failed: %s", e.what());
        }
    }
    enter(State::Starting);
    return Unlock::Opened;
}

void Session::started() {
    if (state_ == State::Starting) enter(State::Running);
}

void Session::startUpFailed(const std::exception& e) {
    qWarning("pellund: the start-up failed: %s", e.what());
    if (db_) db_->close();
    enter(State::Refused);
    dialogs_.tellStartUpFailed(e);
}

}  // namespace session
