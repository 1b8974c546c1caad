/*
 * Speaks WebDAV and CardDAV over HTTP: finds address books, lists and fetches their vCards, and
 * stores or deletes them. Listings, reports and discovery go through sendChecked, which follows
 * redirects, while GET, PUT and DELETE use send directly and take a redirect as a failure. A 207
 * answer becomes a Multistatus in multistatusOf; failWithStatus turns a refused status into a
 * DavError whose kind the caller can act on. The requests share the credentials, the request
 * counter and the deadline. Discovery supplies the book URL that the other calls take, and the
 * ETags learned from a listing, fetch or PUT are what later go into put and remove.
 */
#include "carddav/DavClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "carddav/DavError.h"
#include "carddav/DavXml.h"
#include "store/Error.h"

namespace carddav {
namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Loops that a server steers are bounded, so a server that answers strangely cannot keep a sync
// going for ever: redirects, truncated sync reports.
constexpr int kMaxRedirects = 5;
// One round is one sync-collection report. When the bound is reached syncCollection throws, so the
// changes gathered up to then are not handed out.
constexpr int kMaxSyncRounds = 100;
// Cards asked for in one multiget: 250 hrefs go out as reports of 100, 100 and 50.
constexpr int kFetchBatch = 100;
// What one answer may hold, so a broken or hostile server cannot fill the memory: a listing or
// a batch of vCards, and everything else (discovery, a PUT's or a DELETE's answer).
constexpr qint64 kMaxListing = 64 * 1024 * 1024;
constexpr qint64 kMaxSmall = 4 * 1024 * 1024;

// The method alone decides the cap. A multiget is a REPORT, so a batch of vCards may reach 64 MiB,
// while a single card fetched with GET must fit in 4 MiB.
qint64 capFor(const QByteArray& method) {
    return method == "REPORT" || method == "PROPFIND" ? kMaxListing : kMaxSmall;
}

QByteArray userAgent() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QByteArray("Pellund") : "Pellund/" + version.toUtf8();
}

const QByteArray kXml = "application/xml; charset=utf-8";

// Gives the qualified name under which a WebDAV property is both requested and looked up in the
// parsed answer, so the two cannot drift apart.
QString dav(const char* local) {
    return davName(kDav, QString::fromLatin1(local));
}
QString card(const char* local) {
    return davName(kCardDav, QString::fromLatin1(local));
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses literal addresses only; a host name leaves it null, hence the isNull
    // test.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Runs in send, so each redirect target goes through it as well as the first URL. QUrl keeps
// schemes in lower case, which makes the plain comparison enough.
void checkSafe(const QUrl& url) {
    if (url.scheme() == QStringLiteral("https")) return;
    if (url.scheme() == QStringLiteral("http") && isLoopback(url)) return;
    throw DavError(DavError::Kind::Insecure, 0, url.toString(QUrl::RemoveUserInfo));
}

// A redirect is followed only on the same server (or from http to its https), so the password
// never goes to another host; user and password written into the new URL are dropped.
bool sameServer(const QUrl& from, const QUrl& to) {
    const bool scheme = to.scheme() == from.scheme() ||
                        (from.scheme() == QStringLiteral("http") && to.scheme() == QStringLiteral("https"));
    return scheme && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
           (to.port(-1) == from.port(-1) || to.scheme() != from.scheme());
}

// The canonical form of an href: the percent-encoded path, resolved against where it came from.
QString pathOf(const QUrl& base, const QString& href) {
    return base.resolved(QUrl(href, QUrl::TolerantMode)).path(QUrl::FullyEncoded);
}

// The way back from pathOf: the href is taken as already percent-encoded, so it must not be
// encoded again before it comes here.
QUrl urlOf(const QUrl& base, const QString& href) {
    return base.resolved(QUrl::fromEncoded(href.toUtf8()));
}

// Callers get one exception type for a bad answer: a status other than 207 fails before parsing,
// and the parser's runtime_error is rethrown as a DavError. The text in what tells which request
// it was.
Multistatus multistatusOf(const DavClient::Reply& reply, const QString& what) {
    if (reply.status != 207)
        throw DavError(DavError::Kind::BadReply, reply.status, what + QStringLiteral(": no multistatus"));
    try {
        return parseMultistatus(reply.body);
    } catch (const std::runtime_error& e) {
        throw DavError(DavError::Kind::BadReply, reply.status, what + QStringLiteral(": ") + store::errorText(e));
    }
}

}  // namespace

