#include "support/DavServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace testing_support {
namespace {

// A port that nothing listens on right now; the server may still lose it to another program
// before it binds, so a start that fails is tried again on another port.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free local port");
    return probe.serverPort();
}

// A descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Waits until the server's log holds line, the server ends or the deadline passes. inotify says
// when the log was written, the process descriptor when the server ended (it does when it could
// not bind the port). Returns whether the line came.
bool logShows(const QString& logPath, const QByteArray& line, qint64 pid, QDeadlineTimer deadline) {
    const Descriptor changes(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    const Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)));
    if (changes.fd() < 0 || process.fd() < 0 ||
        inotify_add_watch(changes.fd(), QFile::encodeName(logPath).constData(), IN_MODIFY) < 0)
        return false;
    for (;;) {
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(line)) return true;
        pollfd fds[2] = {{changes.fd(), POLLIN, 0}, {process.fd(), POLLIN, 0}};
        const qint64 leftMs = deadline.remainingTime();
        const timespec left{static_cast<time_t>(leftMs / 1000), static_cast<long>(leftMs % 1000) * 1000000};
        const int ready = ppoll(fds, 2, &left, nullptr);
        if (ready < 0 && errno == EINTR) continue;  // a signal: the wait goes on for the time left
        if (ready <= 0 || fds[1].revents) return false;
        char events[4096];
        while (::read(changes.fd(), events, sizeof events) > 0) {
        }
    }
}

constexpr int kStartAttempts = 5;
constexpr int kStartMillis = 15000;

}  // namespace

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

DavServer::DavServer() {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary directory");
}

DavServer::~DavServer() {
    stop();
}

void DavServer::start() {
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const int port = freePort();
        if (tryStart(port)) {
            port_ = port;
            return;
        }
    }
    QFile log(logPath());
    log.open(QIODevice::ReadOnly);
    throw std::runtime_error(name().toStdString() + " did not start: " + log.readAll().toStdString());
}

bool DavServer::launch(const QString& program, const QStringList& args, const QByteArray& ready) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) throw std::runtime_error(program.toStdString() + " is not installed (scripts/deps.sh)");
    // The log goes to a file, not a pipe: with a request per line it would fill a pipe that the
    // test does not read while it waits for something else.
    writeFile(logPath(), {});
    process_.setStandardErrorFile(logPath(), QIODevice::Append);
    process_.setStandardOutputFile(logPath(), QIODevice::Append);
    // A test that is killed takes its server with it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(path, args);
    if (!process_.waitForStarted(kStartMillis)) return false;
    // The server says so once it listens; bounded, or the attempt counts as failed.
    if (logShows(logPath(), ready, process_.processId(), QDeadlineTimer(kStartMillis))) return true;
    stop();
    return false;
}

QString DavServer::logPath() const {
    return dir_.filePath(QStringLiteral("server.log"));
}

void DavServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString loopbackUrl(int port, const QString& path) {
    QString p = path;
    if (p.startsWith(u'/')) p.remove(0, 1);
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(p);
}

QString DavServer::url(const QString& path) const {
    return loopbackUrl(port_, path);
}

QString DavServer::createAddressBook(const QString& name) {
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
        "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>"
        "<D:displayname>" +
        QUrl::fromPercentEncoding(name.section(u'/', -1).toUtf8()).toUtf8() +
        "</D:displayname></D:prop></D:set></D:mkcol>";
    const Reply r = curl(QStringLiteral("MKCOL"), bookPath(name), body,
                         {QStringLiteral("Content-Type: application/xml; charset=utf-8")});
    if (r.status != 201) throw std::runtime_error("MKCOL failed: " + std::to_string(r.status));
    return url(bookPath(name));
}

DavServer::Reply DavServer::curl(const QString& method, const QString& path, const QByteArray& body,
                                 const QStringList& headers) const {
    QStringList args = {QStringLiteral("-s"), QStringLiteral("-X"),         method,
                        QStringLiteral("-u"), user() + u':' + password(),   QStringLiteral("-D"),
                        QStringLiteral("-"),  QStringLiteral("--max-time"), QStringLiteral("20")};
    if (!body.isEmpty()) args << QStringLiteral("--data-binary") << QStringLiteral("@-");
    for (const QString& h : headers) args << QStringLiteral("-H") << h;
    args << url(path);
    QProcess p;
    p.start(QStringLiteral("curl"), args);
    p.write(body);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) throw std::runtime_error("curl did not finish");
    QByteArray out = p.readAllStandardOutput();
    while (out.startsWith("HTTP/1.1 100")) out.remove(0, out.indexOf("\r\n\r\n") + 4);
    Reply reply;
    const qsizetype split = out.indexOf("\r\n\r\n");
    reply.headers = split < 0 ? out : out.left(split);
    reply.body = split < 0 ? QByteArray() : out.mid(split + 4);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^HTTP/[0-9.]+ ([0-9]{3})")).match(QString::fromLatin1(reply.headers));
    if (m.hasMatch()) reply.status = m.captured(1).toInt();
    return reply;
}

QStringList DavServer::cardHrefs(const QString& bookName) const {
    const Reply r =
        curl(QStringLiteral("PROPFIND"), bookPath(bookName),
             "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:getetag/></D:prop></D:propfind>",
             {QStringLiteral("Depth: 1"), QStringLiteral("Content-Type: application/xml")});
    QStringList hrefs;
    const QRegularExpression href(QStringLiteral("<(?:[A-Za-z0-9]+:)?href>([^<]*\\.vcf)</"));
    for (const QRegularExpressionMatch& m : href.globalMatch(QString::fromUtf8(r.body))) hrefs << m.captured(1);
    std::sort(hrefs.begin(), hrefs.end());
    return hrefs;
}

QString DavServer::syncToken(const QString& bookName) const {
    const Reply r = curl(QStringLiteral("PROPFIND"), bookPath(bookName),
                         "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:sync-token/></D:prop>"
                         "</D:propfind>",
                         {QStringLiteral("Depth: 0"), QStringLiteral("Content-Type: application/xml")});
    return QRegularExpression(QStringLiteral("<(?:[A-Za-z0-9]+:)?sync-token>([^<]*)</"))
        .match(QString::fromUtf8(r.body))
        .captured(1);
}

}  // namespace testing_support
