// The tree build when one folder holds many subfolders (an import with many distinct group cells
// puts them all at the top level).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "book/Folders.h"
#include "controls/Tree.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "tree/FolderNodes.h"
#include "tree/FolderTree.h"

namespace {

void BM_BuildFolderTreeSiblings(benchmark::State& state) {
    QTemporaryDir tmp;
    auto db = store::createDataFile(tmp.filePath(QStringLiteral("data.mdb")), QStringLiteral("k"));
    {
        store::Transaction tx(*db);
        for (int i = 0; i < state.range(0); ++i) book::addFolderRow(*db, QStringLiteral("取引先%1").arg(i));
        tx.commit();
    }
    for (auto _ : state) {
        controls::Tree tree;
        tree::buildFolderTree(*db, tree.nodes());
        benchmark::DoNotOptimize(tree.count());
    }
}
BENCHMARK(BM_BuildFolderTreeSiblings)
    ->ArgName("folders")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

// The same folders through the node build alone, without the data file and the widget, to show
// how much of the full build above is the building itself.
void BM_FolderNodesSiblings(benchmark::State& state) {
    QStringList paths;
    for (int i = 0; i < state.range(0); ++i) paths.append(QStringLiteral("取引先%1").arg(i));
    for (auto _ : state) benchmark::DoNotOptimize(tree::folderNodes(paths).size());
}
BENCHMARK(BM_FolderNodesSiblings)
    ->ArgName("folders")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
