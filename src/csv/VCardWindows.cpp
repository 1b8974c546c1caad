// The vCard side of the import and export windows.
#include "csv/VCardWindows.h"

#include <QLabel>

#include "csv/ImportExportWindow.h"
#include "csv/ImportMappingWindow.h"
#include "csv/VCardExport.h"
#include "csv/VCardImport.h"

namespace csv {

// Call this before the window's load(), which then takes its rows from readVCardRows.
void readAsVCard(ImportMappingWindow& window) {
    window.setRowReader(readVCardRows, QStringLiteral("vCardプレビュー"));
    window.previewLabel->setToolTip(
        QStringLiteral("vCardのメールアドレスごとに1行です。"
                       "アドレスが複数あるvCardは、同じ名前・ふりがな・グループで複数行になります。"));
}

// Any filter other than kVCard30Filter gives V40. The lambda holds path and version by reference,
// so writeExport must run it before this method returns.
void ImportExportWindow::exportVCardFile(const QString& chosenPath, int filter) {
    const QString path = withVcfExtension(chosenPath);
    const vcard::Version version = filter == kVCard30Filter ? vcard::Version::V30 : vcard::Version::V40;
    writeExport(path, [&] { return exportVCards(db_, path, version); });
}

}  // namespace csv