void failWithStatus(int status, const QString& what) {
    using Kind = DavError::Kind;
    // The order matters: 401 and 412 are picked out before the ranges that contain them. So 404
    // gives Refused, 503 gives ServerError, and a status below 400, such as an unexpected 200 or
    // 302, gives BadReply.
    const Kind kind = status == 401   ? Kind::Unauthorized
                      : status == 412 ? Kind::PreconditionFailed
                      : status >= 500 ? Kind::ServerError
                      : status >= 400 ? Kind::Refused
                                      : Kind::BadReply;
    throw DavError(kind, status, QStringLiteral("%1: HTTP %2").arg(what).arg(status));
}

DavClient::DavClient(Credentials credentials, int timeoutMillis)
    : credentials_(std::move(credentials)),
      timeoutMillis_(timeoutMillis),
      network_(std::make_unique<QNetworkAccessManager>()) {}

DavClient::~DavClient() = default;

// Waits for the answer in a nested event loop. An HTTP error status such as 404 or 412 is returned
// in the Reply for the caller to judge; exceptions are for a URL that is refused, a deadline that
// has passed, an answer over the cap, or no HTTP answer at all.
DavClient::Reply DavClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                 const Headers& headers) {
    // Must stay ahead of the request, which carries the password.
    checkSafe(url);
    if (deadline_.hasExpired())
        throw DavError(DavError::Kind::Network, 0,
                       QStringLiteral("%1: time is up").arg(url.toString(QUrl::RemoveUserInfo)));
    QNetworkRequest request(url);
    // Qt must not follow redirects itself: the 3xx comes back as a status, and sendChecked can
    // apply sameServer before the credentials are sent again.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // remainingTime is -1 for a deadline that is Forever, and then the plain timeout holds. With
    // 12000 ms left and a timeout of 30000 the request gets 12001. The added 1 keeps the value
    // from being 0, which Qt reads as no timeout.
    const qint64 left = deadline_.remainingTime();
    request.setTransferTimeout(left < 0 ? timeoutMillis_
                                        : static_cast<int>(std::min<qint64>(timeoutMillis_, left + 1)));
    // Sent with the first request rather than after a 401, which halves the requests of a sync;
    // a server without authentication gets none.
    if (!credentials_.user.isEmpty() || !credentials_.password.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (credentials_.user + u':' + credentials_.password).toUtf8().toBase64());
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // Counted before the outcome is known, so failed requests and each redirect hop are included.
    ++requests_;
    std::unique_ptr<QNetworkReply> reply(network_->sendCustomRequest(request, method, body));
    const qint64 cap = capFor(method);
    bool tooLarge = false;
    // total is -1 while the length is unknown, and then only the bytes received can trip the cap;
    // a declared length above it ends the request at the first progress signal. abort makes the
    // reply finish, which also ends the loop below.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
        if (received <= cap && total <= cap) return;
        tooLarge = true;
        reply->abort();
    });
    // A reply that has already finished will not emit finished again, and the loop would then wait
    // for ever.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A sync that is being stopped (its window closes, the program ends) cuts its request short.
        QTimer stopCheck;
        // So does its deadline, however the server drips its answer.
        QObject::connect(&stopCheck, &QTimer::timeout, reply.get(), [this, &reply] {
            if (QThread::currentThread()->isInterruptionRequested() || deadline_.hasExpired()) reply->abort();
        });
        // Neither the interruption flag nor the deadline sends a signal, so both are polled;
        // stopping takes about 100 ms at most while the loop runs.
        stopCheck.start(100);
        loop.exec();
    }
    // Tested before the status: an aborted answer may already have its 207, and its cut-off body
    // would otherwise pass as a whole one.
    if (tooLarge)
        throw DavError(DavError::Kind::BadReply, 0,
                       QStringLiteral("%1 %2: the answer is larger than %3 MiB")
                           .arg(QString::fromLatin1(method), url.toString(QUrl::RemoveUserInfo))
                           .arg(cap / (1024 * 1024)));
    Reply out;
    // Without any HTTP answer (connection refused, TLS failure) the attribute is missing and toInt
    // gives 0. A 404 is an error to Qt too, but has a status and so goes back to the caller.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (out.status == 0)
        throw DavError(DavError::Kind::Network, 0,
                       QStringLiteral("%1 %2: %3")
                           .arg(QString::fromLatin1(method), url.toString(QUrl::RemoveUserInfo), reply->errorString()));
    out.body = reply->readAll();
    out.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    if (reply->hasRawHeader("Location"))
        out.location = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location"))).adjusted(QUrl::RemoveUserInfo);
    return out;
}

