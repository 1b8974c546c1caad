#pragma once

#include <QPointer>

#include "carddav/SyncRun.h"
#include "controls/ChildWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace carddav {
class SyncJob;
}
namespace store {
class Database;
}

namespace syncwin {

/// The controls of SyncWindow, built from its table.
struct SyncControls {
    QLabel* urlLabel = nullptr;
    QLineEdit* urlBox = nullptr;
    QLabel* userLabel = nullptr;
    QLineEdit* userBox = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QCheckBox* autoBox = nullptr;
    QPushButton* syncButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QComboBox* bookBox = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* lastSyncLabel = nullptr;
    QPushButton* closeButton = nullptr;
};

/// "同期": the CardDAV server, the user and the password, 今すぐ同期, the last sync's time and
/// result. The sync runs without blocking this window; synced() tells the opener to refresh what
/// it shows of the addresses.
class SyncWindow : public controls::ChildWindow, public SyncControls {
    Q_OBJECT
  public:
    SyncWindow(QWidget* opener, store::Database& db);

    QProgressBar* progressBar = nullptr;  // shown while a sync runs

    bool syncing() const;

  Q_SIGNALS:
    /// A sync ended and may have changed addresses here.
    void synced();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void unload() override;

  private:
    void load();
    void startSync();
    void cancelSync();
    void syncEnded(const carddav::SyncOutcome& outcome);
    /// Several address books and none chosen: the user picks one in bookBox, whose URL then goes
    /// into the URL box for the next 今すぐ同期.
    void offerBooks(const QList<carddav::FoundBook>& books);
    void showLastSync();

    store::Database& db_;
    QPointer<carddav::SyncJob> job_;
};

}  // namespace syncwin
