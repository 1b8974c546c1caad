#include <gtest/gtest.h>

#include <QTcpSocket>

#include "carddav/SyncFixture.h"

namespace {

using testing_support::DavServer;
using testing_support::ServerKind;

class TestServerTest : public ::testing::TestWithParam<ServerKind> {};

// The tests rely on a server that keeps what the user puts and is gone when the test ends.
TEST_P(TestServerTest, KeepsWhatIsPutAndStopsWithTheTest) {
    int port = 0;
    {
        const std::unique_ptr<DavServer> server = testing_support::startServer(GetParam());
        port = server->port();
        server->createAddressBook(QStringLiteral("book"));
        EXPECT_EQ(207, server
                           ->curl(QStringLiteral("PROPFIND"), DavServer::bookPath(QStringLiteral("book")), {},
                                  {QStringLiteral("Depth: 0")})
                           .status);
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:A\r\nN:A;;;;\r\nEND:VCARD\r\n";
        EXPECT_EQ(201, server
                           ->curl(QStringLiteral("PUT"), QStringLiteral("/alice/book/a.vcf"), card,
                                  {QStringLiteral("Content-Type: text/vcard")})
                           .status);
        EXPECT_EQ(QStringList{QStringLiteral("/alice/book/a.vcf")}, server->cardHrefs(QStringLiteral("book")));
        EXPECT_FALSE(server->syncToken(QStringLiteral("book")).isEmpty());
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_FALSE(socket.waitForConnected(500));
}

PELLUND_ON_BOTH_SERVERS(TestServerTest);

}  // namespace
