#pragma once

#include <array>
#include <functional>

#include "controls/ChildWindow.h"
#include "csv/CsvText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class Grid;
}
namespace mainwin {
class AddressListPanel;
}
namespace store {
class Database;
}

namespace csv {

class ImportExportWindow;
struct CsvFile;
struct CsvRead;
struct ImportMapping;
struct MappingGuess;

/// "データの関連付け": the preview of a CSV file and the mapping of its columns to the fields of
/// an address; "Ｏ　Ｋ" imports every line.
class ImportMappingWindow : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// Opened from importExport, which is disabled while this window is open; the file is the one
    /// importExport picked, and list is the main window's address list, refilled after an import.
    ImportMappingWindow(ImportExportWindow& importExport, store::Database& db, mainwin::AddressListPanel& list);

    /// Reads the file into the preview and the mapping boxes. False when there is nothing to show
    /// (the file cannot be read or is empty); the user has been told and the window must not open.
    bool load();

    /// Reads the file's rows of cells with another reader (the cards of a vCard file) in place of
    /// the CSV reader, and names the kind of file in the preview's title. Call before load().
    using RowReader = std::function<CsvRead(const QString& path, EncodingChoice choice)>;
    void setRowReader(RowReader reader, const QString& previewTitle);

    /// The file shown in the preview.
    const QString& filePath() const { return filePath_; }

    /// The thirteen mapping boxes in the order of ImportMapping's columns: name, address, reading,
    /// then the groups 0 to 9.
    std::array<QComboBox*, 13> mappingBoxes() const;

    QLabel* lineCountLabel;
    QCheckBox* headerBox = nullptr;
    controls::Grid* previewGrid = nullptr;
    QComboBox* nameBox;
    QComboBox* addressBox;
    QComboBox* readingBox;
    /// "自動判定" (with the encoding it found), "シフトJIS", "UTF-8": the encoding the preview is read in.
    QComboBox* encodingBox = nullptr;
    std::array<QComboBox*, 10> groupColumnBoxes{};
    QPushButton* okButton;
    QPushButton* cancelButton;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    /// The header box: colours the first row and counts the lines to import.
    void showHeader();
    /// "Ｏ　Ｋ": imports the lines, closes this window and importExport and refreshes the list.
    void importLines();
    /// "キャンセル".
    void cancel();

    bool showFile(EncodingChoice choice, QWidget* messageParent);
    void showEncoding(EncodingChoice choice, TextEncoding used);
    /// The encoding box: reads the file again in the encoding picked.
    void rereadInEncoding(int index);
    void restorePicks(const ImportMapping& picked);
    void fillMappingBoxes(const CsvFile& file);
    void fillPreview(const CsvFile& file);
    void prefillMapping(const MappingGuess& guess);
    ImportMapping mapping() const;
    bool runImport(const ImportMapping& mapping, int first, int last);

    ImportExportWindow& importExport_;
    store::Database& db_;
    mainwin::AddressListPanel& list_;
    QString filePath_;
    RowReader rowReader_;
    int lineCount_ = 0;
};

}  // namespace csv
