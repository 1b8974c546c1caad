// The CSV export and import of 100,000 addresses, each beside the bare work on the same data.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "book/Addresses.h"
#include "controls/FileDialog.h"
#include "controls/Grid.h"
#include "controls/MessageBox.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "mainwin/AddressListPanel.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvExport.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvRows.h"

namespace {

constexpr int kAddresses = 100000;
const QString kKey = QStringLiteral("Rk4Tp8Nw2Q");

QString dataFileOf(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("data.mdb"));
}

// A CP932 file of the synthetic addresses as the export writes it: name, address, reading and
// up to two folder cells. Made once.
QString syntheticCsv() {
    const QString path = QDir::temp().filePath(QStringLiteral("pellund-bench-%1.csv").arg(kAddresses));
    if (!QFile::exists(path)) {
        auto db = store::Database::open(dataFileOf(bench::dataDirWithAddresses(kAddresses)), kKey);
        transfer::exportAddresses(*db, path);
    }
    return path;
}

// The same addresses with every cell quoted, as some programs write every field: the synthetic
// export's cells each put in quotes. Made once per run.
QString quotedSyntheticCsv() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile in(syntheticCsv());
        in.open(QIODevice::ReadOnly);
        QStringDecoder dec(transfer::kCp932);
        const QString text = dec(in.readAll());
        QString quoted;
        for (QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts)) {
            QStringList cells;
            for (QStringView cell : line.split(u','))
                cells.append(u'"' + cell.toString().replace(u'"', QStringLiteral("\"\"")) + u'"');
            quoted += cells.join(u',') + QStringLiteral("\r\n");
        }
        const QString out = dir.filePath(QStringLiteral("quoted.csv"));
        QFile f(out);
        f.open(QIODevice::WriteOnly);
        QStringEncoder enc(transfer::kCp932);
        f.write(enc(quoted));
        return out;
    }();
    return path;
}

QString importFile(const benchmark::State& state) {
    return state.range(0) != 0 ? quotedSyntheticCsv() : syntheticCsv();
}

