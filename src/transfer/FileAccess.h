#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace transfer {

// How the import gets the bytes of the file the user chose. Only a regular file is read (after
// following links): a device gives bytes for ever and a FIFO may never give one, so either would
// hold the window, and a regular file has a size known before the reading starts. A file that
// another program cuts or rewrites while it is read is told apart from one read whole.

/// Why a file could not be read; None when it was.
enum class CsvReadError { None, CannotOpen, NotRegular, Changed, Empty, Stopped };

/// What a file looked like when it was opened, to compare a later look with.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

/// A regular file open for reading: the descriptor (closed with it) and its stamp at the open.
class RegularFile {
  public:
    RegularFile() = default;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    ~RegularFile();

    CsvReadError error = CsvReadError::None;
    QString reason;  // the system's words, for CannotOpen
    FileStamp stamp;

    int fd() const { return fd_; }
    /// Hands the descriptor over to the caller, who closes it.
    int release();
    /// Whether the open file still has the stamp it had when it was opened.
    bool unchanged() const;

  private:
    friend RegularFile openRegularFile(const QString& path);
    int fd_ = -1;
};

/// Opens path for reading when it is a regular file. Anything else (a device, a FIFO, a socket, a
/// directory) is NotRegular, found without opening it for reading, so that nothing blocks; a FIFO
/// put in its place meanwhile is caught by the open, which never waits.
RegularFile openRegularFile(const QString& path);

/// The stamp of an open file now.
FileStamp stampOf(int fd);

/// The whole of a regular file, read in pieces up to the size it had when it was opened. A file
/// that is cut, grows or is rewritten meanwhile is Changed, and no bytes are given.
struct FileBytes {
    CsvReadError error = CsvReadError::None;
    QString reason;
    QByteArray bytes;
};
FileBytes readRegularFile(const QString& path);
/// The same for a file already open.
FileBytes readWhole(const RegularFile& file);

/// Reads at most count bytes of fd from offset into into (which keeps its room for the next read),
/// fewer where the file ends or cannot be read; the descriptor's own position is left as it is, so
/// threads may read one file at once.
void readAt(int fd, qint64 offset, qint64 count, QByteArray& into);

/// The first bytes (at most count) of path when it is a regular file; empty otherwise.
QByteArray firstBytesOf(const QString& path, qint64 count);

/// A read-only mapping of an open regular file whose pages, when the file is cut under it, read as
/// zeros instead of ending the program with SIGBUS; cut() then says so, and the reader throws away
/// what it read. One mapping at a time, on the thread that reads it.
class GuardedMapping {
  public:
    /// Maps size bytes of fd; data() is null when the system refuses.
    GuardedMapping(int fd, qint64 size);
    ~GuardedMapping();
    GuardedMapping(const GuardedMapping&) = delete;
    GuardedMapping& operator=(const GuardedMapping&) = delete;

    const char* data() const { return data_; }
    qint64 size() const { return size_; }
    /// Whether a page lay past the end of the file when it was read.
    bool cut() const;
    /// Gives back the memory of the pages before upTo; they are read from the file again if asked for.
    void release(qint64 upTo);

  private:
    char* data_ = nullptr;
    qint64 size_ = 0;
    qint64 released_ = 0;
};

}  // namespace transfer
