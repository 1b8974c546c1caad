/*
 * Offers the CSV import and export as two buttons. An import stores the picked path, then hands
 * over to a mapping window that keeps references to this window, the database and the address
 * list, and that opens only if its load succeeds. An export runs entirely from here: pick a path,
 * write the file, report the outcome, close. Cancelling a file dialog or meeting a reported
 * failure leaves this window open, so either button can be tried again.
 */
#include "csv/ImportExportWindow.h"

#include <QCloseEvent>
#include <QPushButton>

#include "controls/FileDialog.h"
#include "controls/FixedDialog.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "csv/CsvCells.h"
#include "csv/CsvExport.h"
#include "csv/ImportMappingWindow.h"
#include "store/Error.h"

namespace csv {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

constexpr controls::FontSpec kBigButton{Family::Gothic, 15.75, true};

// clang-format off
const ControlSpec kControls[] = {
    {"importButton", Kind::Button, "アドレスのインポート",   120,  120, 3375, 495, kBigButton},
    {"exportButton", Kind::Button, "アドレスのエクスポート", 120,  720, 3375, 495, kBigButton},
};
// clang-format on

const QString kExported = QStringLiteral("アドレスデータを全てファイルにエクスポートしました。");

}  // namespace

ImportExportWindow::ImportExportWindow(QWidget* mainWindow, store::Database& db, mainwin::AddressListPanel& list)
    : ChildWindow(mainWindow), db_(db), list_(list) {
    controls::setupWindow(this, "ImportExportWindow", QStringLiteral("インポート／エクスポート"), 3615, 1350);
    controls::makeFixedDialog(this, mainWindow);
    controls::buildControls(this, kControls);
    // The names here must match those in kControls, from which buildControls makes the buttons.
    importButton = controls::child<QPushButton>(this, QStringLiteral("importButton"));
    exportButton = controls::child<QPushButton>(this, QStringLiteral("exportButton"));
    connect(importButton, &QPushButton::clicked, this, controls::guarded(this, &ImportExportWindow::startImport));
    connect(exportButton, &QPushButton::clicked, this, controls::guarded(this, &ImportExportWindow::exportAll));
}

// While the mapping window is open this window is disabled, and a disabled window does not close,
// not even by its close box: the mapping window still needs it.
void ImportExportWindow::startImport() {
    const QString path = controls::openFileName(this, kCsvFilter);
    if (path.isEmpty()) return;
    // Set before the mapping window is built and loaded, since that window works on the file
    // picked here.
    importPath_ = path;
    auto* mappingWindow = new ImportMappingWindow(*this, db_, list_);
    if (!mappingWindow->load()) {
        delete mappingWindow;  // the user has been told why; this window stays for another try
        return;
    }
    mappingWindow->open(controls::positionOf(opener()));
}

void ImportExportWindow::exportAll() {
    QString path = controls::saveFileName(this, kCsvFilter);
    if (path.isEmpty()) return;
    path = withCsvExtension(path);
    ExportResult result;
    // Failure arrives in two ways: a store::Error means the addresses could not be read, while a
    // result with written false means the file could not be written and carries the reason in
    // error.
    try {
        result = exportAddresses(db_, path);
    } catch (const store::Error& e) {
        controls::msgOk(
            this, QStringLiteral("アドレスデータを読み出せませんでした（%1）。").arg(QString::fromStdString(e.what())),
            controls::MessageIcon::Critical);
        return;
    }
    if (!result.written) {
        controls::msgOk(this,
                        QStringLiteral("ファイル「%1」に書き込めませんでした（%2）。\nエクスポートは行われていません。")
                            .arg(path, result.error),
                        controls::MessageIcon::Critical);
        return;
    }
    controls::msgOk(this, kExported);
    // Replaced characters do not undo the export: the file is already written, so this warning
    // follows the success message.
    if (result.replacedValues > 0)
        controls::msgOk(this,
                        QStringLiteral("シフトJISで表せない文字を含む値が%1件ありました。\n"
                                       "それらの文字は「?」として書き出しました。")
                            .arg(result.replacedValues),
                        controls::MessageIcon::Warning);
    close();
}

}  // namespace csv
