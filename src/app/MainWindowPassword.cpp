// The main window behind the start-up password: the prompt comes first, and the file is opened,
// or for a file of an earlier version the start-up goes on, only once the password is right.
#include "app/DataFiles.h"
#include "app/MainWindow.h"
#include "app/ProtectedFile.h"
#include "app/StoredPassword.h"
#include "book/Settings.h"
#include "controls/ChildWindow.h"
#include "store/Database.h"

namespace app {

void MainWindow::askForPassword(controls::Position where, PasswordPrompt::UnlockFn unlock) {
    auto* passwordPrompt = new PasswordPrompt(this, std::move(unlock));
    passwordWindow_ = passwordPrompt;
    passwordPrompt->open(where);
    keepOnScreen(passwordPrompt, {where.left, where.top});
}

// The password is the file's key: the file opens with it, or with its pellund.ini key when a change
// of the password did not finish.
PasswordPrompt::Unlock MainWindow::unlockFile(const QString& typed) {
    PasswordOpen opened;
    if (!openOrOfferReadOnly([&](bool readOnly) { opened = openWithPassword(dataDir_, typed, readOnly); }))
        return PasswordPrompt::Unlock::Failed;
    if (!opened.db) return PasswordPrompt::Unlock::Wrong;
    db_ = std::move(opened.db);
    if (opened.withSettingsKey) {
        // The typed text proved nothing: a digest row of an earlier version still decides, and
        // without one no password protects the file and its marker is stale.
        try {
            if (passwordRowDamaged()) return PasswordPrompt::Unlock::Failed;
            if (book::passwordIsSet(*db_)) {
                const PasswordPrompt::Unlock result = unlockOlderFile(typed);
                if (result == PasswordPrompt::Unlock::Wrong) db_.reset();
                return result;
            }
        } catch (const std::exception& e) {
            startUpFailed(e);
            return PasswordPrompt::Unlock::Failed;
        }
        if (!readOnly_) removeKeyMarker(dataFilePath(dataDir_));
    } else if (!readOnly_) {
        // An upgrade killed between the re-key and the removal of the digest row left the row.
        try {
            if (book::passwordIsSet(*db_)) storePassword(*db_, QString());
        } catch (const std::exception& e) {
            qWarning("pellund: removing the old password row failed: %s", e.what());
        }
    }
    return startWithOpenFile() ? PasswordPrompt::Unlock::Opened : PasswordPrompt::Unlock::Failed;
}

// An older file opened with its pellund.ini key: the digest row decides, and the right password then
// becomes the file's key.
PasswordPrompt::Unlock MainWindow::unlockOlderFile(const QString& typed) {
    try {
        if (!checkPassword(*db_, typed)) return PasswordPrompt::Unlock::Wrong;
    } catch (const std::exception& e) {
        startUpFailed(e);
        return PasswordPrompt::Unlock::Failed;
    }
    if (!readOnly_) {
        try {
            changeStartupPassword(*db_, dataDir_, typed);
        } catch (const std::exception& e) {
            // The re-key is all or nothing: the file still opens with its digest row as before.
            qWarning("pellund: making the start-up password the file's key failed: %s", e.what());
        }
    }
    return startWithOpenFile() ? PasswordPrompt::Unlock::Opened : PasswordPrompt::Unlock::Failed;
}

}  // namespace app
