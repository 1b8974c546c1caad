#pragma once

#include <array>

#include "controls/ChildWindow.h"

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
struct ImportMapping;

/// "データの関連付け": the preview of a CSV file and the mapping of its columns to the fields of
/// an address; "Ｏ　Ｋ" imports every line.
class ImportMappingWindow : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// Opened from importExport, which is disabled while this window is open; the file is the one in
    /// importExport's Label1, and list is the main window's address list, refilled after an import.
    ImportMappingWindow(ImportExportWindow& importExport, store::Database& db, mainwin::AddressListPanel& list);

    /// Reads the file into the preview and the mapping boxes. False when there is nothing to show
    /// (the file cannot be read or is empty); the user has been told and the window must not open.
    bool load();

    /// The header box: colours the first row and counts the lines to import.
    void check1Click();
    /// "Ｏ　Ｋ": imports the lines, closes this window and importExport and refreshes the list.
    void command1Click();
    /// "キャンセル".
    void command2Click();

    std::array<QLabel*, 17> Label1{};  // Label1(1) to Label1(16); Label1(0) does not exist
    QCheckBox* Check1;
    QLabel* Label2;  // the path of the file
    controls::Grid* MSFlexGrid1;
    std::array<QComboBox*, 13> Combo1{};
    QPushButton* Command1;
    QPushButton* Command2;

  private:
    void fillMappingBoxes(const CsvFile& file);
    void fillPreview(const CsvFile& file);
    ImportMapping mapping() const;
    bool runImport(const ImportMapping& mapping, int first, int last);

    ImportExportWindow& importExport_;
    store::Database& db_;
    mainwin::AddressListPanel& list_;
    int lineCount_ = 0;
};

}  // namespace csv
