// Figures for the shut-down on a large file: the "is there any address" check alone, and the whole
// close of the main window (settings, the check, closing the file and writing the backup).
#include <benchmark/benchmark.h>

#include <QFile>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "book/Addresses.h"
#include "controls/MessageBox.h"
#include "session/DataFiles.h"
#include "session/StoredSettings.h"
#include "store/Database.h"
#include "store/Settings.h"

namespace {

constexpr int kMillion = 1000000;

void BM_AnyAddressCheck(benchmark::State& state) {
    const QString dir = bench::dataDirWithAddresses(static_cast<int>(state.range(0)));
    auto db = store::Database::open(session::dataFilePath(dir), store::databaseKey(dir));
    for (auto _ : state) benchmark::DoNotOptimize(book::anyAddressExists(*db));
}
BENCHMARK(BM_AnyAddressCheck)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// Only close() is timed; the start-up before it is not.
void BM_MainWindowClose(benchmark::State& state) {
    const QString dir = bench::dataDirWithAddresses(static_cast<int>(state.range(0)));
    controls::MessageBoxHook quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<app::MainWindow>(dir);
        if (form->load() != app::MainWindow::LoadResult::Show) {
            state.SkipWithError("the main window did not open its data file");
            break;
        }
        form->show();
        state.ResumeTiming();
        form->close();
        state.PauseTiming();
        form.reset();
        QFile::remove(session::backupFilePath(dir));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowClose)->Arg(kMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
