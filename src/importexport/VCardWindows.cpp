// The vCard side of the import and export windows.
#include "importexport/VCardWindows.h"

#include <QLabel>

#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "transfer/VCardExport.h"
#include "transfer/VCardImport.h"

namespace importexport {

// Call this before window.load(), so that the cards' reader is in place when the file is read.
void readAsVCard(ImportMappingWindow& window) {
    window.setRowReader(transfer::readVCardRows, QStringLiteral("vCardプレビュー"));
    window.previewLabel->setToolTip(
        QStringLiteral("vCard 1件ごとに1行です。複数のアドレスやグループは「 ::: 」で区切って1つの欄に入り、"
                       "取り込むとアドレスごとに、同じ名前・ふりがな・グループ・詳細情報のアドレスになります。"));
}

void ImportExportWindow::exportVCardFile(const QString& chosenPath, int filter) {
    const QString path = transfer::withVcfExtension(chosenPath);
    // Every filter other than kVCard30Filter, even an unexpected one, exports as V40.
    const vcard::Version version = filter == kVCard30Filter ? vcard::Version::V30 : vcard::Version::V40;
    // The lambda holds path and version by reference, so writeExport has to run it before this
    // method returns.
    writeExport(path, [&] { return transfer::exportVCards(db_, path, version); });
}

}  // namespace importexport
