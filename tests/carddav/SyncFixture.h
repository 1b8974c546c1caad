#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "carddav/SyncJob.h"
#include "carddav/SyncRun.h"
#include "store/Database.h"
#include "support/RadicaleServer.h"
#include "support/TempDataDir.h"
#include "support/XandikosServer.h"

namespace testing_support {

/// Which real server a sync test runs against.
enum class ServerKind { Radicale, Xandikos };

inline std::unique_ptr<DavServer> startServer(ServerKind kind) {
    if (kind == ServerKind::Xandikos) return std::make_unique<XandikosServer>();
    return std::make_unique<RadicaleServer>();
}

/// For INSTANTIATE_TEST_SUITE_P: the test's name ends with the server's.
inline std::string serverName(const ::testing::TestParamInfo<ServerKind>& info) {
    return info.param == ServerKind::Xandikos ? "Xandikos" : "Radicale";
}

/// Two data files ("here" and "there", as on two machines) and one address book on a real server,
/// the test's parameter.
class SyncFixture : public ::testing::TestWithParam<ServerKind> {
  protected:
    std::unique_ptr<DavServer> serverPtr = startServer(GetParam());
    DavServer& server = *serverPtr;
    QString bookUrl = server.createAddressBook(QStringLiteral("book"));
    TempDataDir hereDir, thereDir;
    std::unique_ptr<store::Database> here = hereDir.createDb();
    std::unique_ptr<store::Database> there = thereDir.createDb();

    carddav::Account account(const QString& password = DavServer::password()) const {
        return {QUrl(bookUrl), {DavServer::user(), password}};
    }
    /// Syncs and expects it to work.
    carddav::SyncOutcome sync(store::Database& db) {
        const carddav::SyncOutcome outcome = carddav::syncNow(db, account(), 20000);
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        return outcome;
    }
    /// Syncs as the sync window does, answering every question with answer; the questions go to asked.
    carddav::SyncOutcome syncAnswering(store::Database& db, bool answer, QStringList& asked) {
        carddav::SyncJob job(db, account(), nullptr, 20000);
        job.setConfirm([&](const QString& question) {
            asked << question;
            return answer;
        });
        job.start();
        job.waitForEnd();
        EXPECT_TRUE(job.outcome().ok) << job.outcome().message.toStdString();
        return job.outcome();
    }
    /// Replaces the data file of "there" with a copy of the one of "here", as a copied data folder.
    void copyHereToThere() {
        here->close();
        there->close();
        QFile::remove(thereDir.dataFile());
        ASSERT_TRUE(QFile::copy(hereDir.dataFile(), thereDir.dataFile()));
        here = hereDir.openDb();
        there = thereDir.openDb();
    }
    /// Every address as "name|address|reading|folder set", sorted, one a line.
    static std::string addresses(store::Database& db) {
        QStringList rows = queryRows(db, QStringLiteral("SELECT 名前, アドレス, ふりがな, キー FROM メール"));
        rows.sort();
        return rows.join(u'\n').toStdString();
    }
    static qsizetype addressCount(store::Database& db) {
        return scalar(db, QStringLiteral("SELECT count(*) FROM メール")).toLongLong();
    }
    QStringList cards() const { return server.cardHrefs(QStringLiteral("book")); }
    /// The text of the card at href on the server.
    QString cardText(const QString& href) const {
        return QString::fromUtf8(server.curl(QStringLiteral("GET"), href).body);
    }
    /// Puts a vCard on the server as another program would; the HTTP status.
    int putCard(const QString& name, const QByteArray& vcard) const {
        return server
            .curl(QStringLiteral("PUT"), DavServer::bookPath(QStringLiteral("book")) + name, vcard,
                  {QStringLiteral("Content-Type: text/vcard")})
            .status;
    }
};

}  // namespace testing_support

/// Runs the tests of a SyncFixture suite against Radicale and against Xandikos.
#define PELLUND_ON_BOTH_SERVERS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                            \
        Servers, Suite,                                                                                  \
        ::testing::Values(testing_support::ServerKind::Radicale, testing_support::ServerKind::Xandikos), \
        testing_support::serverName)
