#include "session/OpenAhead.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <optional>
#include <system_error>

#include "session/DataFiles.h"
#include "session/PasswordDigest.h"
#include "session/PasswordKey.h"
#include "store/Database.h"
#include "store/Processors.h"
#include "store/Schema.h"
#include "store/Settings.h"

namespace session {

namespace {

// The file as the system knows it, so a data.mdb put in place of the one opened ahead (a copy, a
// restore by hand) is opened anew rather than read through the old connection.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

QString sameDir(const QString& dir) {
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

OpenAhead* current = nullptr;  // the one of this process, while it lives

}  // namespace

struct OpenAhead::Opened {
    QByteArray key;
    FileIdentity identity;
    std::unique_ptr<store::Database> db;
    ~Opened() { wipe(key); }
};

namespace {

// Whether nothing beside the file asks the start-up to open it itself. Looked at before the lock
// is taken ahead, so this program's own lock file does not read as another program's.
bool plainStart(const QString& dir) {
    const QString path = dataFilePath(dir);
    return !QFile::exists(lockFilePath(dir)) && !QFile::exists(path + QStringLiteral("-journal")) &&
           !QFile::exists(keyMarkerPath(path));
}

// Runs on the thread. Every failure leaves the file to the start-up, which meets it again and
// tells the user in the usual way.
std::unique_ptr<OpenAhead::Opened> openAhead(const QString& dir) {
    const QString path = dataFilePath(dir);
    try {
        auto opened = std::make_unique<OpenAhead::Opened>();
        opened->key = store::databaseKey(dir);
        const std::optional<FileIdentity> identity = identityOf(path);
        if (!identity) return nullptr;
        opened->identity = *identity;
        opened->db = store::Database::open(path, opened->key);
        store::verifySchema(*opened->db);
        return opened;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Runs on the lock's thread.
std::unique_ptr<QLockFile> lockAhead(const QString& dir) {
    std::unique_ptr<QLockFile> lock = dataDirLock(dir);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

// Starts fn on a thread of its own and gives the future of its result; an invalid one when no
// thread is to be had (the start-up then does the work itself).
template <typename Result, typename Fn>
std::future<Result> startThread(std::thread& thread, Fn fn) {
    std::packaged_task<Result()> task(std::move(fn));
    std::future<Result> result = task.get_future();
    try {
        thread = std::thread(std::move(task));
    } catch (const std::system_error&) {
        return {};
    }
    store::keepOffThisProcessor(thread);
    return result;
}

}  // namespace

OpenAhead::OpenAhead(const QString& dataDir) : dataDir_(sameDir(dataDir)) {
    // Qt takes the first thread that asks for its thread data as the program's main thread. The
    // threads started here read pellund.ini and take the lock through Qt before the application
    // exists, so this thread asks first; otherwise the application, made while one of them runs,
    // would count as made outside the main thread.
    QThread::currentThread();
    const bool open = plainStart(dataDir_);
    locking_ = startThread<std::unique_ptr<QLockFile>>(lockThread_, [dir = dataDir_] { return lockAhead(dir); });
    if (open) opening_ = startThread<std::unique_ptr<Opened>>(thread_, [dir = dataDir_] { return openAhead(dir); });
    current = this;
}

OpenAhead::~OpenAhead() {
    if (current == this) current = nullptr;
    if (thread_.joinable()) thread_.join();
    if (lockThread_.joinable()) lockThread_.join();
}

void OpenAhead::wait() const {
    if (opening_.valid()) opening_.wait();
}

std::unique_ptr<store::Database> OpenAhead::take(const QString& dataDir, const QByteArray& key) {
    if (!current || !current->opening_.valid() || current->dataDir_ != sameDir(dataDir)) return nullptr;
    const std::unique_ptr<Opened> opened = current->opening_.get();
    if (!opened || opened->key != key || identityOf(dataFilePath(dataDir)) != opened->identity) return nullptr;
    return std::move(opened->db);
}

std::unique_ptr<QLockFile> OpenAhead::takeLock(const QString& dataDir) {
    if (!current || !current->locking_.valid() || current->dataDir_ != sameDir(dataDir)) return nullptr;
    return current->locking_.get();
}

}  // namespace session
