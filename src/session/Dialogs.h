#pragma once

#include <QPointF>
#include <QString>
#include <exception>
#include <optional>

namespace store {
class Error;
class SettingsFileError;
}  // namespace store

namespace session {

/// What the shut-down saves of the window: where it stands (none while it is minimised, so both
/// saved coordinates stay) and the delimiter and the address-only box.
struct WindowSettings {
    std::optional<QPointF> position;  // twips
    QString delimiter;
    bool addressOnly = false;
};

/// What the session asks and tells the user, and what it needs to know of the window. The main
/// window answers with its message boxes and its password prompt; the session says nothing itself.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    /// data.mdb is missing and bkup.mdb is there: have the backup back?
    virtual bool agreesToRestore() = 0;
    /// The file can be read but not written (why): open it read-only?
    virtual bool agreesToReadOnly(const store::Error& why) = 0;
    /// The start-up password is needed; the prompt opens at where (twips). Session::unlock() takes
    /// what is typed.
    virtual void askForPassword(QPointF where) = 0;

    virtual void tellAlreadyRunning() = 0;
    virtual void tellRestoreFailed() = 0;
    virtual void tellKeyMarkerDamaged() = 0;
    /// A change of the start-up password was cut short before the file took the password's key:
    /// no password is set.
    virtual void tellPasswordSettingInterrupted() = 0;
    virtual void tellPasswordRowDamaged() = 0;
    virtual void tellSettingsFileError(const store::SettingsFileError& e) = 0;
    virtual void tellNotOpened(const store::Error& e) = 0;
    virtual void tellStartUpFailed(const std::exception& e) = 0;
    virtual void tellSettingsNotSaved(const store::Error& e) = 0;
    virtual void tellBackupNotWritten() = 0;

    /// Read when the settings are saved, so a window moved during the exit sync is saved where it ends.
    virtual WindowSettings windowSettings() = 0;
};

}  // namespace session