// Follows redirects on the same server; url becomes where the answer came from.
DavClient::Reply DavClient::sendChecked(const QByteArray& method, QUrl& url, const QByteArray& body,
                                        const Headers& headers) {
    QUrl& at = url;
    for (int hop = 0;; ++hop) {
        Reply reply = send(method, at, body, headers);
        // 304 means "not modified" and names no new place, so it is returned like an ordinary
        // answer.
        const bool redirect = reply.status >= 300 && reply.status < 400 && reply.status != 304;
        if (!redirect) return reply;
        // hop 0 is the first request, so five redirects are followed with six requests in all, and
        // a sixth redirect throws. Each hop repeats the same method, body and headers.
        if (hop == kMaxRedirects || !reply.location.isValid() || !sameServer(at, reply.location))
            throw DavError(DavError::Kind::BadReply, reply.status,
                           QStringLiteral("%1: redirected to %2")
                               .arg(at.toString(QUrl::RemoveUserInfo), reply.location.toString()));
        at = reply.location;
    }
}

// Only 401 throws here. Other statuses go back because callers read them differently:
// isAddressBook takes them as "no", syncToken as a failure.
DavClient::Reply DavClient::propfind(QUrl& url, int depth, const QStringList& props) {
    Reply reply = sendChecked("PROPFIND", url, propfindBody(props),
                              {{"Depth", QByteArray::number(depth)}, {"Content-Type", kXml}});
    if (reply.status == 401) failWithStatus(401, url.toString(QUrl::RemoveUserInfo));
    return reply;
}

// Moves url to where the answer came from, even when the result is false. A status other than 207
// or 401 means "not an address book", which lets discovery go on to the next step.
bool DavClient::isAddressBook(QUrl& url) {
    const Reply reply = propfind(url, 0, {dav("resourcetype")});
    if (reply.status != 207) return false;
    for (const DavResponse& r : multistatusOf(reply, url.toString()).responses)
        if (r.props.value(dav("resourcetype")).elements.contains(card("addressbook"))) return true;
    return false;
}

QUrl DavClient::discoverAddressBook(const QUrl& start) {
    // first() needs a non-empty list, which findAddressBooks guarantees by throwing when it finds
    // none.
    return findAddressBooks(start).first().url;
}

QList<FoundBook> DavClient::findAddressBooks(const QUrl& start) {
    QUrl url = start;
    // url is by now the address after redirects, so later calls go straight there. The name stays
    // empty, as only the resource type was asked for.
    if (isAddressBook(url)) return {FoundBook{url, {}}};
    // The principal: named by the URL given, or by the server's well-known address for CardDAV.
    QString principal;
    QUrl principalBase;
    int refusal = 0;  // the worst status of the places asked, named when none of them answers
    for (QUrl candidate : {start, start.resolved(QUrl(QStringLiteral("/.well-known/carddav")))}) {
        QUrl at = candidate;
        Reply reply = sendChecked("PROPFIND", at, propfindBody({dav("current-user-principal")}),
                                  {{"Depth", "0"}, {"Content-Type", kXml}});
        if (reply.status == 401) failWithStatus(401, at.toString(QUrl::RemoveUserInfo));
        if (reply.status != 207) {
            refusal = std::max(refusal, reply.status);
            continue;
        }
        for (const DavResponse& r : multistatusOf(reply, at.toString()).responses)
            if (!r.props.value(dav("current-user-principal")).hrefs.isEmpty())
                principal = r.props.value(dav("current-user-principal")).hrefs.first();
        if (!principal.isEmpty()) {
            // The principal's href may be relative, so it is resolved against the URL that
            // answered, after redirects.
            principalBase = at;
            break;
        }
    }
    // A place that answered below 400 without a multistatus, such as a plain 200 page, does not
    // count as a refusal and leads to the message below.
    if (principal.isEmpty() && refusal >= 400)
        failWithStatus(refusal, QStringLiteral("discovery at %1").arg(start.toString(QUrl::RemoveUserInfo)));
    if (principal.isEmpty())
        throw DavError(DavError::Kind::Refused, 0,
                       QStringLiteral("no current-user-principal at %1").arg(start.toString(QUrl::RemoveUserInfo)));
    QUrl principalUrl = urlOf(principalBase, principal);
    const Reply homeReply = propfind(principalUrl, 0, {card("addressbook-home-set")});
    if (homeReply.status != 207) failWithStatus(homeReply.status, principalUrl.toString());
    QString home;
    for (const DavResponse& r : multistatusOf(homeReply, principalUrl.toString()).responses)
        if (!r.props.value(card("addressbook-home-set")).hrefs.isEmpty())
            home = r.props.value(card("addressbook-home-set")).hrefs.first();
    if (home.isEmpty())
        throw DavError(DavError::Kind::Refused, 0, QStringLiteral("no addressbook-home-set at %1").arg(principal));
    QUrl homeUrl = urlOf(principalUrl, home);
    // Depth 1 covers the home and its direct children; the resource type then sorts out what is no
    // address book.
    const Reply books = propfind(homeUrl, 1, {dav("resourcetype"), dav("displayname")});
    if (books.status != 207) failWithStatus(books.status, homeUrl.toString());
    QList<QPair<QString, QString>> found;  // path, name
    for (const DavResponse& r : multistatusOf(books, homeUrl.toString()).responses)
        if (r.props.value(dav("resourcetype")).elements.contains(card("addressbook")))
            found.append({pathOf(homeUrl, r.href), r.text(dav("displayname")).trimmed()});
    if (found.isEmpty())
        throw DavError(DavError::Kind::Refused, 0, QStringLiteral("no address book in %1").arg(homeUrl.toString()));
    // Servers may list in any order. Sorting by path keeps discoverAddressBook on the same book
    // from one run to the next.
    std::sort(found.begin(), found.end());
    QList<FoundBook> out;
    for (const auto& [path, name] : found) out.append(FoundBook{urlOf(homeUrl, path), name});
    return out;
}

