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
    QLabel* confirmCaption = nullptr;
    QLineEdit* confirmBox = nullptr;  // the new password once more
    QLabel* currentCaption = nullptr;
    QLineEdit* currentBox = nullptr;    // the password set now, for a change or a removal
    QPushButton* syncButton = nullptr;  // opens the sync window
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "設定": sets, changes or removes the start-up password, which re-keys the data file at once. The
/// next start asks for it; this run is not asked again. A new password is typed twice and set only
/// after a warning that it cannot be recovered; a change or a removal needs the current one.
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
    // The password controls lie over the first page, not on it, so they show only with it.
    void showPasswordControls(bool onFirstPage);
    void saveAndClose();
    /// Sets, changes or removes the password as the boxes say; false when it did not (told why).
    bool applyPassword();
    bool currentPasswordGiven();
    void openSync();

    store::Database& db_;
    QString dataDir_;
    bool passwordSet_ = false;
};

}  // namespace app
