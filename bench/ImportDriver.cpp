// Opens the import windows on a CSV file as the user does and times the preview, the import and
// the close of the mapping window; with a third argument of seconds, キャンセル is pressed in the
// progress window that long after the preview or the import started, and the time until the work
// has stopped (and the import has been rolled back) is shown.
// Usage: pellund_import_driver FILE preview|import [CANCEL-AFTER-SECONDS|guessed]
//        pellund_import_driver make DIR N   writes DIR/addresses.csv (the CSV export, no header) and
//                                           DIR/cards30.vcf (the vCard 3.0 export) of N synthetic addresses
// With PELLUND_KEEP_DATA=FILE in the environment, the data file is copied to FILE at the end, so the
// files two builds wrote can be compared.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "SyntheticData.h"
#include "app/MainWindow.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "mainwin/AddressListPanel.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "transfer/CsvExport.h"
#include "transfer/VCardExport.h"

template <class T>
T* shownWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

QElapsedTimer cancelledAt;

// Presses キャンセル in the progress window after seconds.
void cancelAfter(double seconds) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] {
        auto* progress = shownWindow<QWidget>("ProgressWindow");
        auto* cancel = progress ? progress->findChild<QPushButton*>(QStringLiteral("cancelButton")) : nullptr;
        std::printf("cancel pressed: %s\n", cancel ? "yes" : "no progress window");
        if (cancel) {
            cancelledAt.start();
            cancel->click();
        }
    });
}

void reportCancel() {
    if (cancelledAt.isValid()) std::printf("stopped %.3f s after キャンセル\n", cancelledAt.elapsed() / 1000.0);
}

// The files to import, made by our own exports from a data file of n synthetic addresses.
int makeFiles(const QString& dir, int n) {
    QTemporaryDir data;
    auto db = store::createDataFile(data.filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
    bench::fillAddresses(*db, n);
    const bool csv = transfer::exportAddresses(*db, dir + QStringLiteral("/addresses.csv")).written;
    const bool cards = transfer::exportVCards(*db, dir + QStringLiteral("/cards30.vcf"), vcard::Version::V30).written;
    return csv && cards ? 0 : 1;
}

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc == 4 && QByteArrayView(argv[1]) == "make")
        return makeFiles(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc < 3) return 2;
    const QString csvPath = QString::fromLocal8Bit(argv[1]);
    const bool import = QByteArrayView(argv[2]) == "import";
    QTemporaryDir dir(QStringLiteral("/tmp/imp/data-XXXXXX"));
    store::createDataFile(dir.filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"))->close();
    controls::MessageBoxHook quiet;
    controls::FileDialogHook dialogs;
    app::MainWindow form(dir.path());
    form.load();
    form.show();
    // The main list shows a folder no address is in, so the refill after the import costs one statement.
    form.list().filterBox->setEditText(QStringLiteral("該当なし"));
    form.importExportButton->click();
    auto* importExport = shownWindow<importexport::ImportExportWindow>("ImportExportWindow");
    dialogs.queueFileName(csvPath);
    const double cancelSeconds = argc > 3 ? std::atof(argv[3]) : 0;  // 0 for "guessed"
    QElapsedTimer t;
    t.start();
    if (cancelSeconds > 0 && !import) cancelAfter(cancelSeconds);
    importExport->importButton->click();
    auto* mapping = shownWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    std::printf("preview: %.2f s (window %s)\n", t.elapsed() / 1000.0, mapping ? "open" : "missing");
    reportCancel();
    if (!mapping) return 1;
    if (import) {
        // Item 0 of a box is （なし）; "guessed" keeps what the window picked from the header.
        const bool guessed = argc > 3 && QByteArrayView(argv[3]) == "guessed";
        if (!guessed)
            for (int i = 0; i < 5; ++i) mapping->mappingBoxes()[static_cast<size_t>(i)]->setCurrentIndex(i + 1);
        if (cancelSeconds > 0) cancelAfter(cancelSeconds);
        t.restart();
        mapping->okButton->click();
        reportCancel();
        QCoreApplication::processEvents();
        const auto n = form.db().queryFirst(QStringLiteral("SELECT COUNT(*) FROM メール"))[0].toInt();
        std::printf("import: %.2f s, %lld addresses\n", t.elapsed() / 1000.0, static_cast<long long>(n));
    } else {
        t.restart();
        mapping->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("close: %.2f s\n", t.elapsed() / 1000.0);
    }
    std::fflush(stdout);
    form.db().close();
    if (const QString keep = qEnvironmentVariable("PELLUND_KEEP_DATA"); !keep.isEmpty())
        QFile::copy(dir.filePath(QStringLiteral("data.mdb")), keep);
    dir.remove();
    ::_exit(0);
}
