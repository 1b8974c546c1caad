#pragma once

#include "controls/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace store {
class Database;
}

namespace app {

/// The controls of SettingsWindow, built from its table.
struct SettingsControls {
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QPushButton* syncButton = nullptr;  // opens the sync window
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "設定": sets, changes or removes the start-up password, which re-keys the data file at once. The
/// next start asks for it; this run is not asked again.
class SettingsWindow : public controls::ChildWindow, public SettingsControls {
    Q_OBJECT
  public:
    /// opener (the main window) is disabled while this window is open; dataDir holds the data file.
    SettingsWindow(QWidget* opener, store::Database& db, const QString& dataDir);

    QTabWidget* pageTabs = nullptr;  // the password page under the controls, then バージョン情報

  Q_SIGNALS:
    /// A sync from the sync window ended; the addresses may have changed.
    void addressesSynced();

  protected:
    void unload() override;

  private:
    void load();
    void saveAndClose();
    void openSync();

    store::Database& db_;
    QString dataDir_;
};

}  // namespace app
