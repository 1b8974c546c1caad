// Figures for the selection: moving every listed address, and the copy to the clipboard.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "controls/MessageBox.h"
#include "mainwin/CopiedPopup.h"
#include "mainwin/SelectionPanel.h"
#include "recipients/CopyText.h"
#include "store/Database.h"

namespace {

// A private copy of the shared data file of n addresses: these benchmarks write to the selection
// table, and another program reading the shared file would make a commit wait for its lock.
QString privateCopy(const QTemporaryDir& dir, int n) {
    const QString name = QStringLiteral("data.mdb");
    QFile::copy(QDir(bench::dataDirWithAddresses(n)).filePath(name), QDir(dir.path()).filePath(name));
    return dir.path();
}

// The main window on a data file of n addresses, shown, with every address listed.
class ShownMainWindow {
  public:
    explicit ShownMainWindow(int n) : form_(privateCopy(dir_, n)) {
        form_.load();
        form_.show();
        QCoreApplication::processEvents();
    }
    // No shut-down writes and no backup are wanted here.
    ~ShownMainWindow() { form_.db().close(); }
    app::MainWindow& operator*() { return form_; }
    app::MainWindow* operator->() { return &form_; }

  private:
    controls::MessageBoxHook quiet_;
    QTemporaryDir dir_;
    app::MainWindow form_;
};

void closePopups() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<mainwin::CopiedPopup*>(w)) popup->close();
    QCoreApplication::processEvents();
}

// "＞＞" on a list of 100,000 addresses: the inserts in one transaction, the rebuild of the
// selection grid and the refill of the (then empty) list, with the repaint that follows.
void BM_MoveAll100k(benchmark::State& state) {
    ShownMainWindow form(100000);
    mainwin::SelectionPanel& selection = form->selection();
    for (auto _ : state) {
        selection.addAll();
        QCoreApplication::processEvents();
        state.PauseTiming();
        selection.removeAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveAll100k)->Unit(benchmark::kMillisecond);

std::vector<recipients::SelectionEntry> entries(int n) {
    std::vector<recipients::SelectionEntry> e;
    for (int i = 0; i < n; ++i)
        e.push_back({QStringLiteral("佐藤 太郎%1").arg(i), QStringLiteral("user%1@example%2.jp").arg(i).arg(i % 97)});
    return e;
}

// The copy text alone, of 10,000 entries, with names and with addresses only.
void BM_CopyText10k(benchmark::State& state) {
    const std::vector<recipients::SelectionEntry> e = entries(10000);
    const bool addressOnly = state.range(0) != 0;
    for (auto _ : state) {
        recipients::CopyOutcome out = recipients::copyText(e, QStringLiteral("; "), addressOnly);
        benchmark::DoNotOptimize(out.text.data());
    }
}
BENCHMARK(BM_CopyText10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole copy button with 10,000 selected entries: read the selection, build the text, set the
// clipboard, show the popup, empty the selection and refill the list of 10,000 addresses.
void BM_CopyClick10k(benchmark::State& state) {
    ShownMainWindow form(10000);
    mainwin::SelectionPanel& selection = form->selection();
    selection.delimiterBox->setEditText(QStringLiteral(","));
    for (auto _ : state) {
        state.PauseTiming();
        selection.addAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        selection.copyToClipboard();
        QCoreApplication::processEvents();
        state.PauseTiming();
        closePopups();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyClick10k)->Unit(benchmark::kMillisecond);

}  // namespace
