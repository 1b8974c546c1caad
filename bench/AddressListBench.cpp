// The address list refill from the index beside today's SQL path (the statement, and the statement
// filling a grid cell by cell), and the tree build.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <array>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "book/Folders.h"
#include "controls/Grid.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "mainwin/AddressListPanel.h"
#include "recipients/AddressQueries.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "tree/FolderTree.h"

namespace {

enum View { kWhole, kFolder, kUngrouped, kDuplicates, kSearch };

void setView(mainwin::AddressListPanel& list, View view) {
    const QString filters[] = {QString(), QStringLiteral("仕事\\営業"), recipients::kUngroupedFilter,
                               recipients::kDuplicateFilter, QString()};
    list.filterBox->setEditText(filters[view]);
    list.searchBox->setText(view == kSearch ? QStringLiteral("たなか") : QString());
}

// One main window per data size, kept open for all rounds so both measurements share the connection.
app::MainWindow& formFor(int n) {
    // The copy is made before the windows' map, so it outlives the windows that lock it.
    const QString dir = bench::ownCopyOfDataDir(n);
    static std::map<int, std::unique_ptr<app::MainWindow>> forms;
    if (forms.empty()) bench::atBenchmarksEnd([] { forms.clear(); });
    static controls::MessageBoxHook quiet;
    auto& form = forms[n];
    if (!form) {
        form = std::make_unique<app::MainWindow>(dir);
        form->load();
        form->show();
    }
    return *form;
}

// From the click to the filled list on screen: the refill and the paint it causes.
void BM_RefreshList(benchmark::State& state) {
    app::MainWindow& form = formFor(static_cast<int>(state.range(0)));
    setView(form.list(), static_cast<View>(state.range(1)));
    for (auto _ : state) {
        form.list().refreshList();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = form.list().addressList->rows().sourceRows();
}

// Today's SQL path as the list used it: the statement, each cell copied into rows the grid shows.
void BM_SqlRefill(benchmark::State& state) {
    app::MainWindow& form = formFor(static_cast<int>(state.range(0)));
    mainwin::AddressListPanel& list = form.list();
    setView(list, static_cast<View>(state.range(1)));
    controls::Grid grid;
    for (auto _ : state) {
        std::vector<QStringList> rows;
        recipients::forEachListRow(form.db(), list.filterBox->currentText(), list.searchBox->text(),
                                   [&](const store::Cursor& c) {
                                       rows.push_back({c.text(1), c.text(2), c.text(0)});
                                   });
        grid.setRowSource(std::make_shared<models::RowList>(std::move(rows)));
    }
}

void BM_BareListStatement(benchmark::State& state) {
    app::MainWindow& form = formFor(static_cast<int>(state.range(0)));
    mainwin::AddressListPanel& list = form.list();
    setView(list, static_cast<View>(state.range(1)));
    for (auto _ : state) {
        store::Rows rows = recipients::listRows(form.db(), list.filterBox->currentText(), list.searchBox->text());
        benchmark::DoNotOptimize(rows.data());
    }
}

// view: 0 every address, 1 a folder, 2 ungrouped, 3 duplicates, 4 a search.
void views(benchmark::internal::Benchmark* b) {
    for (int n : {10000, 100000, 1000000})
        for (int v : {kWhole, kFolder, kUngrouped, kDuplicates, kSearch}) b->Args({n, v});
    b->ArgNames({"addresses", "view"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BareListStatement)->Apply(views);
BENCHMARK(BM_SqlRefill)->Apply(views);
BENCHMARK(BM_RefreshList)->Apply(views);

void BM_BuildFolderTree2000Rows(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(tmp.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
    {
        store::Transaction tx(*db);
        // 20 top-level folders with 10 subfolders of 10 leaves each.
        for (int i = 0; i < 2000; ++i)
            book::addFolderRow(*db, QStringLiteral("部門%1\\課%2\\係%3").arg(i / 100).arg(i / 10 % 10).arg(i % 10));
        tx.commit();
    }
    for (auto _ : state) {
        controls::Tree tree;
        tree::buildFolderTree(*db, tree.nodes());
        benchmark::DoNotOptimize(tree.count());
    }
}
BENCHMARK(BM_BuildFolderTree2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
