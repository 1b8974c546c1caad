#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

/// A real CardDAV server for one test (Radicale or Xandikos), listening on 127.0.0.1 on a free
/// port and keeping its collections in a temporary folder. The user's address books live under
/// "/alice/". It is started by the constructor of the server's own class (which throws when it
/// does not answer in time) and stopped by the destructor; nothing of it outlives the test.
class DavServer {
  public:
    virtual ~DavServer();
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    /// The server's name as tests show it ("Radicale", "Xandikos").
    virtual QString name() const = 0;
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
    /// The address book's current sync token.
    QString syncToken(const QString& bookName) const;
    /// Puts vCards (file name, bytes) straight into the server's storage of an address book made
    /// by createAddressBook, much faster than a PUT each, for the measurements of large books.
    virtual void seedCards(const QString& bookName, const QList<QPair<QString, QByteArray>>& cards) = 0;

  protected:
    DavServer();
    /// Starts the server, trying a few free ports; throws with the server's log when none works.
    void start();
    /// Starts the program on port; false when it did not say it was ready in time.
    virtual bool tryStart(int port) = 0;
    /// Runs program with args, its stderr and stdout into the log, and waits until the log holds
    /// ready (or the program ends, or time is up).
    bool launch(const QString& program, const QStringList& args, const QByteArray& ready);
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    void stop();

  private:
    QString logPath() const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

/// http://127.0.0.1:<port>/ followed by path (without its leading slash).
QString loopbackUrl(int port, const QString& path);

/// Writes bytes to a new file at path; throws when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testing_support
