#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace store {
class Database;
}

namespace carddav {

class SyncJob;

/// The syncs at start-up and at exit, when the user ticked "起動時と終了時に同期する". The password
/// comes from the secret store (or from this run, when it was typed); without one, the start-up
/// opens the sync window to ask for it, and the exit sync is left out.
class AutoSync : public QObject {
    Q_OBJECT
  public:
    /// window is the main window: the sync window opens from it, and the job lives as long as it.
    AutoSync(QWidget* window, store::Database& db);
    ~AutoSync() override;

    /// Starts the start-up sync beside the window; synced() when it has ended.
    void atStartUp();
    /// Stops a start-up sync still running and syncs once more, waiting for it (at most about
    /// half a minute, as the exit has to end); does nothing when not ticked.
    void atExit();

  Q_SIGNALS:
    void synced();

  private:
    bool enabled() const;
    void startWith(const QString& password);

    QWidget* window_;
    store::Database& db_;
    QPointer<SyncJob> job_;
};

}  // namespace carddav
