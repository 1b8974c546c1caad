#include <gtest/gtest.h>

#include <QTcpSocket>

#include "support/RadicaleServer.h"

namespace {

using testing_support::RadicaleServer;

// The tests rely on a server that keeps what the user puts and is gone when the test ends.
TEST(RadicaleServerTest, KeepsWhatIsPutAndStopsWithTheTest) {
    int port = 0;
    {
        RadicaleServer server;
        port = server.port();
        server.createAddressBook(QStringLiteral("book"));
        EXPECT_EQ(207, server
                           .curl(QStringLiteral("PROPFIND"), RadicaleServer::bookPath(QStringLiteral("book")), {},
                                 {QStringLiteral("Depth: 0")})
                           .status);
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:A\r\nEND:VCARD\r\n";
        EXPECT_EQ(201, server
                           .curl(QStringLiteral("PUT"), QStringLiteral("/alice/book/a.vcf"), card,
                                 {QStringLiteral("Content-Type: text/vcard")})
                           .status);
        EXPECT_EQ(QStringList{QStringLiteral("/alice/book/a.vcf")}, server.cardHrefs(QStringLiteral("book")));
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_FALSE(socket.waitForConnected(500));
}

}  // namespace
