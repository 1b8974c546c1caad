#pragma once

#include <QStringList>
#include <functional>

#include "controls/ChildWindow.h"
#include "transfer/CsvExport.h"

class QCheckBox;
class QPushButton;

namespace mainwin {
class AddressListPanel;
}
namespace store {
class Database;
}

namespace importexport {

/// The controls of ImportExportWindow, built from its table.
struct ImportExportControls {
    QPushButton* importButton = nullptr;
    QPushButton* exportButton = nullptr;
    /// For a CSV export: a header line, and the detail records' fields as further columns (which
    /// tick the header box and hold it). Both unticked, the file is written as it always was.
    QCheckBox* headerRowBox = nullptr;
    QCheckBox* detailColumnsBox = nullptr;
};

/// "インポート／エクスポート": the door to both directions of the CSV exchange.
class ImportExportWindow : public controls::ChildWindow, public ImportExportControls {
    Q_OBJECT
  public:
    /// mainWindow is the main window, disabled while this window is open; list is its address list,
    /// which an import refills.
    ImportExportWindow(QWidget* mainWindow, store::Database& db, mainwin::AddressListPanel& list);

    /// Opens the column mapping on path, as "アドレスのインポート" does with the file it picks: a
    /// file given on the command line or handed over by a later start.
    void importFile(const QString& path);

    /// The file last picked for import; the mapping window reads it.
    const QString& importPath() const { return importPath_; }

  private:
    /// "アドレスのインポート": picks a file and opens the column mapping on it.
    void startImport();
    /// "アドレスのエクスポート": writes every address to the file the user picks.
    void exportAll();
    void followDetailColumns(bool on);
    transfer::ExportEncoding askForUtf8IfNeeded(int valuesWithoutCode);
    /// The export's vCard filters: writes every address as a card (in ImportExportWindowVCard.cpp).
    void exportVCardFile(const QString& path, int filter);
    void writeExport(const QString& path, const std::function<transfer::ExportResult()>& write);

    store::Database& db_;
    mainwin::AddressListPanel& list_;
    QString importPath_;
    /// The header box as the user left it before the detail columns were ticked.
    bool headerWanted_ = false;
};

/// The file filters of the open dialog: both kinds of file, the one selected when it opens, then
/// CSV or vCard alone.
inline const QString kAddressFileFilter = QStringLiteral("アドレス帳ファイル (*.csv *.vcf *.vcard)");
inline const QString kCsvFilter = QStringLiteral("ＣＳＶファイル(*.csv)");
inline const QString kVCardFilter = QStringLiteral("vCardファイル(*.vcf)");
inline const QString kImportFilters = kAddressFileFilter + QStringLiteral(";;") + kCsvFilter + QStringLiteral(";;") +
                                      QStringLiteral("vCardファイル(*.vcf *.vcard)");
/// The filters of the export's save dialog: the CSV ones in the order of ExportEncoding (the first,
/// Shift_JIS, is the one selected when the dialog opens), then vCard 4.0 and vCard 3.0.
inline const QStringList kExportFilters = {QStringLiteral("ＣＳＶファイル（シフトJIS）(*.csv)"),
                                           QStringLiteral("ＣＳＶファイル（UTF-8 BOM付き）(*.csv)"), kVCardFilter,
                                           QStringLiteral("vCardファイル（vCard 3.0・古いプログラム向け）(*.vcf)")};
inline constexpr int kVCard40Filter = 2;
inline constexpr int kVCard30Filter = 3;

}  // namespace importexport
