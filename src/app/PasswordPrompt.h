#pragma once

#include <QPointer>

#include "controls/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class Database;
}

namespace app {

/// "パスワード": asks for the start-up password while the main window stays hidden. The right
/// password shows the main window; cancelling or closing the window ends the program at once.
class PasswordPrompt : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// mainWindow is shown after the right password; it is never disabled.
    PasswordPrompt(QWidget* mainWindow, store::Database& db);

    QLabel* promptLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

  protected:
    void unload() override;

  private:
    /// "ＯＫ": the right password shows the main window and closes this one.
    void unlock();
    void cancel();
    /// Ends the program unless the main window has been shown.
    void endUnlessShown();

    QPointer<QWidget> mainWindow_;
    store::Database& db_;
};

}  // namespace app
