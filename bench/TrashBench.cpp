// Figures for the trash, the undo list and the merge at 100,000 addresses, through the main window:
// the write in one transaction, the index catching up and the list refilled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "controls/Grid.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/TrashActions.h"
#include "store/Database.h"
#include "undo/FolderSteps.h"
#include "undo/Merge.h"

namespace {

// The main window on a private copy of the shared file of n addresses (these figures write).
class ShownMainWindow {
  public:
    explicit ShownMainWindow(int n) : form_(copyOf(dir_, n)) {
        form_.load();
        form_.show();
        QCoreApplication::processEvents();
    }
    ~ShownMainWindow() { form_.db().close(); }
    app::MainWindow* operator->() { return &form_; }
    controls::MessageBoxHook& messages() { return messages_; }

  private:
    static QString copyOf(const QTemporaryDir& dir, int n) {
        const QString name = QStringLiteral("data.mdb");
        QFile::copy(QDir(bench::dataDirWithAddresses(n)).filePath(name), QDir(dir.path()).filePath(name));
        return dir.path();
    }
    controls::MessageBoxHook messages_;
    QTemporaryDir dir_;
    app::MainWindow form_;
};

void markRows(controls::Grid* grid, int n) {
    QAbstractItemModel* m = grid->model();
    grid->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(n - 1, m->columnCount() - 1)),
                                   QItemSelectionModel::ClearAndSelect);
}

// Delete on 10,000 marked rows of the 100,000 (the question answered yes), and Ctrl+Z on them.
void BM_TrashMarked10kAt100k(benchmark::State& state) {
    ShownMainWindow form(100000);
    const bool timeUndo = state.range(0) != 0;
    for (auto _ : state) {
        if (timeUndo) state.PauseTiming();
        markRows(form->addressList, 10000);
        form.messages().queueAnswer(true);
        form->trash().deleteMarked();
        QCoreApplication::processEvents();
        if (form->countLabel->text() != QStringLiteral("90000件")) state.SkipWithError("the move did not take 10,000");
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        form->trash().undo();
        QCoreApplication::processEvents();
        if (form->countLabel->text() != QStringLiteral("100000件"))
            state.SkipWithError("the undo did not give all back");
        if (!timeUndo) state.ResumeTiming();
    }
    state.SetLabel(timeUndo ? "undo" : "move to the trash");
}
BENCHMARK(BM_TrashMarked10kAt100k)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// "統合" of two entries at 100,000 addresses: the merge with the defaults and the list refilled;
// Ctrl+Z between the rounds.
void BM_MergeTwoAt100k(benchmark::State& state) {
    ShownMainWindow form(100000);
    for (auto _ : state) {
        const std::vector<undo::MergeCandidate> c = undo::readCandidates(form->db(), {1, 2});
        undo::mergeAddresses(form->db(), c, undo::defaultChoice(c), QDateTime::currentDateTimeUtc());
        form->list().refreshList();
        QCoreApplication::processEvents();
        state.PauseTiming();
        form->trash().undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeTwoAt100k)->Iterations(10)->Unit(benchmark::kMillisecond);

// What a "登録" with folder edits adds for its undo step at 100,000 addresses: the folder sets read
// before and after the rewrite (twice this), and the step of one renamed folder.
void BM_FolderStateAt100k(benchmark::State& state) {
    auto db = store::Database::open(QDir(bench::dataDirWithAddresses(100000)).filePath(QStringLiteral("data.mdb")),
                                    QByteArrayLiteral("Rk4Tp8Nw2Q"));
    for (auto _ : state) {
        const undo::FolderState s = undo::folderState(*db);
        benchmark::DoNotOptimize(s.sets.size());
    }
}
BENCHMARK(BM_FolderStateAt100k)->Unit(benchmark::kMillisecond);

}  // namespace