// An empty data file, copied from one made once, in a fresh program directory.
class FreshDataDir {
  public:
    FreshDataDir() {
        static QTemporaryDir templ;
        static const QString empty = [] {
            store::createDataFile(templ.filePath(QStringLiteral("data.mdb")), kKey)->close();
            return templ.filePath(QStringLiteral("data.mdb"));
        }();
        QFile::copy(empty, dataFileOf(dir_.path()));
    }
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

void BM_ExportAddresses(benchmark::State& state) {
    auto db = store::Database::open(dataFileOf(bench::dataDirWithAddresses(kAddresses)), kKey);
    QTemporaryDir out;
    for (auto _ : state) {
        transfer::ExportResult r = transfer::exportAddresses(*db, out.filePath(QStringLiteral("out.csv")));
        if (!r.written) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportAddresses)->Unit(benchmark::kMillisecond);

// The bare work: the same SELECT, the lines joined in one text, one encoder call, one write.
void BM_ExportRawSelectAndWrite(benchmark::State& state) {
    auto db = store::Database::open(dataFileOf(bench::dataDirWithAddresses(kAddresses)), kKey);
    QTemporaryDir out;
    for (auto _ : state) {
        const store::Rows rows = book::addressesForExport(*db);
        QString text;
        for (const store::Row& r : rows) {
            QString set = r[3].toText();
            set.chop(1);
            text += r[0].toText() + u',' + r[1].toText() + u',' + r[2].toText() + u',' + set + QStringLiteral("\r\n");
        }
        QStringEncoder enc(transfer::kCp932);
        const QByteArray bytes = enc(text);
        QFile f(out.filePath(QStringLiteral("raw.csv")));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
}
BENCHMARK(BM_ExportRawSelectAndWrite)->Unit(benchmark::kMillisecond);

// The bare work: decode the file in one call, split it, and insert the rows with one prepared
// statement in one transaction.
void BM_ImportRawDecodeAndInsert(benchmark::State& state) {
    const QString csvPath = syntheticCsv();
    for (auto _ : state) {
        state.PauseTiming();
        FreshDataDir dir;
        auto db = store::Database::open(dataFileOf(dir.path()), kKey);
        state.ResumeTiming();
        QFile f(csvPath);
        f.open(QIODevice::ReadOnly);
        QStringDecoder dec(transfer::kCp932);
        const QString text = dec(f.readAll());
        store::Transaction tx(*db);
        for (QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts)) {
            const QList<QStringView> c = line.split(u',');
            book::insertAddress(*db, {c[0].toString(), c[1].toString(), c[2].toString(), c[3].toString()});
        }
        tx.commit();
    }
}
BENCHMARK(BM_ImportRawDecodeAndInsert)->Unit(benchmark::kMillisecond);

transfer::ImportMapping exportedColumns() {
    transfer::ImportMapping m;
    for (int i = 0; i < 5; ++i) m.column[static_cast<size_t>(i)] = i;  // name, address, reading, two groups
    return m;
}

// Our logic without windows: read and split the file, then import it. With quoted:1 every cell of
// the file is quoted.
void BM_ImportLogic(benchmark::State& state) {
    const QString csvPath = importFile(state);
    for (auto _ : state) {
        state.PauseTiming();
        FreshDataDir dir;
        auto db = store::Database::open(dataFileOf(dir.path()), kKey);
        state.ResumeTiming();
        const transfer::CsvRead read = transfer::readCsvFile(csvPath);
        const transfer::CsvFile& file = read.file;
        auto cell = [&file](int r, int c) {
            const QStringList& cells = file.lines[static_cast<size_t>(r)];
            return c < cells.size() ? cells[c] : QString();
        };
        transfer::importAddresses(*db, cell, 0, static_cast<int>(file.lines.size()) - 1, exportedColumns());
    }
}
BENCHMARK(BM_ImportLogic)->ArgName("quoted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reading alone: decode the file and split its lines and cells, the part that quoting adds work to.
void BM_ImportReadFile(benchmark::State& state) {
    const QString csvPath = importFile(state);
    for (auto _ : state) {
        const transfer::CsvRead read = transfer::readCsvFile(csvPath);
        if (read.file.lines.size() != static_cast<size_t>(kAddresses)) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(read.file.lines.data());
    }
}
BENCHMARK(BM_ImportReadFile)->ArgName("quoted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The preview's reading of a file of any size: each line decoded and split once, only where it
// stands kept; then every row read back from the file in order, as the import reads them.
void BM_ScanFileAndReadRowsBack(benchmark::State& state) {
    const QString csvPath = importFile(state);
    for (auto _ : state) {
        const transfer::CsvScan scan = transfer::scanCsvFile(csvPath);
        if (!scan.rows || scan.rows->rowCount() != kAddresses) state.SkipWithError("lines lost");
        qsizetype cells = 0;
        if (state.range(1) != 0)
            for (int r = 0; r < scan.rows->rowCount(); ++r) cells += scan.rows->cells(r).size();
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_ScanFileAndReadRowsBack)
    ->ArgNames({"quoted", "readBack"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

template <class T>
T* shownWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

// What the user waits for: "アドレスのインポート" with the preview load, then "Ｏ　Ｋ" with the
// import and the refill of the main list. With refill:0 the main list shows a folder that no
// address is in, so the refill costs one filtered statement instead of listing all 100,000.
void BM_ImportThroughTheWindows(benchmark::State& state) {
    const bool wholeList = state.range(0) != 0;
    const QString csvPath = syntheticCsv();
    controls::MessageBoxHook quiet;
    controls::FileDialogHook dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        FreshDataDir dir;
        app::MainWindow form(dir.path());
        form.load();
        form.show();
        if (!wholeList) form.list().filterBox->setEditText(QStringLiteral("該当なし"));
        form.importExportButton->click();
        auto* importExport = shownWindow<importexport::ImportExportWindow>("ImportExportWindow");
        dialogs.queueFileName(csvPath);
        state.ResumeTiming();

        importExport->importButton->click();
        auto* mappingWindow = shownWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
        for (int i = 0; i < 5; ++i) mappingWindow->mappingBoxes()[static_cast<size_t>(i)]->setCurrentIndex(i);
        mappingWindow->okButton->click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (form.db().queryFirst(QStringLiteral("SELECT COUNT(*) FROM メール"))[0].toInt() != kAddresses ||
            (wholeList && form.list().addressList->rows().sourceRows() != kAddresses))
            state.SkipWithError("the import or the refill did not happen");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form.db().close();  // no shut-down writes or backup between rounds
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportThroughTheWindows)->ArgName("refill")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview load alone: the file read, split and written into the grid and the mapping boxes.
void BM_PreviewLoad(benchmark::State& state) {
    const QString csvPath = syntheticCsv();
    controls::MessageBoxHook quiet;
    controls::FileDialogHook dialogs;
    FreshDataDir dir;
    app::MainWindow form(dir.path());
    form.load();
    form.show();
    for (auto _ : state) {
        state.PauseTiming();
        form.importExportButton->click();
        auto* importExport = shownWindow<importexport::ImportExportWindow>("ImportExportWindow");
        dialogs.queueFileName(csvPath);
        state.ResumeTiming();
        importExport->importButton->click();
        state.PauseTiming();
        shownWindow<importexport::ImportMappingWindow>("ImportMappingWindow")->close();
        importExport->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    form.db().close();
}
BENCHMARK(BM_PreviewLoad)->Unit(benchmark::kMillisecond);

}  // namespace
