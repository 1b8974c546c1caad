#include "transfer/FileAccess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace transfer {
namespace {

// Bytes one read brings in when a file is read whole.
constexpr qint64 kPieceBytes = 1 << 20;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 nanoseconds(const timespec& t) {
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp stampOfStat(const struct stat& st) {
    return {static_cast<qint64>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

RegularFile refused(CsvReadError error, const QString& reason = {}) {
    RegularFile out;
    out.error = error;
    out.reason = reason;
    return out;
}

// ---- the guard against SIGBUS ----

// The one mapping being read, for the handler. Lock-free atomics are safe to read in a handler.
std::atomic<char*> guardedStart{nullptr};
std::atomic<qint64> guardedSize{0};
std::atomic<bool> guardedCut{false};
struct sigaction previousBusAction;

qint64 pageSize() {
    static const qint64 size = ::sysconf(_SC_PAGESIZE);
    return size;
}

// A page of the mapping lies past the end of a file that got shorter: zeros take the place of the
// rest of the mapping, the instruction is tried again and reads them, and the reader learns of it
// through cut(). A fault anywhere else is not ours: the action before ours takes it.
void onBus(int signal, siginfo_t* info, void* context) {
    char* const start = guardedStart.load();
    const qint64 size = guardedSize.load();
    char* const at = static_cast<char*>(info->si_addr);
    if (start && at >= start && at < start + size) {
        char* const page = start + (at - start) / pageSize() * pageSize();
        const size_t rest = static_cast<size_t>(start + size - page);
        if (::mmap(page, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            guardedCut.store(true);
            return;
        }
    }
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        if (previousBusAction.sa_sigaction) {
            previousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    // The default: the fault comes again on return and ends the program as it would have.
    ::signal(SIGBUS, SIG_DFL);
}

}  // namespace

// ---- RegularFile ----

RegularFile::RegularFile(RegularFile&& other) noexcept
    : error(other.error), reason(std::move(other.reason)), stamp(other.stamp), fd_(other.release()) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        error = other.error;
        reason = std::move(other.reason);
        stamp = other.stamp;
        fd_ = other.release();
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

int RegularFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool RegularFile::unchanged() const {
    return fd_ >= 0 && stampOf(fd_) == stamp;
}

RegularFile openRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return refused(CsvReadError::CannotOpen, systemReason(errno));
    if (!S_ISREG(st.st_mode)) return refused(CsvReadError::NotRegular);
    // O_NONBLOCK: a FIFO that took the file's place since the look above must not hold the window
    // until a writer comes; a regular file reads the same with it.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return refused(CsvReadError::CannotOpen, systemReason(errno));
    RegularFile out;
    out.fd_ = fd;
    if (::fstat(fd, &st) != 0) return refused(CsvReadError::CannotOpen, systemReason(errno));
    if (!S_ISREG(st.st_mode)) return refused(CsvReadError::NotRegular);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.stamp = stampOfStat(st);
    return out;
}

FileStamp stampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {-1, 0, 0};
    return stampOfStat(st);
}

FileBytes readRegularFile(const QString& path) {
    const RegularFile file = openRegularFile(path);
    if (file.error != CsvReadError::None) return {file.error, file.reason, {}};
    return readWhole(file);
}

FileBytes readWhole(const RegularFile& file) {
    QByteArray bytes(file.stamp.size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < file.stamp.size) {
        const ssize_t n = ::pread(file.fd(), bytes.data() + done,
                                  static_cast<size_t>(std::min(kPieceBytes, file.stamp.size - done)), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {CsvReadError::CannotOpen, systemReason(errno), {}};
        if (n == 0) return {CsvReadError::Changed, {}, {}};  // cut meanwhile
        done += n;
    }
    char more;
    if (::pread(file.fd(), &more, 1, done) != 0 || !file.unchanged()) return {CsvReadError::Changed, {}, {}};
    return {CsvReadError::None, {}, std::move(bytes)};
}

void readAt(int fd, qint64 offset, qint64 count, QByteArray& into) {
    into.resize(count);
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into.data() + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    into.resize(done);
}

QByteArray firstBytesOf(const QString& path, qint64 count) {
    const RegularFile file = openRegularFile(path);
    if (file.error != CsvReadError::None) return {};
    QByteArray bytes(std::min(count, file.stamp.size), Qt::Uninitialized);
    const ssize_t n = ::pread(file.fd(), bytes.data(), static_cast<size_t>(bytes.size()), 0);
    bytes.truncate(n < 0 ? 0 : n);
    return bytes;
}

// ---- GuardedMapping ----

GuardedMapping::GuardedMapping(int fd, qint64 size) : size_(size) {
    void* mapped = size > 0 ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (mapped == MAP_FAILED) return;
    data_ = static_cast<char*>(mapped);
    guardedCut.store(false);
    guardedSize.store(size_);
    guardedStart.store(data_);
    struct sigaction action {};
    action.sa_sigaction = onBus;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
}

GuardedMapping::~GuardedMapping() {
    if (!data_) return;
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
    guardedStart.store(nullptr);
    guardedSize.store(0);
    ::munmap(data_, static_cast<size_t>(size_));
}

bool GuardedMapping::cut() const {
    return data_ && guardedCut.load();
}

void GuardedMapping::release(qint64 upTo) {
    const qint64 end = std::min(upTo, size_) / pageSize() * pageSize();
    if (!data_ || end <= released_) return;
    ::madvise(data_ + released_, static_cast<size_t>(end - released_), MADV_DONTNEED);
    released_ = end;
}

}  // namespace transfer
