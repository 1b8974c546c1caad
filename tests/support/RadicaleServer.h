#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

/// A real Radicale CardDAV server for one test: listening on 127.0.0.1 on a free port, keeping
/// its collections in a temporary folder, with one user whose password is stored in plain text.
/// It is started by the constructor (throws when it does not answer in time) and stopped by the
/// destructor; nothing of it outlives the test.
class RadicaleServer {
  public:
    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    static QString user() { return QStringLiteral("alice"); }
    static QString password() { return QStringLiteral("s3cret-pass"); }
    int port() const { return port_; }
    /// http://127.0.0.1:<port>/ followed by path (without its leading slash).
    QString url(const QString& path = {}) const;
    /// The path of the user's address book made by createAddressBook(name): "/alice/<name>/".
    static QString bookPath(const QString& name) { return QStringLiteral("/%1/%2/").arg(user(), name); }

    /// Makes an empty address book collection of the user (extended MKCOL) and returns its URL.
    QString createAddressBook(const QString& name);

    /// A plain HTTP request made with curl as the user, outside the program's own client: the
    /// status code and the body. headers are "Name: value" lines.
    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray headers;
    };
    Reply curl(const QString& method, const QString& path, const QByteArray& body = {},
               const QStringList& headers = {}) const;
    /// The hrefs of the vCards in an address book (PROPFIND, depth 1), sorted.
    QStringList cardHrefs(const QString& bookName) const;

  private:
    bool tryStart(int port);
    /// Where the server writes its log (its stderr), one line a request.
    QString logPath() const;
    void stop();

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace testing_support
