#pragma once

#include <QByteArray>
#include <QString>
#include <future>
#include <memory>
#include <thread>

class QLockFile;

namespace store {
class Database;
}

namespace session {

/// The data file opened on a thread of its own while the application and the main window are
/// built: the page key's derivation at the first read, once the largest part of an empty start,
/// runs beside the fonts and the window instead of after them. Nothing is written: the
/// connection is only read until the start-up takes it, after its lock, through
/// openDataFileWithKey, which then checks every page on the thread that goes on to read the list:
/// made here, the check took longer and so did the list's first read after it.
///
/// Only a plain start is opened ahead: a file beside a lock file (another program may hold it),
/// a journal (it would be rolled back before the lock is ours), a key marker (the password comes
/// first) or without a usable pellund.ini key is left to the start-up. So is any file that fails
/// to open: the start-up then opens it again and tells the user why, as it always did.
///
/// The data folder's lock is taken beside it, on a thread of its own: QLockFile writes its file
/// through to the disk (an fdatasync, some milliseconds here, longer than anything else of an
/// empty start), and the start-up takes the lock from here instead of waiting for the disk itself.
/// A lock that cannot be had here (another program holds it, no lock file can be made) is left to
/// the start-up, which tries again and says why, as it always did.
///
/// One exists at a time, from before the application object until the program ends; a lock taken
/// ahead and never taken (the start handed its files to a running program) is released with it.
class OpenAhead {
  public:
    explicit OpenAhead(const QString& dataDir);
    /// Waits for the thread; a connection that was not taken is closed.
    ~OpenAhead();
    OpenAhead(const OpenAhead&) = delete;
    OpenAhead& operator=(const OpenAhead&) = delete;

    /// Waits until the thread has opened the file or left it to the start-up.
    void wait() const;

    /// The connection opened ahead on dataDir with key, its schema checked, when there is one and
    /// data.mdb is still the file it opened; empty otherwise (then and after).
    static std::unique_ptr<store::Database> take(const QString& dataDir, const QByteArray& key);
    /// The lock of dataDir taken ahead, when it was; empty otherwise (then and after).
    static std::unique_ptr<QLockFile> takeLock(const QString& dataDir);

    struct Opened;

  private:
    QString dataDir_;
    std::thread thread_;
    std::future<std::unique_ptr<Opened>> opening_;
    std::thread lockThread_;
    std::future<std::unique_ptr<QLockFile>> locking_;
};

}  // namespace session
