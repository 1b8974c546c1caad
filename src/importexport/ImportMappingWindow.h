#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "controls/ChildWindow.h"
#include "importexport/PreviewTable.h"
#include "models/RowSource.h"
#include "transfer/CsvText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class Progress;
}
namespace mainwin {
class AddressListPanel;
}
namespace store {
class Database;
}
namespace transfer {
class CsvFileRows;
struct CsvFacts;
struct CsvRead;
struct ImportCounts;
struct ImportMapping;
struct MappingGuess;
}  // namespace transfer

namespace importexport {

class ImportExportWindow;

/// The controls of ImportMappingWindow, built from its table (the preview grid is built apart).
struct ImportMappingControls {
    QLabel* previewLabel = nullptr;
    QLabel* lineCountLabel = nullptr;
    QCheckBox* headerBox = nullptr;
    QLabel* mappingLabel = nullptr;
    /// "自動判定" (with the encoding it found), "シフトJIS", "UTF-8", "UTF-16", "Windows-1252 (西欧)":
    /// the encoding the preview is read in.
    QComboBox* encodingBox = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* addressLabel = nullptr;
    QLabel* readingLabel = nullptr;
    QLabel* groupColumnLabel0 = nullptr;
    QLabel* groupColumnLabel1 = nullptr;
    QLabel* groupColumnLabel2 = nullptr;
    QLabel* groupColumnLabel3 = nullptr;
    QLabel* groupColumnLabel4 = nullptr;
    QLabel* groupColumnLabel5 = nullptr;
    QLabel* groupColumnLabel6 = nullptr;
    QLabel* groupColumnLabel7 = nullptr;
    QLabel* groupColumnLabel8 = nullptr;
    QLabel* groupColumnLabel9 = nullptr;
    QComboBox* nameBox = nullptr;
    QComboBox* addressBox = nullptr;
    QComboBox* readingBox = nullptr;
    QComboBox* groupColumnBox0 = nullptr;
    QComboBox* groupColumnBox1 = nullptr;
    QComboBox* groupColumnBox2 = nullptr;
    QComboBox* groupColumnBox3 = nullptr;
    QComboBox* groupColumnBox4 = nullptr;
    QComboBox* groupColumnBox5 = nullptr;
    QComboBox* groupColumnBox6 = nullptr;
    QComboBox* groupColumnBox7 = nullptr;
    QComboBox* groupColumnBox8 = nullptr;
    QComboBox* groupColumnBox9 = nullptr;
    /// 「アドレスのない行も取り込む」, unticked when the window opens.
    QCheckBox* keepWithoutAddressBox = nullptr;
    /// 「すでにあるアドレスは取り込まない」, ticked when the window opens.
    QCheckBox* skipKnownBox = nullptr;
    /// 「詳細情報（名簿）も取り込む」, ticked, and enabled only when the file has detail columns.
    QCheckBox* detailBox = nullptr;
    /// Google's system groups ("* myContacts") as folders too; unticked.
    QCheckBox* systemGroupsBox = nullptr;
    /// Which columns fill which detail fields, and which further columns give more addresses.
    QLabel* detailLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "データの関連付け": the preview of a CSV file and the mapping of its columns to the fields of
/// an address; "Ｏ　Ｋ" imports every line.
class ImportMappingWindow : public controls::ChildWindow, public ImportMappingControls {
    Q_OBJECT
  public:
    /// Opened from importExport, which is disabled while this window is open; the file is the one
    /// importExport picked, and list is the main window's address list, refilled after an import.
    ImportMappingWindow(ImportExportWindow& importExport, store::Database& db, mainwin::AddressListPanel& list);
    ~ImportMappingWindow() override;

    /// Reads the file into the preview and the mapping boxes, with its progress shown. False when
    /// there is nothing to show (the file cannot be read or is empty, and the user has been told,
    /// or the user stopped the reading); the window must not open then.
    bool load();

    /// Shows rows that another reader made (rather than a CSV file) in the preview and the mapping
    /// boxes, the boxes picked as guess says; the import reads them from rows.
    void showRows(std::unique_ptr<models::RowSource> rows, const transfer::MappingGuess& guess);

    /// Reads the file's rows of cells with another reader (the cards of a vCard file) in place of
    /// the CSV reader, and names the kind of file in the preview's title. Call before load().
    using RowReader = std::function<transfer::CsvRead(const QString& path, transfer::EncodingChoice choice)>;
    void setRowReader(RowReader reader, const QString& previewTitle);

    /// The file shown in the preview.
    const QString& filePath() const { return filePath_; }

    /// The thirteen mapping boxes in the order of ImportMapping's columns: name, address, reading,
    /// then the groups 1 to 10. Item 0 of each is （なし）, item i + 1 the file's column i.
    std::array<QComboBox*, 13> mappingBoxes() const;

    /// The ten group boxes, groupColumnBox0 to groupColumnBox9 (labelled グループ１ to グループ１０).
    std::array<QComboBox*, 10> groupColumnBoxes() const;

    PreviewTable* previewGrid = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    /// Closing the window while a file is read or imported stops that work first.
    void unload() override;

    /// The mapping the boxes and ticks make, as "Ｏ　Ｋ" imports it.
    transfer::ImportMapping mapping() const;

  private:
    /// The header box: colours the first row and counts the lines to import.
    void showHeader();
    /// "Ｏ　Ｋ": imports the lines, closes this window and importExport and refreshes the list.
    void importLines();
    /// "キャンセル".
    void cancel();

    bool showFile(transfer::EncodingChoice choice, QWidget* messageParent);
    bool showReadRows(transfer::EncodingChoice choice, QWidget* messageParent);
    void showEncoding(transfer::EncodingChoice choice, transfer::TextEncoding used, bool ascii);
    /// The encoding box: reads the file again in the encoding picked.
    void rereadInEncoding(int index);
    void restorePicks(const transfer::ImportMapping& picked);
    void tellWhatWasOdd(const transfer::CsvFacts& facts, QWidget* messageParent);
    void fillMappingBoxes(const QStringList& firstRow, int columns);
    void prefillMapping(const transfer::MappingGuess& guess);
    void showDetailPlan();
    /// The counts of a finished import; nullopt when it failed or was stopped (the user has been told).
    std::optional<transfer::ImportCounts> runImport(const transfer::ImportMapping& mapping, int first, int last);
    void tellImportFailed(const QString& why);

    ImportExportWindow& importExport_;
    store::Database& db_;
    mainwin::AddressListPanel& list_;
    QString filePath_;
    RowReader rowReader_;
    int lineCount_ = 0;
    /// The rows the preview shows and the import reads; when they are a CSV file's, that file's
    /// rows and the encoding they were read in.
    std::shared_ptr<models::RowSource> rows_;
    transfer::CsvFileRows* fileRows_ = nullptr;
    transfer::EncodingChoice choice_ = transfer::EncodingChoice::Auto;
    /// What the mapping boxes do not show: the detail columns and further address and group
    /// columns the file's header names.
    std::unique_ptr<transfer::ImportMapping> extra_;
    /// The reading or import under way, which closing the window stops.
    controls::Progress* running_ = nullptr;
};

}  // namespace importexport