std::optional<QString> DavClient::syncToken(const QUrl& book) {
    QUrl url = book;
    const Reply reply = propfind(url, 0, {dav("sync-token"), dav("supported-report-set")});
    if (reply.status != 207) failWithStatus(reply.status, book.toString());
    for (const DavResponse& r : multistatusOf(reply, book.toString()).responses) {
        const bool offered = r.props.value(dav("supported-report-set")).elements.contains(dav("sync-collection"));
        const QString token = r.text(dav("sync-token")).trimmed();
        // Both are needed: a token is of no use when the collection does not offer the report that
        // takes it.
        if (offered && !token.isEmpty()) return token;
    }
    return std::nullopt;
}

// Each round asks with the token of the previous answer and appends to the same delta, in order of
// arrival and without merging. The token returned is the last one received, from which the next
// sync can start.
std::optional<SyncDelta> DavClient::syncCollection(const QUrl& book, const QString& token) {
    SyncDelta delta;
    delta.token = token;
    const QString self = book.path(QUrl::FullyEncoded);
    for (int round = 0; round < kMaxSyncRounds; ++round) {
        QUrl at = book;
        const Reply reply =
            sendChecked("REPORT", at, syncCollectionBody(delta.token), {{"Depth", "0"}, {"Content-Type", kXml}});
        // A token the server has forgotten (RFC 6578: 403 or 409 with valid-sync-token).
        if ((reply.status == 403 || reply.status == 409) && !delta.token.isEmpty()) return std::nullopt;
        // A 403 or 409 on an empty token ends here as an error, since there was no old token to
        // blame.
        if (reply.status >= 400) failWithStatus(reply.status, QStringLiteral("sync-collection ") + book.toString());
        const Multistatus ms = multistatusOf(reply, book.toString());
        bool truncated = false;
        for (const DavResponse& r : ms.responses) {
            const QString href = pathOf(book, r.href);
            if (href == self) {
                // 507 on the collection itself is how a server says it cut the report short and
                // more changes follow.
                truncated = r.status == 507;
                continue;
            }
            if (r.status == 404)
                delta.removed << href;
            else if (r.has(dav("getetag")))
                delta.changed << RemoteItem{href, r.text(dav("getetag")).trimmed()};
        }
        // Without a new token there would be no point from which to ask for the next changes.
        if (ms.syncToken.isEmpty())
            throw DavError(DavError::Kind::BadReply, reply.status, QStringLiteral("sync-collection without a token"));
        const bool moved = ms.syncToken != delta.token;
        delta.token = ms.syncToken;
        // A truncated answer with an unchanged token would bring the same question and answer
        // again, so the loop ends with what it has.
        if (!truncated || !moved) return delta;
    }
    throw DavError(DavError::Kind::BadReply, 0, QStringLiteral("sync-collection never ends"));
}

