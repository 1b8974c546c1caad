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

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

  protected:
    void unload() override;

  private:
    void command1Click();
    void command2Click();
    /// Ends the program unless the main window has been shown.
    void endUnlessShown();

    QPointer<QWidget> mainWindow_;
    store::Database& db_;
};

}  // namespace app
