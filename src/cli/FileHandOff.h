#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace cli {

/// The local socket of the program running on dataDir: in $XDG_RUNTIME_DIR (the user's own), else
/// in the data folder; its name is made from the folder, so programs on two folders, or of two
/// users, never meet.
QString handOffSocket(const QString& dataDir);

/// Hands files to the program running on dataDir and waits for it to take them, also while that
/// program is still in its start-up (it holds the folder's lock but does not listen yet); false
/// when no program runs there or it did not answer in time (this start then goes on by itself).
bool handToRunning(const QString& dataDir, const QStringList& files);

/// The running program's side: files that later starts hand over arrive as filesArrived. Listen
/// only while holding the data folder's lock, so a socket left by a killed program can be removed.
class FileReceiver : public QObject {
    Q_OBJECT
  public:
    explicit FileReceiver(const QString& dataDir, QObject* parent = nullptr);
    /// Starts listening; false (logged) when the socket cannot be made.
    bool listen();

  Q_SIGNALS:
    void filesArrived(const QStringList& files);

  private:
    void takeConnection();

    QString socket_;
    QLocalServer* server_;
};

}  // namespace cli