QList<RemoteItem> DavClient::listCards(const QUrl& book) {
    QUrl at = book;
    Reply reply = sendChecked("REPORT", at, addressbookQueryBody(), {{"Depth", "1"}, {"Content-Type", kXml}});
    // These statuses are taken as "report not supported". Others, such as 401, 404 or 503, are
    // real failures and throw below.
    if (reply.status == 400 || reply.status == 403 || reply.status == 405 || reply.status == 501) {
        QUrl url = book;  // a server without addressbook-query still lists its members
        reply = propfind(url, 1, {dav("getetag")});
    }
    if (reply.status >= 400) failWithStatus(reply.status, QStringLiteral("listing ") + book.toString());
    QList<RemoteItem> items;
    const QString self = book.path(QUrl::FullyEncoded);
    for (const DavResponse& r : multistatusOf(reply, book.toString()).responses) {
        const QString href = pathOf(book, r.href);
        // The PROPFIND fallback also reports the collection, which can have an ETag of its own and
        // must not pass for a card.
        if (href != self && r.has(dav("getetag"))) items << RemoteItem{href, r.text(dav("getetag")).trimmed()};
    }
    return items;
}

// Cards come in the order of the server's answers, not of hrefs, and some may be missing, so a
// caller has to match them by href.
QList<RemoteCard> DavClient::fetchCards(const QUrl& book, const QStringList& hrefs) {
    QList<RemoteCard> cards;
    for (qsizetype from = 0; from < hrefs.size(); from += kFetchBatch) {
        const QStringList batch = hrefs.mid(from, kFetchBatch);
        QUrl at = book;
        const Reply reply = sendChecked("REPORT", at, multigetBody(batch), {{"Depth", "1"}, {"Content-Type", kXml}});
        // Caught before the one-by-one fallback, which would only repeat the refused password.
        if (reply.status == 401)
            failWithStatus(reply.status, QStringLiteral("addressbook-multiget ") + book.toString());
        if (reply.status >= 400) {
            // One card the server cannot serve may fail the whole batch: each is fetched alone,
            // and the ones that still fail are left out (the caller names them).
            for (const QString& href : batch)
                if (std::optional<RemoteCard> one = fetchOne(book, href)) cards << *one;
            continue;
        }
        // A card the server no longer has comes back without address-data and is left out.
        for (const DavResponse& r : multistatusOf(reply, book.toString()).responses)
            if (r.has(card("address-data")))
                cards << RemoteCard{pathOf(book, r.href), r.text(dav("getetag")).trimmed(),
                                    r.text(card("address-data")).toUtf8()};
    }
    return cards;
}

// Any status but 200 and 401 gives nullopt, redirects included, so one bad card does not stop the
// rest of the batch.
std::optional<RemoteCard> DavClient::fetchOne(const QUrl& book, const QString& href) {
    const Reply reply = send("GET", urlOf(book, href));
    if (reply.status == 401) failWithStatus(reply.status, QStringLiteral("GET ") + href);
    if (reply.status != 200) return std::nullopt;
    return RemoteCard{href, reply.etag, reply.body};
}

QString DavClient::put(const QUrl& book, const QString& href, const QByteArray& vcard, const Precondition& pre) {
    const QUrl url = urlOf(book, href);
    Headers headers = {{"Content-Type", "text/vcard; charset=utf-8"}};
    // With "*" the server refuses to store over an existing card and answers 412, which
    // failWithStatus turns into PreconditionFailed; a stale ETag in If-Match ends the same way.
    if (pre.etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), pre.etag.toLatin1()));
    const Reply reply = send("PUT", url, vcard, headers);
    // 201 (created) and 204 (replaced) both pass. A redirect counts as failure, so the card is not
    // sent on to another URL.
    if (reply.status >= 300) failWithStatus(reply.status, QStringLiteral("PUT ") + href);
    if (!reply.etag.isEmpty()) return reply.etag;
    // A server that answers a PUT without its ETag tells it when asked; without it the next edit
    // here would be refused as a change made elsewhere.
    try {
        QUrl at = url;
        const Reply asked = propfind(at, 0, {dav("getetag")});
        if (asked.status != 207) return {};
        for (const DavResponse& r : multistatusOf(asked, href).responses)
            if (r.has(dav("getetag"))) return r.text(dav("getetag")).trimmed();
    } catch (const DavError&) {
        // the card is stored all the same; the next sync learns its ETag from the listing
    }
    return {};
}

// When the card has changed since etag the server answers 412, and the caller sees
// PreconditionFailed with the card still in place.
void DavClient::remove(const QUrl& book, const QString& href, const QString& etag) {
    const Reply reply = send("DELETE", urlOf(book, href), {}, {{"If-Match", etag.toLatin1()}});
    // The wanted state is already reached, so repeating a delete whose answer was lost succeeds.
    if (reply.status == 404) return;
    if (reply.status >= 300) failWithStatus(reply.status, QStringLiteral("DELETE ") + href);
}

}  // namespace carddav
