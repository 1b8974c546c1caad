// Figures for the store, the grid and the start-up of the main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "book/Addresses.h"
#include "controls/Grid.h"
#include "controls/Locale.h"
#include "controls/MessageBox.h"
#include "recipients/AddressQueries.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"

namespace {

// Sets both the rows of the grid and the size of the shared data file; BM_GridFill100k carries the
// figure in its name, so the two change together.
constexpr int kAddresses = 100000;

void BM_GridFill100k(benchmark::State& state) {
    controls::Grid grid;
    constexpr controls::Grid::Column kColumns[] = {{"名前", 1500}, {"メールアドレス", 3500}, {"ID", 500}};
    grid.setColumns(kColumns, true);
    grid.resize(400, 300);
    grid.show();
    // Every row shares these two strings, as QString copies share their text; only the number in
    // the third column is built anew for each row.
    const QString name = QStringLiteral("佐藤 太郎"), address = QStringLiteral("user12345@example.jp");
    for (auto _ : state) {
        std::vector<QStringList> rows;
        rows.reserve(kAddresses);
        for (int r = 1; r <= kAddresses; ++r) rows.push_back({name, address, QString::number(r)});
        // The rows are moved into the source, so each round has to build a fresh vector, and that
        // building is part of the time.
        grid.setRowSource(std::make_shared<models::RowList>(std::move(rows)));
        // Runs the pending events inside the round, so a repaint the new rows have queued is
        // counted too.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GridFill100k)->Unit(benchmark::kMillisecond);

// The baseline: open the file and run the bare list statement.
void BM_OpenAndListStatement(benchmark::State& state) {
    const QString dir = bench::dataDirWithAddresses(kAddresses);
    for (auto _ : state) {
        auto db = store::Database::open(QDir(dir).filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
        store::Rows rows = recipients::listRows(*db, {}, {});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_OpenAndListStatement)->Unit(benchmark::kMillisecond);

// Start-up of the main window on the same file: open, settings, tree, selection, list.
void BM_MainWindowStartup(benchmark::State& state) {
    const QString dir = bench::dataDirWithAddresses(kAddresses);
    // Made before the loop so that it is in place before the first window is built and outlives
    // them all.
    controls::MessageBoxHook quiet;
    for (auto _ : state) {
        app::MainWindow form(dir);
        // Hidden, the result when a password is asked for, also ends the run here. SkipWithError
        // does not leave the loop itself, hence the break.
        if (form.load() != app::MainWindow::LoadResult::Show) {
            state.SkipWithError("the main window did not open its data file");
            break;
        }
        state.PauseTiming();
        // Has to come before the end of the round, where the form is destroyed. That destruction
        // runs after ResumeTiming, so it is still timed.
        form.db().close();  // no shut-down writes or backup between rounds
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond);

void insertThousand(store::Database& db) {
    for (int i = 0; i < 1000; ++i)
        book::insertAddress(
            db, {QStringLiteral("名前"), QStringLiteral("a%1@example.jp").arg(i), QStringLiteral("なまえ"), {}});
}

void BM_Insert1000OneStatementAtATime(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(QDir(tmp.path()).filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
    for (auto _ : state) insertThousand(*db);
}
// Fixed at three rounds, 3 × 1000 inserts, instead of letting the library repeat the slow case
// until its minimum time is reached.
BENCHMARK(BM_Insert1000OneStatementAtATime)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Insert1000InOneTransaction(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(QDir(tmp.path()).filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
    for (auto _ : state) {
        store::Transaction tx(*db);
        insertThousand(*db);
        tx.commit();
    }
}
BENCHMARK(BM_Insert1000InOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin while it is constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    controls::installJapanese();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bench::runBenchmarksEnd();
    benchmark::Shutdown();
    return 0;
}
