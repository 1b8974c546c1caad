#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace store {
class Database;
}

namespace carddav {

class SyncJob;

/// The sync at start-up, when the user ticked "起動時と終了時に同期する". The password comes from the
/// secret store; without one, the start-up opens the sync window to ask for it. (The exit sync is
/// the session's.)
class AutoSync : public QObject {
    Q_OBJECT
  public:
    /// window is the main window: the sync window opens from it, and the job lives as long as it.
    AutoSync(QWidget* window, store::Database& db);
    ~AutoSync() override;

    /// Reads whether the sync is ticked and with which server; throws store::Error, so a file that
    /// cannot be read fails the start-up like every other read of it.
    void prepare();
    /// Starts the start-up sync beside the window; synced() when it has ended. Reads nothing from
    /// the data file until the sync itself.
    void atStartUp();
    /// Stops a start-up sync still running: its round is cut, and nothing of it is written.
    void stop();

  Q_SIGNALS:
    void synced();

  private:
    void startWith(const QString& password);

    QWidget* window_;
    store::Database& db_;
    bool enabled_ = false;
    QString url_;
    QString user_;
    QPointer<SyncJob> job_;
};

}  // namespace carddav
