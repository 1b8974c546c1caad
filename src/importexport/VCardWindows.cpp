// The vCard side of the import and export windows.
#include "importexport/VCardWindows.h"

#include <QLabel>

#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "transfer/VCardExport.h"
#include "transfer/VCardImport.h"

namespace importexport {

void readAsVCard(ImportMappingWindow& window) {
    window.setRowReader(transfer::readVCardRows, QStringLiteral("vCardプレビュー"));
    window.previewLabel->setToolTip(
        QStringLiteral("vCardのメールアドレスごとに1行です。"
                       "アドレスが複数あるvCardは、同じ名前・ふりがな・グループで複数行になります。"));
}

void ImportExportWindow::exportVCardFile(const QString& chosenPath, int filter) {
    const QString path = transfer::withVcfExtension(chosenPath);
    const vcard::Version version = filter == kVCard30Filter ? vcard::Version::V30 : vcard::Version::V40;
    writeExport(path, [&] { return transfer::exportVCards(db_, path, version); });
}

}  // namespace importexport
