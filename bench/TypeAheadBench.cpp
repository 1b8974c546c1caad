// A search as the user types it: from the last key in the search box to the filled list on the
// screen, which includes the pause the box waits for more keys (the typing pause), and the part
// after the pause (the search, the refill and its paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <map>
#include <memory>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "controls/Grid.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"

namespace {

app::MainWindow& typingFormFor(int n) {
    static std::map<int, std::unique_ptr<app::MainWindow>> forms;
    static controls::MessageBoxHook quiet;
    auto& form = forms[n];
    if (!form) {
        form = std::make_unique<app::MainWindow>(bench::dataDirWithAddresses(n));
        form->load();
        form->show();
        QCoreApplication::processEvents();
    }
    return *form;
}

void typeKey(QLineEdit* box, QChar c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
}

// Each round types "たなか" into an empty box: the last key's pause runs out, the list fills and
// paints. afterPauseOnly = 1 times only what the end of the pause runs: the search, the refill, the paint.
void BM_TypeAheadSearch(benchmark::State& state) {
    app::MainWindow& form = typingFormFor(static_cast<int>(state.range(0)));
    mainwin::AddressListPanel& list = form.list();
    const bool afterPauseOnly = state.range(1) == 1;
    for (auto _ : state) {
        list.searchBox->clear();
        list.refreshList();
        QCoreApplication::processEvents();
        typeKey(list.searchBox, u'た');
        typeKey(list.searchBox, u'な');
        QElapsedTimer fromLastKey;
        fromLastKey.start();
        typeKey(list.searchBox, u'か');
        if (afterPauseOnly) {
            // What the pause's end runs, at once.
            list.typingPause->stop();
            fromLastKey.start();
            list.search();
        }
        while (list.typingPause->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();  // the paint of the filled list
        state.SetIterationTime(static_cast<double>(fromLastKey.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = list.addressList->rowCount();
}
BENCHMARK(BM_TypeAheadSearch)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"addresses", "afterPauseOnly"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
