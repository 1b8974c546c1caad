#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace store {

/// The folders of one user: $XDG_DATA_HOME/pellund (by default ~/.local/share/pellund) for the
/// data and $XDG_CONFIG_HOME/pellund (~/.config/pellund) for pellund.ini.
QString perUserDataDir();
QString perUserSettingsDir();

/// The settings file pellund.ini of a data folder: in the per-user settings folder for the per-user
/// data folder, beside the data file for any other (beside the program, or one named on the
/// command line).
QString settingsFilePath(const QString& dataDir);

/// Why pellund.ini gave no database password. The message never holds a key.
class SettingsFileError : public std::runtime_error {
  public:
    enum class Kind { Unreadable, NoKeyLine, EmptyKey };
    SettingsFileError(Kind kind, const QString& path, const QString& cause);
    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    /// The system's reason when the file could not be read; empty otherwise.
    const QString& cause() const { return cause_; }

  private:
    Kind kind_;
    QString path_;
    QString cause_;
};

/// The value of the first password= line of the [database] section of an ini text, byte for byte
/// as written: section and key names in any letter case, spaces before the key name allowed, and
/// of the rest of the line only the line end (LF or CR LF) removed. Nothing when there is no such line.
std::optional<QByteArray> keyFromSettingsText(QByteArray text);

/// The database password: the key of pellund.ini in dataDir, or the default when there is no
/// such file. Throws SettingsFileError when the file exists but cannot be read, has no key line
/// or an empty key. Never logged or shown.
QByteArray databaseKey(const QString& dataDir);

}  // namespace store
