#pragma once

#include <QString>
#include <memory>

#include "store/Error.h"

class QLockFile;

namespace store {
class Database;
class SettingsFileError;
}  // namespace store

namespace session {

/// The folder the program keeps its data in, and why that one.
struct DataPlace {
    enum class Origin { CommandLine, BesideProgram, PerUser };
    QString dir;
    Origin origin = Origin::PerUser;
};

/// named (--data-dir) when it is given; else the program's own folder when this user can read a
/// data file (or, without one, a backup) there: an installation of an earlier version, a portable
/// copy; else the per-user folder (store::perUserDataDir()).
DataPlace chooseDataPlace(const QString& programDir, const QString& named);

/// Makes the folder of place, and the settings folder of the per-user one, where they are
/// missing; a folder made here is its owner's alone. The failure is returned for the log (the
/// start-up then tells why the data file cannot be made); empty when the folders are there.
[[nodiscard]] QString makeDataFolders(const DataPlace& place);

QString dataFilePath(const QString& dir);
QString backupFilePath(const QString& dir);
/// The lock file beside data.mdb that the running program holds, so a second one on the same
/// directory is refused.
QString lockFilePath(const QString& dir);
/// The lock of the data folder, not yet taken. A lock is stale only when its program has ended,
/// never by its age (QLockFile sees that a killed program's process is gone).
std::unique_ptr<QLockFile> dataDirLock(const QString& dir);

/// What start-up finds in the program's directory.
enum class DataFileState { Present, MissingWithBackup, Missing };
DataFileState dataFileState(const QString& dir);

/// How a copy of a data file ended. A failed copy is an outcome the caller goes on from (the exit
/// without a new backup, the start-up without the restore), so it is returned, not thrown.
struct [[nodiscard]] CopyOutcome {
    QString failure;  // the file and the system's reason, for the log; empty when the copy worked
    explicit operator bool() const { return failure.isEmpty(); }
};

/// Copies bkup.mdb to data.mdb (through a temporary file, so a failed copy leaves no data.mdb), with
/// the key marker of a backup that needs a start-up password.
CopyOutcome restoreFromBackup(const QString& dir);

/// Opens data.mdb with the database password, or creates a new one when it is missing.
/// Throws store::Error when the file cannot be opened, store::SettingsFileError when pellund.ini gives
/// no key, NotWritable when it can be read but not written; the file is then left as it was.
std::unique_ptr<store::Database> openOrCreateDataFile(const QString& dir);
/// Opens the existing data.mdb with key (the pellund.ini key, or the raw key of a start-up
/// password); throws as openOrCreateDataFile. The connection an OpenAhead made of the same file with
/// the same key is taken in place of a new one.
std::unique_ptr<store::Database> openDataFileWithKey(const QString& dir, const QByteArray& key);

/// data.mdb can be read but not written: read-only, on a full disk, in a read-only directory or
/// held by another program. code() is SQLite's reason.
class NotWritable : public store::Error {
  public:
    using store::Error::Error;
};

/// Opens data.mdb for reading only, for a look at a file that cannot be written; nothing that the
/// program does then reaches the file.
std::unique_ptr<store::Database> openDataFileReadOnly(const QString& dir);
std::unique_ptr<store::Database> openDataFileReadOnly(const QString& dir, const QByteArray& key);

/// What the user is told when pellund.ini gives no database password; the program does not guess one.
QString settingsFileMessage(const store::SettingsFileError& e);

/// The reason a data file could not be opened or written, in words for the user.
QString failureCause(const QString& dir, const store::Error& e);

/// Writes a byte copy of data.mdb over bkup.mdb, with the key marker of a file that needs a start-up
/// password (a backup without one has no marker afterwards): each copy goes to a temporary file in the same
/// directory, is flushed to disk and only then renamed over bkup.mdb, so a failure leaves the old
/// backup whole.
CopyOutcome writeBackup(const QString& dir);

}  // namespace session
