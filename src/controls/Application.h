#pragma once

#include <QApplication>

namespace controls {

/// The program's QApplication. A failure that escapes an event handler (a database write that
/// fails on a full disk, say) is shown to the user in a message instead of ending the program;
/// the handler's own transaction has already put the data back as it was.
class Application : public QApplication {
  public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace controls
