// The vCard side of the import and export windows.
#include "csv/VCardWindows.h"

#include <QLabel>

#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "csv/ImportExportWindow.h"
#include "csv/ImportMappingWindow.h"
#include "csv/VCardExport.h"
#include "csv/VCardImport.h"
#include "store/Error.h"

namespace csv {

void readAsVCard(ImportMappingWindow& window) {
    window.setRowReader(readVCardRows, QStringLiteral("vCardプレビュー"));
    window.findChild<QLabel*>(QStringLiteral("previewLabel"))
        ->setToolTip(QStringLiteral("vCardのメールアドレスごとに1行です。"
                                    "アドレスが複数あるvCardは、同じ名前・ふりがな・グループで複数行になります。"));
}

void ImportExportWindow::exportVCardFile(const QString& chosenPath, int filter) {
    const QString path = withVcfExtension(chosenPath);
    const vcard::Version version = filter == kVCard30Filter ? vcard::Version::V30 : vcard::Version::V40;
    ExportResult result;
    try {
        result = exportVCards(db_, path, version);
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
    controls::msgOk(this, QStringLiteral("アドレスデータを全てファイルにエクスポートしました。"));
    close();
}

}  // namespace csv
