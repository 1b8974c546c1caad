// Figures for the CardDAV sync against a real Radicale and a real Xandikos on this machine: the
// first sync of n addresses to an empty address book, a sync with nothing changed, the first sync
// of a second data file that holds the same addresses, and syncs after 100 changes on each side;
// a sync with nothing changed over a larger book put on the server beforehand; wall time and HTTP
// requests of each.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "carddav/SyncRun.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "support/RadicaleServer.h"
#include "support/XandikosServer.h"

namespace {

using testing_support::DavServer;

struct Figure {
    double seconds;
    int requests;
};

Figure timedSync(store::Database& db, const carddav::Account& account) {
    QElapsedTimer t;
    t.start();
    const carddav::SyncOutcome outcome = carddav::syncNow(db, account, 120000);
    if (!outcome.ok) qFatal("sync failed: %s", qUtf8Printable(outcome.message));
    return {t.nsecsElapsed() / 1e9, outcome.requests};
}

void changeEvery(store::Database& db, int step, int count, const QString& mark) {
    store::Transaction tx(db);
    const store::Rows ids = db.query(QStringLiteral("SELECT ID FROM メール ORDER BY ID"));
    for (int i = 0, done = 0; i < static_cast<int>(ids.size()) && done < count; i += step, ++done)
        db.execute(QStringLiteral("UPDATE メール SET 名前 = 名前 || ? WHERE ID = ?"), {mark, ids[i][0].toInt()});
    tx.commit();
}

void count(benchmark::State& state, const char* name, const Figure& f) {
    state.counters[std::string(name) + "_s"] = f.seconds;
    state.counters[std::string(name) + "_req"] = f.requests;
}

template <class Server>
void BM_Sync(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Server server;
        const carddav::Account account{QUrl(server.createAddressBook(QStringLiteral("book"))),
                                       {DavServer::user(), DavServer::password()}};
        QTemporaryDir hereDir, thereDir;
        auto here = store::createDataFile(hereDir.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
        auto there = store::createDataFile(thereDir.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
        bench::fillAddresses(*here, n);
        bench::fillAddresses(*there, n);  // a second machine that holds the same addresses
        count(state, "first", timedSync(*here, account));
        count(state, "quiet", timedSync(*here, account));
        count(state, "2ndfile", timedSync(*there, account));
        state.counters["2ndfile_rows"] =
            static_cast<double>(there->queryFirst(QStringLiteral("SELECT count(*) FROM メール"))[0].toInt());
        changeEvery(*here, 7, 100, QStringLiteral(" 改"));
        changeEvery(*there, 11, 100, QStringLiteral(" 変"));  // some of them the same addresses
        count(state, "100x2_here", timedSync(*here, account));
        count(state, "100x2_there", timedSync(*there, account));
    }
}
// Radicale itself slows down as the collection grows (each PUT costs more the more cards it holds),
// so the first sync is measured at 1,000; the larger quiet sync below is over a seeded book.
BENCHMARK(BM_Sync<testing_support::RadicaleServer>)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Sync<testing_support::XandikosServer>)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

// n vCards put straight into the server's storage, taken by an empty data file, then a sync with
// nothing changed.
template <class Server>
void BM_QuietSync(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Server server;
        const carddav::Account account{QUrl(server.createAddressBook(QStringLiteral("book"))),
                                       {DavServer::user(), DavServer::password()}};
        QList<QPair<QString, QByteArray>> cards;
        for (int i = 0; i < n; ++i)
            cards.append({QStringLiteral("seed-%1.vcf").arg(i),
                          QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:seed-%1\r\nFN:人 %1\r\nN:人;%1;;;\r\n"
                                         "EMAIL:user%1@example.jp\r\nCATEGORIES:組%2\r\nEND:VCARD\r\n")
                              .arg(i)
                              .arg(i % 7)
                              .toUtf8()});
        server.seedCards(QStringLiteral("book"), cards);
        QTemporaryDir dir;
        auto db = store::createDataFile(dir.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
        count(state, "take", timedSync(*db, account));
        count(state, "quiet", timedSync(*db, account));
    }
}
BENCHMARK(BM_QuietSync<testing_support::RadicaleServer>)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_QuietSync<testing_support::XandikosServer>)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
