#include "cli/FileHandOff.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <memory>

#include "session/DataFiles.h"
#include "text/Utf8.h"

namespace cli {
namespace {

// The files go as UTF-8 lines ended by an empty line; the running program answers "ok".
constexpr int kWaitMs = 5000;
const QByteArray kTaken = "ok\n";

constexpr int kStartUpWaitMs = 20000;
constexpr int kRetryMs = 50;

// Whether a live program other than this one holds the lock of the data folder (this one may have
// taken it already, beside its own start). The lock is only looked at, never taken, so a program
// starting at this moment still gets it.
bool folderIsHeld(const QString& dataDir) {
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(session::lockFilePath(dataDir)).getLockInfo(&pid, &host, &application) || pid <= 0) return false;
    if (pid == QCoreApplication::applicationPid()) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QByteArray message(const QStringList& files) {
    QByteArray bytes;
    for (const QString& f : files) bytes += f.toUtf8() + '\n';
    return bytes + '\n';
}

}  // namespace

QString handOffSocket(const QString& dataDir) {
    // The folder's own path, so that two spellings of it (through a link, say) meet.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? QFileInfo(dataDir).absoluteFilePath() : canonical;
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString where = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : folder;
    return QDir(where).filePath(QStringLiteral("pellund-%1.socket").arg(QString::fromLatin1(hash)));
}

bool handToRunning(const QString& dataDir, const QStringList& files) {
    QLocalSocket socket;
    // A program that holds the folder's lock but does not listen yet is still in its start-up:
    // its socket comes once the file is open.
    const QDeadlineTimer deadline(kStartUpWaitMs);
    for (;;) {
        socket.connectToServer(handOffSocket(dataDir));
        if (socket.waitForConnected(kWaitMs)) break;
        if (deadline.hasExpired() || !folderIsHeld(dataDir)) return false;
        QThread::msleep(kRetryMs);
    }
    socket.write(message(files));
    if (!socket.waitForBytesWritten(kWaitMs)) return false;
    QByteArray answer;
    while (answer.size() < kTaken.size() && socket.waitForReadyRead(kWaitMs)) answer += socket.readAll();
    return answer.startsWith(kTaken);
}

FileReceiver::FileReceiver(const QString& dataDir, QObject* parent)
    : QObject(parent), socket_(handOffSocket(dataDir)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &FileReceiver::takeConnection);
}

bool FileReceiver::listen() {
    // The caller holds the lock, so a socket there is one a killed program left.
    QLocalServer::removeServer(socket_);
    if (server_->listen(socket_)) return true;
    qWarning("pellund: cannot listen on %s for files from later starts: %s", qUtf8Printable(socket_),
             qUtf8Printable(server_->errorString()));
    return false;
}

void FileReceiver::takeConnection() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, received] {
            *received += client->readAll();
            if (!received->endsWith("\n\n") && *received != "\n") return;
            QStringList files;
            for (const QByteArray& line : received->split('\n'))
                if (!line.isEmpty()) files << text::fromUtf8(line);
            client->write(kTaken);
            client->flush();
            client->disconnectFromServer();
            Q_EMIT filesArrived(files);
        });
    }
}

}  // namespace cli
