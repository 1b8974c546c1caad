// The address index: start-up to the main window, memory per address, and what keeping the index
// current costs on one 登録 and on a 100,000-line import.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "SyntheticData.h"
#include "addrindex/AddressIndex.h"
#include "app/MainWindow.h"
#include "book/Addresses.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "record/AddressRecord.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "transfer/CsvImport.h"

namespace {

const QString kKey = QStringLiteral("Rk4Tp8Nw2Q");

// A copy of the data file of n addresses that a benchmark may change; the others keep theirs.
std::unique_ptr<store::Database> openCopy(int n, const QTemporaryDir& dir) {
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("data.mdb"));
    QFile::copy(QDir(bench::dataDirWithAddresses(n)).filePath(QStringLiteral("data.mdb")), copy);
    return store::Database::open(copy, kKey);
}

double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

// The most resident memory the process has held since the last resetPeakResident().
double peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

void resetPeakResident() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

// From the program's start to the main window on screen with the whole list.
void BM_StartupToMainWindow(benchmark::State& state) {
    const QString dir = bench::dataDirWithAddresses(static_cast<int>(state.range(0)));
    controls::MessageBoxHook quiet;
    for (auto _ : state) {
        app::MainWindow form(dir);
        if (form.load() != app::MainWindow::LoadResult::Show) {
            state.SkipWithError("the main window did not open its data file");
            break;
        }
        form.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.db().close();  // no shut-down writes or backup between rounds
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainWindow)->Arg(100000)->Arg(1000000)->ArgName("addresses")->Unit(benchmark::kMillisecond);

// The main window on n addresses against the main window on none, in resident memory, and the
// most the process held while the window started against what it holds once it is shown; run
// alone (--benchmark_filter=Memory), as the other figures leave memory behind in the process.
void BM_MemoryPerAddress(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString full = bench::dataDirWithAddresses(n);
    QTemporaryDir emptyDir;
    store::createDataFile(QDir(emptyDir.path()).filePath(QStringLiteral("data.mdb")), kKey)->close();
    controls::MessageBoxHook quiet;
    for (auto _ : state) {
        app::MainWindow empty(emptyDir.path());
        empty.load();
        empty.show();
        QCoreApplication::processEvents();
        const double before = residentBytes();
        resetPeakResident();
        app::MainWindow form(full);
        form.load();
        form.show();
        QCoreApplication::processEvents();
        const double steady = residentBytes();
        state.counters["bytes_per_address"] = (steady - before) / n;
        state.counters["peak_over_steady"] = peakResidentBytes() / steady;
        state.PauseTiming();
        state.counters["index_heap_bytes_per_address"] = static_cast<double>(form.list().index().heapBytes()) / n;
        form.db().close();
        empty.db().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryPerAddress)->Arg(1000000)->ArgName("addresses")->Iterations(1)->Unit(benchmark::kMillisecond);

// A copy of the data file of n addresses with an index over it, read once.
struct IndexedCopy {
    explicit IndexedCopy(int n) : db(openCopy(n, dir)), index(*db) { index.catchUp(); }
    const QTemporaryDir dir;
    const std::unique_ptr<store::Database> db;
    addrindex::AddressIndex index;
};

// One 登録 of an address picked at random among n: a new name, reading and folder set, and an
// address of its own or, when shared, one that about a thousand others get too.
void saveOneAtRandom(store::Database& db, int n, std::mt19937& rng, bool shared) {
    static const QStringList readings = {QStringLiteral("あおき"), QStringLiteral("わたなべ"),
                                         QStringLiteral("なかむら")};
    const int id = static_cast<int>(rng() % static_cast<unsigned>(n)) + 1;
    book::updateAddress(db, id,
                        {QStringLiteral("青木 健"), QStringLiteral("user%1@example.jp").arg(shared ? id % 1000 : id),
                         readings[id % readings.size()], QStringLiteral("仕事/")});
}

// One 登録 that changes a reading: the row written, then the index brought up to date (timed).
void BM_IndexAfterOneSave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IndexedCopy copy(n);
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        saveOneAtRandom(*copy.db, n, rng, false);
        state.ResumeTiming();
        copy.index.catchUp();
    }
}
BENCHMARK(BM_IndexAfterOneSave)->Arg(100000)->Arg(1000000)->ArgName("addresses")->Unit(benchmark::kMicrosecond);

// The duplicate view after one 登録: the index keeps the view until the addresses change, so the
// first showing after a change makes it anew (timed); a second showing costs a copy.
void BM_DuplicatesAfterOneSave(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IndexedCopy copy(n);
    std::mt19937 rng(11);
    for (auto _ : state) {
        state.PauseTiming();
        saveOneAtRandom(*copy.db, n, rng, true);
        copy.index.catchUp();
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.index.duplicates().size());
    }
}
BENCHMARK(BM_DuplicatesAfterOneSave)->Arg(100000)->Arg(1000000)->ArgName("addresses")->Unit(benchmark::kMillisecond);

// A 100,000-line import into a file of n addresses: the import (untimed, shown as import_ms), then
// the index brought up to date (timed). The import is rolled back after each round.
void BM_IndexAfterImport100k(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QTemporaryDir dir;
    auto db = openCopy(n, dir);
    addrindex::AddressIndex index(*db);
    index.catchUp();
    transfer::ImportMapping mapping;
    mapping.column = {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const QStringList family = {QStringLiteral("佐藤"), QStringLiteral("ｽｽﾞｷ"), QStringLiteral("Tanaka")};
    const QStringList kana = {QStringLiteral("さとう"), QStringLiteral("すずき"), QStringLiteral("たなか")};
    const auto cell = [&](int row, int column) {
        switch (column) {
            case 0:
                return family[row % 3] + QString::number(row);
            case 1:
                return QStringLiteral("imported%1@example.jp").arg(row);
            case 2:
                return kana[row % 3];
            default:
                return QStringLiteral("取引先");
        }
    };
    double importMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            store::Transaction tx(*db);
            QElapsedTimer t;
            t.start();
            transfer::importAddresses(*db, cell, 0, 99999, mapping);
            importMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
            state.ResumeTiming();
            index.catchUp();
            state.PauseTiming();
        }
        index.catchUp();  // the rolled-back rows leave the index again
        state.ResumeTiming();
    }
    state.counters["import_ms"] = importMs;
}
BENCHMARK(BM_IndexAfterImport100k)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("addresses")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
