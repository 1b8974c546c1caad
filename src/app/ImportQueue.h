#pragma once

#include <QObject>
#include <QStringList>

namespace app {

class MainWindow;

/// Files to import (given on the command line, or handed over by a later start), opened one after
/// another in the import window of the main window: each when the main window is shown and takes
/// input, that is after the start-up (and its password) and while no other window of it is open.
class ImportQueue : public QObject {
    Q_OBJECT
  public:
    explicit ImportQueue(MainWindow& window);

    void add(const QStringList& files);
    const QStringList& pending() const { return pending_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openNext();

    MainWindow& window_;
    QStringList pending_;
};

}  // namespace app
