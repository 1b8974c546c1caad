// Figures for the start-up password as the data file's key: one re-key of a file of 100,000
// addresses, and what one guess costs an attacker who holds a copy of the file. Also the page key
// that an open derives from the pellund.ini password, alone and with the open around it, and a new
// file keyed by that password.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "session/PasswordKey.h"
#include "store/CipherKey.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Schema.h"

namespace {

constexpr int kAddresses = 100000;

QByteArray rawKey(char fill) {
    return store::rawKeyText(QByteArray(32, fill));
}

// Every page decrypted with one key and encrypted with the other, in one transaction, committed.
void BM_ReKey100k(benchmark::State& state) {
    const QString file = QDir(bench::dataDirWithAddresses(kAddresses)).filePath(QStringLiteral("data.mdb"));
    auto db = store::Database::open(file, QStringLiteral("Rk4Tp8Nw2Q"));
    db->rekey(rawKey('a'));
    bool toB = true;
    for (auto _ : state) {
        db->rekey(rawKey(toB ? 'b' : 'a'));
        toB = !toB;
    }
    db->rekey("Rk4Tp8Nw2Q");  // the next round opens it as it was
}
BENCHMARK(BM_ReKey100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// A guess is the key derivation at the program's cost and a check of the first page; the derivation
// is nearly all of it. One thread, so the figure is per core.
void BM_OneGuessAgainstACopiedFile(benchmark::State& state) {
    const QString file = QDir(bench::dataDirWithAddresses(1000)).filePath(QStringLiteral("data.mdb"));
    const QByteArray salt = *store::cipherSalt(file);
    const QByteArray right =
        store::rawKeyText(session::derivePasswordKey(QStringLiteral("right"), salt, session::kProgramDigestCost));
    store::Database::open(file, QStringLiteral("Rk4Tp8Nw2Q"))->rekey(right);
    int guess = 0;
    for (auto _ : state) {
        const QByteArray key =
            session::derivePasswordKey(QStringLiteral("guess%1").arg(guess++), salt, session::kProgramDigestCost);
        try {
            store::Database::open(file, store::rawKeyText(key));
            state.SkipWithError("a wrong guess opened the file");
        } catch (const store::Error&) {
        }
    }
    store::Database::open(file, right)->rekey("Rk4Tp8Nw2Q");
    state.counters["guesses_per_s"] = benchmark::Counter(static_cast<double>(guess), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneGuessAgainstACopiedFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// PBKDF2-HMAC-SHA1 at SQLCipher's 64,000 rounds, its two blocks side by side.
void BM_PageKeyFromPassphrase(benchmark::State& state) {
    const QByteArray salt(store::kCipherSaltBytes, '\x5a');
    for (auto _ : state) benchmark::DoNotOptimize(store::derivePageKey("Rk4Tp8Nw2Q", salt));
}
BENCHMARK(BM_PageKeyFromPassphrase)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the start-up's open costs before the check of every page: the salt, the key, the first read.
void BM_OpenWithThePassphrase(benchmark::State& state) {
    const QString file = QDir(bench::dataDirWithAddresses(1000)).filePath(QStringLiteral("data.mdb"));
    for (auto _ : state) benchmark::DoNotOptimize(store::Database::open(file, QStringLiteral("Rk4Tp8Nw2Q")));
}
BENCHMARK(BM_OpenWithThePassphrase)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new data file keyed by the pellund.ini password, as the first start, the import driver and
// most tests make one: the key, the schema and its first rows, and the open that follows.
void BM_CreateDataFile(benchmark::State& state) {
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("data.mdb"));
    for (auto _ : state) {
        store::createDataFile(file, QStringLiteral("Rk4Tp8Nw2Q"))->close();
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Going back to the pellund.ini password from another passphrase on a new file, as removing the
// start-up password does: the key and a few pages.
void BM_ReKeyNewFileWithPassphrase(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(tmp.filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
    bool toOther = true;
    for (auto _ : state) {
        db->rekey(toOther ? "another passphrase" : "Rk4Tp8Nw2Q");
        toOther = !toOther;
    }
}
BENCHMARK(BM_ReKeyNewFileWithPassphrase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
