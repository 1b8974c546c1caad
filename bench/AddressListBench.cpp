// The address list refill beside its bare statement, and the tree build.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/AddressQueries.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "tree/FolderTree.h"

namespace {

enum View { kWhole, kFolder, kSearch };

void setView(mainwin::AddressListPanel& list, View view) {
    list.filterBox->setEditText(view == kFolder ? QStringLiteral("仕事\\営業") : QString());
    list.searchBox->setText(view == kSearch ? QStringLiteral("田中") : QString());
}

// One main window per data size, kept open for all rounds so both measurements share the connection.
app::MainWindow& formFor(int n) {
    static std::map<int, std::unique_ptr<app::MainWindow>> forms;
    static controls::MessageBoxHook quiet;
    auto& form = forms[n];
    if (!form) {
        form = std::make_unique<app::MainWindow>(bench::dataDirWithAddresses(n));
        form->load();
    }
    return *form;
}

void BM_RefreshList(benchmark::State& state) {
    app::MainWindow& form = formFor(static_cast<int>(state.range(0)));
    setView(form.list(), static_cast<View>(state.range(1)));
    for (auto _ : state) form.list().refreshList();
}

void BM_BareListStatement(benchmark::State& state) {
    app::MainWindow& form = formFor(static_cast<int>(state.range(0)));
    mainwin::AddressListPanel& list = form.list();
    setView(list, static_cast<View>(state.range(1)));
    for (auto _ : state) {
        store::Rows rows = mainwin::listRows(form.db(), list.filterBox->currentText(), list.searchBox->text());
        benchmark::DoNotOptimize(rows.data());
    }
}

void views(benchmark::internal::Benchmark* b) {
    for (int n : {10000, 100000})
        for (int v : {kWhole, kFolder, kSearch}) b->Args({n, v});
    b->ArgNames({"addresses", "view"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BareListStatement)->Apply(views);
BENCHMARK(BM_RefreshList)->Apply(views);

void BM_BuildFolderTree2000Rows(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(tmp.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
    {
        store::Transaction tx(*db);
        // 20 top-level folders with 10 subfolders of 10 leaves each.
        for (int i = 0; i < 2000; ++i)
            db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"),
                        {QStringLiteral("部門%1\\課%2\\係%3").arg(i / 100).arg(i / 10 % 10).arg(i % 10)});
        tx.commit();
    }
    for (auto _ : state) {
        controls::Tree tree;
        tree::buildFolderTree(*db, tree);
        benchmark::DoNotOptimize(tree.count());
    }
}
BENCHMARK(BM_BuildFolderTree2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
