#include "importexport/ImportExportWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

#include "controls/FileDialog.h"
#include "controls/FixedDialog.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "importexport/ImportMappingWindow.h"
#include "importexport/VCardWindows.h"
#include "store/Error.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvExport.h"
#include "transfer/VCardImport.h"

namespace importexport {
namespace {

using controls::Family;
using controls::Kind;
using Ui = ImportExportControls;

constexpr controls::FontSpec kBigButton{Family::Gothic, 15.75, true};

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, importButton, Kind::Button, "アドレスのインポート",   120,  120, 3375, 495, kBigButton),
    PELLUND_CONTROL(Ui, exportButton, Kind::Button, "アドレスのエクスポート", 120,  720, 3375, 495, kBigButton),
    PELLUND_CONTROL(Ui, headerRowBox, Kind::CheckBox, "CSVに見出し行を付ける", 240, 1320, 3255, 255),
    PELLUND_CONTROL(Ui, detailColumnsBox, Kind::CheckBox, "CSVに詳細情報（名簿）の列も書き出す", 240, 1590, 3255, 255),
};
// clang-format on

const QString kExported = QStringLiteral("アドレスデータを全てファイルにエクスポートしました。");

}  // namespace

ImportExportWindow::ImportExportWindow(QWidget* mainWindow, store::Database& db, mainwin::AddressListPanel& list)
    : ChildWindow(mainWindow), db_(db), list_(list) {
    controls::setupWindow(this, "ImportExportWindow", QStringLiteral("インポート／エクスポート"), 3615, 1950);
    controls::makeFixedDialog(this, mainWindow);
    controls::buildControls(this, *this, kControls);
    connect(importButton, &QPushButton::clicked, this, controls::guarded(this, &ImportExportWindow::startImport));
    connect(exportButton, &QPushButton::clicked, this, controls::guarded(this, &ImportExportWindow::exportAll));
    connect(detailColumnsBox, &QCheckBox::toggled, this, &ImportExportWindow::followDetailColumns);
}

// The detail columns are read back by the header line, so while they are asked for the header box
// stays ticked and cannot be unticked; without them it stands as the user left it.
void ImportExportWindow::followDetailColumns(bool on) {
    if (on) headerWanted_ = headerRowBox->isChecked();
    headerRowBox->setChecked(on || headerWanted_);
    headerRowBox->setEnabled(!on);
}

// While the mapping window is open this window is disabled, and a disabled window does not close,
// not even by its close box: the mapping window still needs it.
void ImportExportWindow::startImport() {
    const QString path = controls::openFileName(this, kImportFilters);
    if (!path.isEmpty()) importFile(path);
}

void ImportExportWindow::importFile(const QString& path) {
    importPath_ = path;
    auto* mappingWindow = new ImportMappingWindow(*this, db_, list_);
    if (transfer::isVCardFile(path)) readAsVCard(*mappingWindow);
    if (!mappingWindow->load()) {
        delete mappingWindow;  // the user has been told why; this window stays for another try
        return;
    }
    mappingWindow->open(controls::positionOf(opener()));
}

void ImportExportWindow::exportAll() {
    int filter = 0;
    QString path = controls::saveFileName(this, kExportFilters, &filter);
    if (path.isEmpty()) return;
    // A name ending in ".vcf" asks for a vCard file whichever filter was left selected.
    if (filter >= kVCard40Filter || path.endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive)) {
        exportVCardFile(path, filter);
        return;
    }
    path = transfer::withCsvExtension(path);
    const transfer::ExportEncoding chosen =
        filter == 1 ? transfer::ExportEncoding::Utf8WithBom : transfer::ExportEncoding::Cp932;
    const transfer::CsvExportOptions options{headerRowBox->isChecked(), detailColumnsBox->isChecked()};
    writeExport(path, [&] {
        const transfer::ExportEncoding encoding =
            chosen == transfer::ExportEncoding::Cp932
                ? askForUtf8IfNeeded(transfer::valuesCp932CannotHold(db_, options))
                : chosen;
        return transfer::exportAddresses(db_, path, encoding, options);
    });
}

// Runs an export of either format and tells the user how it went; the window closes after a
// written file.
void ImportExportWindow::writeExport(const QString& path, const std::function<transfer::ExportResult()>& write) {
    transfer::ExportResult result;
    try {
        result = write();
    } catch (const store::Error& e) {
        controls::msgOk(this, QStringLiteral("アドレスデータを読み出せませんでした（%1）。").arg(store::errorText(e)),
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
    close();
}

// Before a single character is lost, the user hears how many values Shift_JIS cannot hold and
// may take UTF-8 instead.
transfer::ExportEncoding ImportExportWindow::askForUtf8IfNeeded(int valuesWithoutCode) {
    if (valuesWithoutCode == 0) return transfer::ExportEncoding::Cp932;
    const QString question = QStringLiteral(
                                 "シフトJISで表せない文字を含む値が%1件あります。\n"
                                 "UTF-8（BOM付き）で書き出しますか。\n"
                                 "「いいえ」を選ぶと、シフトJISで書き出し、それらの文字は「?」になります。")
                                 .arg(valuesWithoutCode);
    return controls::msgYesNo(this, question, controls::MessageIcon::Warning) ? transfer::ExportEncoding::Utf8WithBom
                                                                              : transfer::ExportEncoding::Cp932;
}

}  // namespace importexport
