#pragma once

#include <QByteArray>
#include <QString>
#include <future>
#include <memory>
#include <thread>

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
/// One exists at a time, from before the application object until the program ends.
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

    struct Opened;

  private:
    QString dataDir_;
    std::thread thread_;
    std::future<std::unique_ptr<Opened>> opening_;
};

}  // namespace session
