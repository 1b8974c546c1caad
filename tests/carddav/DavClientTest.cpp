#include <gtest/gtest.h>

#include <QTcpServer>

#include "carddav/DavClient.h"
#include "carddav/DavError.h"
#include "support/RadicaleServer.h"

namespace {

using carddav::Credentials;
using carddav::DavClient;
using carddav::DavError;
using carddav::Precondition;
using testing_support::RadicaleServer;

QByteArray vcard(const QString& uid, const QString& name) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:;%2;;;\r\nEND:VCARD\r\n")
        .arg(uid, name)
        .toUtf8();
}

class DavClientTest : public ::testing::Test {
  protected:
    RadicaleServer server;
    QUrl book{server.createAddressBook(QStringLiteral("book"))};
    DavClient client{Credentials{RadicaleServer::user(), RadicaleServer::password()}, 10000};

    // A card put by someone else, with plain HTTP.
    void putOutside(const QString& uid, const QString& name) {
        ASSERT_EQ(201, server
                           .curl(QStringLiteral("PUT"),
                                 RadicaleServer::bookPath(QStringLiteral("book")) + uid + QStringLiteral(".vcf"),
                                 vcard(uid, name), {QStringLiteral("Content-Type: text/vcard")})
                           .status);
    }
    DavError::Kind failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const DavError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "no DavError";
        return DavError::Kind::BadReply;
    }
};

// The user may give the server, the principal or the address book itself.
TEST_F(DavClientTest, FindsTheAddressBookFromAnyStartingPoint) {
    server.createAddressBook(QStringLiteral("second"));  // the first one by name is chosen
    for (const QString& start : {server.url(), server.url(QStringLiteral("/alice/")), book.toString()})
        EXPECT_EQ(book, client.discoverAddressBook(QUrl(start))) << start.toStdString();
}

TEST_F(DavClientTest, SyncCollectionReportsChangesAndRemovalsSinceItsToken) {
    putOutside(QStringLiteral("a"), QStringLiteral("A"));
    putOutside(QStringLiteral("b"), QStringLiteral("B"));
    const std::optional<QString> offered = client.syncToken(book);
    ASSERT_TRUE(offered);
    const auto first = client.syncCollection(book, QString());
    ASSERT_TRUE(first);
    EXPECT_EQ(2, first->changed.size());
    EXPECT_EQ(*offered, first->token);

    putOutside(QStringLiteral("c"), QStringLiteral("C"));
    ASSERT_EQ(200, server.curl(QStringLiteral("DELETE"), QStringLiteral("/alice/book/a.vcf")).status);
    const auto next = client.syncCollection(book, first->token);
    ASSERT_TRUE(next);
    ASSERT_EQ(1, next->changed.size());
    EXPECT_EQ(QStringLiteral("/alice/book/c.vcf"), next->changed[0].href);
    EXPECT_EQ(QStringList{QStringLiteral("/alice/book/a.vcf")}, next->removed);

    // A token the server never gave: the caller falls back to listing.
    EXPECT_FALSE(client.syncCollection(book, QStringLiteral("http://radicale.org/ns/sync/0000")));
}

TEST_F(DavClientTest, ListsAndFetchesTheCards) {
    putOutside(QStringLiteral("a"), QStringLiteral("山田"));
    putOutside(QStringLiteral("b"), QStringLiteral("B"));
    const QList<carddav::RemoteItem> items = client.listCards(book);
    ASSERT_EQ(2, items.size());
    const QList<carddav::RemoteCard> cards = client.fetchCards(book, {items[0].href, items[1].href});
    ASSERT_EQ(2, cards.size());
    for (const carddav::RemoteCard& c : cards) {
        EXPECT_FALSE(c.etag.isEmpty());
        if (c.href.endsWith(QStringLiteral("a.vcf"))) {
            EXPECT_TRUE(QString::fromUtf8(c.data).contains(u"FN:山田"));
        }
    }
}

// Every PUT and DELETE states what it expects, so a change made elsewhere meanwhile is never lost.
TEST_F(DavClientTest, WritesOnlyOverTheVersionTheyKnow) {
    const QString href = QStringLiteral("/alice/book/x.vcf");
    const QString etag =
        client.put(book, href, vcard(QStringLiteral("x"), QStringLiteral("X")), Precondition::absent());
    ASSERT_FALSE(etag.isEmpty());
    EXPECT_EQ(DavError::Kind::PreconditionFailed, failureOf([&] {
                  client.put(book, href, vcard(QStringLiteral("x"), QStringLiteral("Y")), Precondition::absent());
              }));
    const QString changed =
        client.put(book, href, vcard(QStringLiteral("x"), QStringLiteral("Y")), Precondition::at(etag));
    EXPECT_NE(etag, changed);
    EXPECT_EQ(DavError::Kind::PreconditionFailed, failureOf([&] {
                  client.put(book, href, vcard(QStringLiteral("x"), QStringLiteral("Z")), Precondition::at(etag));
              }));
    EXPECT_EQ(DavError::Kind::PreconditionFailed, failureOf([&] { client.remove(book, href, etag); }));
    EXPECT_TRUE(server.curl(QStringLiteral("GET"), href).body.contains("FN:Y"));
    client.remove(book, href, changed);
    EXPECT_TRUE(server.cardHrefs(QStringLiteral("book")).isEmpty());
}

TEST_F(DavClientTest, TellsWhyARequestFailed) {
    DavClient wrongPassword(Credentials{RadicaleServer::user(), QStringLiteral("wrong")}, 10000);
    EXPECT_EQ(DavError::Kind::Unauthorized, failureOf([&] { wrongPassword.syncToken(book); }));
    EXPECT_EQ(DavError::Kind::Unauthorized, failureOf([&] { wrongPassword.discoverAddressBook(QUrl(server.url())); }));

    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(DavError::Kind::Network, failureOf([&] {
                  client.syncToken(QUrl(QStringLiteral("http://127.0.0.1:%1/alice/book/").arg(closedPort)));
              }));

    // The password goes with every request: plain http to another machine is refused unsent.
    const int before = client.requestCount();
    EXPECT_EQ(DavError::Kind::Insecure,
              failureOf([&] { client.discoverAddressBook(QUrl(QStringLiteral("http://example.org/dav/"))); }));
    EXPECT_EQ(before, client.requestCount());
}

}  // namespace
