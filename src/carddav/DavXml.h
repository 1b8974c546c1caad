#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace carddav {

/// XML names as "{namespace}local", so names from different prefixes compare as the same.
inline const QString kDav = QStringLiteral("DAV:");
inline const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
QString davName(const QString& ns, const QString& local);

/// One property of a multistatus response that the server reported with a 2xx status.
struct DavProp {
    QString text;          // the text inside it (getetag, sync-token, address-data)
    QStringList hrefs;     // the <href> elements inside it (current-user-principal, addressbook-home-set)
    QStringList elements;  // every element inside it, as {ns}local (resourcetype, supported-report-set)
};

/// One <response> of a multistatus body.
struct DavResponse {
    QString href;    // as the server wrote it
    int status = 0;  // the response's own status (sync-collection's 404 for a removed member), 0 when absent
    QMap<QString, DavProp> props;  // by {ns}local name
    bool has(const QString& name) const { return props.contains(name); }
    QString text(const QString& name) const { return props.value(name).text; }
};

struct Multistatus {
    QList<DavResponse> responses;
    QString syncToken;  // the top-level <sync-token> of a sync-collection report
};

/// Reads a 207 Multi-Status body; throws std::runtime_error when it is not one.
Multistatus parseMultistatus(const QByteArray& xml);

/// The status code of an HTTP status line ("HTTP/1.1 404 Not Found" -> 404), 0 when unreadable.
int statusOfLine(const QString& line);

/// The request bodies the client sends. props are {ns}local names.
QByteArray propfindBody(const QStringList& props);
QByteArray syncCollectionBody(const QString& syncToken);
QByteArray addressbookQueryBody();
QByteArray multigetBody(const QStringList& hrefs);

}  // namespace carddav
