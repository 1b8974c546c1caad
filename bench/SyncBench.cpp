// Figures for the CardDAV sync against a real Radicale on this machine: the first sync of n
// addresses to an empty address book, a sync with nothing changed, the first sync of a second
// data file, and syncs after 100 changes on each side; wall time and HTTP requests of each.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "carddav/SyncRun.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "support/RadicaleServer.h"

namespace {

using testing_support::RadicaleServer;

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

void BM_SyncWithRadicale(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RadicaleServer server;
        const carddav::Account account{QUrl(server.createAddressBook(QStringLiteral("book"))),
                                       {RadicaleServer::user(), RadicaleServer::password()}};
        QTemporaryDir hereDir, thereDir;
        auto here = store::createDataFile(hereDir.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
        auto there = store::createDataFile(thereDir.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
        bench::fillAddresses(*here, n);
        const Figure first = timedSync(*here, account);
        const Figure quiet = timedSync(*here, account);
        const Figure secondFile = timedSync(*there, account);
        changeEvery(*here, 7, 100, QStringLiteral(" 改"));
        changeEvery(*there, 11, 100, QStringLiteral(" 変"));  // some of them the same addresses
        const Figure changedHere = timedSync(*here, account);
        const Figure changedThere = timedSync(*there, account);
        state.counters["first_s"] = first.seconds;
        state.counters["first_req"] = first.requests;
        state.counters["quiet_s"] = quiet.seconds;
        state.counters["quiet_req"] = quiet.requests;
        state.counters["2ndfile_s"] = secondFile.seconds;
        state.counters["2ndfile_req"] = secondFile.requests;
        state.counters["100x2_here_s"] = changedHere.seconds;
        state.counters["100x2_here_req"] = changedHere.requests;
        state.counters["100x2_there_s"] = changedThere.seconds;
        state.counters["100x2_there_req"] = changedThere.requests;
    }
}
// Radicale itself slows down as the collection grows (each PUT costs more the more cards it holds),
// so the figure is taken at 1,000; ->Arg(10000) gives the larger one, in well over half an hour.
BENCHMARK(BM_SyncWithRadicale)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
