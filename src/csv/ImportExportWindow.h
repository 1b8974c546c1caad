#pragma once

#include "controls/ChildWindow.h"

class QLabel;
class QPushButton;

namespace mainwin {
class AddressListPanel;
}
namespace store {
class Database;
}

namespace csv {

/// "インポート／エクスポート": the door to both directions of the CSV exchange.
class ImportExportWindow : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// mainWindow is the main window, disabled while this window is open; list is its address list,
    /// which an import refills.
    ImportExportWindow(QWidget* mainWindow, store::Database& db, mainwin::AddressListPanel& list);

    /// "アドレスのインポート": picks a file and opens the column mapping on it.
    void command1Click();
    /// "アドレスのエクスポート": writes every address to the file the user picks.
    void command2Click();

    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label1;  // the path of the file to import

  private:
    store::Database& db_;
    mainwin::AddressListPanel& list_;
};

/// The file filter of both file dialogs.
inline const QString kCsvFilter = QStringLiteral("ＣＳＶファイル(*.csv)");

}  // namespace csv
