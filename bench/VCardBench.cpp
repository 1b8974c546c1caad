// The vCard export and import of 100,000 addresses; run beside BM_ExportAddresses and
// BM_ImportLogic (CSV) for the same data:
//   pellund_bench --benchmark_filter='BM_ExportAddresses|BM_ImportLogic/quoted:0|BM_VCard'
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "transfer/CsvImport.h"
#include "transfer/KnownHeaders.h"
#include "transfer/VCardExport.h"
#include "transfer/VCardImport.h"

namespace {

constexpr int kAddresses = 100000;
// Has to equal the key dataDirWithAddresses creates its files with, or they will not open here.
const QString kKey = QStringLiteral("Rk4Tp8Nw2Q");

QString dataFileOf(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("data.mdb"));
}

// The synthetic addresses as our vCard export writes them. Made once.
QString syntheticVcf() {
    const QString path = QDir::temp().filePath(QStringLiteral("pellund-bench-%1.vcf").arg(kAddresses));
    if (!QFile::exists(path)) {
        auto db = store::Database::open(dataFileOf(bench::dataDirWithAddresses(kAddresses)), kKey);
        transfer::exportVCards(*db, path);
    }
    return path;
}

void BM_VCardExport(benchmark::State& state) {
    auto db = store::Database::open(dataFileOf(bench::dataDirWithAddresses(kAddresses)), kKey);
    QTemporaryDir out;
    const auto version = state.range(0) == 3 ? vcard::Version::V30 : vcard::Version::V40;
    for (auto _ : state) {
        const transfer::ExportResult r = transfer::exportVCards(*db, out.filePath(QStringLiteral("out.vcf")), version);
        if (!r.written || r.lines != kAddresses) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_VCardExport)->ArgName("version")->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

// Read the file into import rows and import them with the mapping the window fills in, into an
// empty data file.
void BM_VCardImportLogic(benchmark::State& state) {
    const QString vcfPath = syntheticVcf();
    QTemporaryDir templ;
    store::createDataFile(templ.filePath(QStringLiteral("data.mdb")), kKey)->close();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QFile::copy(templ.filePath(QStringLiteral("data.mdb")), dataFileOf(dir.path()));
        auto db = store::Database::open(dataFileOf(dir.path()), kKey);
        state.ResumeTiming();
        const transfer::CsvRead read = transfer::readVCardRows(vcfPath);
        const transfer::MappingGuess guess = transfer::guessMapping(read.facts);
        const transfer::ImportCounts counts =
            transfer::importAddresses(*db, *read.rows, 1, read.rows->rowCount() - 1, guess.mapping);
        // Every 50th address repeats an earlier one, and those under the same name are left out as known.
        if (counts.addresses + counts.known != kAddresses) state.SkipWithError("addresses lost");
    }
}
BENCHMARK(BM_VCardImportLogic)->Unit(benchmark::kMillisecond);

// The reading alone.
void BM_VCardReadFile(benchmark::State& state) {
    const QString vcfPath = syntheticVcf();
    for (auto _ : state) {
        const transfer::CsvRead read = transfer::readVCardRows(vcfPath);
        if (!read.rows || read.rows->rowCount() != kAddresses + 1) state.SkipWithError("rows lost");
    }
}
BENCHMARK(BM_VCardReadFile)->Unit(benchmark::kMillisecond);

}  // namespace
