#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "carddav/SyncRun.h"
#include "store/Database.h"
#include "support/RadicaleServer.h"
#include "support/TempDataDir.h"

namespace testing_support {

/// Two data files ("here" and "there", as on two machines) and one address book on a real server.
class SyncFixture : public ::testing::Test {
  protected:
    RadicaleServer server;
    QString bookUrl = server.createAddressBook(QStringLiteral("book"));
    TempDataDir hereDir, thereDir;
    std::unique_ptr<store::Database> here = hereDir.createDb();
    std::unique_ptr<store::Database> there = thereDir.createDb();

    carddav::Account account(const QString& password = RadicaleServer::password()) const {
        return {QUrl(bookUrl), {RadicaleServer::user(), password}};
    }
    /// Syncs and expects it to work.
    carddav::SyncOutcome sync(store::Database& db) {
        const carddav::SyncOutcome outcome = carddav::syncNow(db, account(), 20000);
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        return outcome;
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
};

}  // namespace testing_support
