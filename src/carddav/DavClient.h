#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace carddav {

struct Credentials {
    QString user;
    QString password;
};

/// A vCard on the server: where it is and the version it has.
struct RemoteItem {
    QString href;  // the URL's path, percent-encoded as the server sent it
    QString etag;
};
struct RemoteCard {
    QString href;
    QString etag;
    QByteArray data;
};

/// An address book found on the server: where it is and the name it shows.
struct FoundBook {
    QUrl url;
    QString name;  // its displayname; empty when it has none
    bool operator==(const FoundBook&) const = default;
};

/// What changed in a collection since a sync token (RFC 6578).
struct SyncDelta {
    QList<RemoteItem> changed;
    QStringList removed;
    QString token;
};

/// What a PUT or DELETE may assume about the resource: that it does not exist yet
/// (If-None-Match: *) or that it is still at this ETag (If-Match). There is no unconditional form,
/// so a change made by someone else is never overwritten.
struct Precondition {
    static Precondition absent() { return {}; }
    static Precondition at(const QString& etag) { return {etag}; }
    QString etag;  // empty: must not exist
};

/// A WebDAV/CardDAV client over QNetworkAccessManager. Every call waits for its answer (in a local
/// event loop), so the client is used from a worker thread, never from the window's; each call
/// throws DavError when the request fails. Plain http is refused except to this machine, as the
/// password goes with every request.
class DavClient {
  public:
    DavClient(Credentials credentials, int timeoutMillis = 30000);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    /// The address book at url: url itself when it is one; else found through
    /// /.well-known/carddav, current-user-principal and addressbook-home-set (the first address
    /// book of the home).
    QUrl discoverAddressBook(const QUrl& url);
    /// The same, with every address book of the home in the order of their paths: url alone
    /// when it is one.
    QList<FoundBook> findAddressBooks(const QUrl& url);
    /// The collection's sync token, when it offers the sync-collection report.
    std::optional<QString> syncToken(const QUrl& book);
    /// The changes since token (empty: everything). nullopt when the server no longer knows the
    /// token; the caller then lists the members.
    std::optional<SyncDelta> syncCollection(const QUrl& book, const QString& token);
    /// Every vCard in the collection with its ETag (addressbook-query).
    QList<RemoteItem> listCards(const QUrl& book);
    /// The vCards at these hrefs (addressbook-multiget, in batches); one that the server cannot
    /// serve is left out.
    QList<RemoteCard> fetchCards(const QUrl& book, const QStringList& hrefs);
    /// Stores a vCard; returns its new ETag (empty when the server sends none).
    QString put(const QUrl& book, const QString& href, const QByteArray& vcard, const Precondition& pre);
    /// Deletes a vCard that must still be at etag. A vCard already gone counts as deleted.
    void remove(const QUrl& book, const QString& href, const QString& etag);

    /// Every request after this moment fails as a network failure, and none waits past it: the
    /// exit sync must end, however slow the server.
    void setDeadline(QDeadlineTimer deadline) { deadline_ = deadline; }

    /// How many HTTP requests this client has sent.
    int requestCount() const { return requests_; }

    struct Reply {
        int status = 0;
        QByteArray body;
        QString etag;
        QUrl location;
    };
    /// One request; redirects are not followed here. Throws DavError on a network failure only.
    Reply send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
               const QList<QPair<QByteArray, QByteArray>>& headers = {});

  private:
    /// url becomes where the answer came from, after redirects.
    Reply sendChecked(const QByteArray& method, QUrl& url, const QByteArray& body,
                      const QList<QPair<QByteArray, QByteArray>>& headers);
    Reply propfind(QUrl& url, int depth, const QStringList& props);
    bool isAddressBook(QUrl& url);
    std::optional<RemoteCard> fetchOne(const QUrl& book, const QString& href);

    Credentials credentials_;
    int timeoutMillis_;
    std::unique_ptr<QNetworkAccessManager> network_;
    int requests_ = 0;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
};

/// The DavError for an answer with this status (401, 412, 4xx, 5xx).
[[noreturn]] void failWithStatus(int status, const QString& what);

}  // namespace carddav
