#include "session/DataFiles.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "session/OpenAhead.h"
#include "session/PasswordKey.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Settings.h"

namespace session {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A data file from an earlier version may be readable by everyone; its group and other bits go,
// the owner's stay (a file the user made read-only stays read-only). SQLite gives the journal the
// mode of the data file, so this covers the journal too.
void keepToOwner(const QString& path) {
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (!(now & kOthers)) return;
    if (!QFile::setPermissions(path, now & ~kOthers))
        qWarning("pellund: cannot make %s readable by its owner only", qUtf8Printable(path));
}

CopyOutcome failWith(const QString& path, const QString& cause) {
    return {QStringLiteral("%1: %2").arg(path, cause)};
}

CopyOutcome copyFileSafely(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return failWith(from, in.errorString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) return failWith(to, out.errorString());
    // The copy holds every address: only the user may read it, whatever the old file allowed.
    if (!out.setPermissions(kOwnerOnly)) return failWith(to, out.errorString());
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return failWith(from, in.errorString());
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            const QString cause = out.errorString();
            out.cancelWriting();
            return failWith(to, cause);
        }
    }
    if (!out.commit()) return failWith(to, out.errorString());
    return {};
}

// A copy of a data file takes its key marker along: a file that needs a password gets its marker
// before the file itself, and a marker goes only after the file that no longer needs one.
CopyOutcome copyWithMarker(const QString& from, const QString& to) {
    const bool needsPassword = QFile::exists(keyMarkerPath(from));
    if (needsPassword) {
        CopyOutcome marker = copyFileSafely(keyMarkerPath(from), keyMarkerPath(to));
        if (!marker) return marker;
    }
    CopyOutcome file = copyFileSafely(from, to);
    if (!file) return file;
    if (!needsPassword && !removeKeyMarker(to)) return failWith(keyMarkerPath(to), QStringLiteral("cannot remove"));
    return {};
}

// Makes dir with mode 0700 (its parents as the system makes them); an existing one is left as it is.
QString makeOwnerOnlyFolder(const QString& dir) {
    if (QFileInfo(dir).isDir()) return {};
    const QString parent = QFileInfo(dir).absolutePath();
    if (!QDir().mkpath(parent)) return QStringLiteral("%1: cannot make the folder").arg(parent);
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

}  // namespace

DataPlace chooseDataPlace(const QString& programDir, const QString& named) {
    if (!named.isEmpty()) return {QDir(named).absolutePath(), DataPlace::Origin::CommandLine};
    const QFileInfo data(dataFilePath(programDir));
    const QFileInfo backup(backupFilePath(programDir));
    if (data.exists() ? data.isReadable() : backup.isReadable()) return {programDir, DataPlace::Origin::BesideProgram};
    return {store::perUserDataDir(), DataPlace::Origin::PerUser};
}

QString makeDataFolders(const DataPlace& place) {
    QString failure = makeOwnerOnlyFolder(place.dir);
    // pellund.ini may hold the key of the data file, so a folder of its own is private as well.
    const QString settingsDir = QFileInfo(store::settingsFilePath(place.dir)).absolutePath();
    if (failure.isEmpty() && settingsDir != QFileInfo(place.dir).absoluteFilePath())
        failure = makeOwnerOnlyFolder(settingsDir);
    return failure;
}

QString dataFilePath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("data.mdb"));
}
QString backupFilePath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("bkup.mdb"));
}

QString lockFilePath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("data.mdb.lock"));
}

std::unique_ptr<QLockFile> dataDirLock(const QString& dir) {
    auto lock = std::make_unique<QLockFile>(lockFilePath(dir));
    lock->setStaleLockTime(0);
    return lock;
}

DataFileState dataFileState(const QString& dir) {
    if (QFile::exists(dataFilePath(dir))) return DataFileState::Present;
    return QFile::exists(backupFilePath(dir)) ? DataFileState::MissingWithBackup : DataFileState::Missing;
}

CopyOutcome restoreFromBackup(const QString& dir) {
    return copyWithMarker(backupFilePath(dir), dataFilePath(dir));
}

std::unique_ptr<store::Database> openOrCreateDataFile(const QString& dir) {
    const QString path = dataFilePath(dir);
    const QByteArray key = store::databaseKey(dir);
    if (!QFile::exists(path)) {
        // A marker left without its file would ask the new file for a password it never had.
        removeKeyMarker(path);
        return store::createDataFile(path, key);
    }
    return openDataFileWithKey(dir, key);
}

std::unique_ptr<store::Database> openDataFileWithKey(const QString& dir, const QByteArray& key) {
    const QString path = dataFilePath(dir);
    keepToOwner(path);
    std::unique_ptr<store::Database> db = OpenAhead::take(dir, key);
    if (!db) {
        db = store::Database::open(path, key);
        store::verifySchema(*db);
    }
    store::verifyPages(*db);
    try {
        db->proveWritable();
    } catch (const store::Error& e) {
        throw NotWritable(e.code(), e.what());
    }
    store::addMissingTables(*db);
    return db;
}

std::unique_ptr<store::Database> openDataFileReadOnly(const QString& dir) {
    return openDataFileReadOnly(dir, store::databaseKey(dir));
}

std::unique_ptr<store::Database> openDataFileReadOnly(const QString& dir, const QByteArray& key) {
    auto db = store::Database::openReadOnly(dataFilePath(dir), key);
    store::verifySchema(*db);
    store::verifyPages(*db);
    store::shadowWorkingTables(*db);
    return db;
}

QString failureCause(const QString& dir, const store::Error& e) {
    const QFileInfo file(dataFilePath(dir));
    switch (e.code() & 0xff) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return QStringLiteral("ほかのプログラムがデータファイルを使用しています");
        case 13:  // SQLITE_FULL
            return QStringLiteral("ディスクがいっぱいです");
        case 8:  // SQLITE_READONLY
            return QStringLiteral("データファイルまたはフォルダに書き込む許可がありません");
        case 23:  // SQLITE_AUTH
            return QStringLiteral("データファイルを開く許可がありません");
        case 14:  // SQLITE_CANTOPEN
            if (file.exists() && !file.isReadable()) return QStringLiteral("データファイルを読む許可がありません");
            if (!QFileInfo(dir).isWritable()) return QStringLiteral("フォルダに書き込む許可がありません");
            return QStringLiteral("データファイルを開けません（%1）").arg(store::errorText(e));
        case 11:  // SQLITE_CORRUPT
            return QStringLiteral("データファイルが壊れています");
        case 26:  // SQLITE_NOTADB
            return QStringLiteral("データベースのパスワードが違うか、ファイルが壊れています");
        default:
            return QStringLiteral("ディスクの読み書きに失敗しました（%1）").arg(store::errorText(e));
    }
}

CopyOutcome writeBackup(const QString& dir) {
    return copyWithMarker(dataFilePath(dir), backupFilePath(dir));
}

// What the user is told when pellund.ini gives no database password; the program does not guess one.
QString settingsFileMessage(const store::SettingsFileError& e) {
    using Kind = store::SettingsFileError::Kind;
    const QString text =
        e.kind() == Kind::Unreadable
            ? QStringLiteral("設定ファイル「%1」を読めませんでした（%2）。").arg(e.path(), e.cause())
        : e.kind() == Kind::NoKeyLine
            ? QStringLiteral("設定ファイル「%1」の [database] に password= の行がありません。").arg(e.path())
            : QStringLiteral("設定ファイル「%1」の password= にデータベースのパスワードがありません。").arg(e.path());
    return text + QStringLiteral("\nプログラムを終了します。");
}

}  // namespace session
