// The main window behind the start-up password: the prompt comes first, and the session opens the
// file, or for a file of an earlier version lets the start-up go on, only once the password is right.
#include "app/MainWindow.h"
#include "controls/ChildWindow.h"

namespace app {

void MainWindow::askForPassword(QPointF where) {
    auto* passwordPrompt = new PasswordPrompt(this, [this](const QString& typed) { return unlock(typed); });
    passwordWindow_ = passwordPrompt;
    passwordPrompt->open({where.x(), where.y()});
    keepOnScreen(passwordPrompt, where);
}

PasswordPrompt::Unlock MainWindow::unlock(const QString& typed) {
    switch (session_.unlock(typed)) {
        case session::Session::Unlock::Wrong:
            return PasswordPrompt::Unlock::Wrong;
        case session::Session::Unlock::Failed:
            return PasswordPrompt::Unlock::Failed;
        case session::Session::Unlock::Opened:
            break;
    }
    return startWithOpenFile() ? PasswordPrompt::Unlock::Opened : PasswordPrompt::Unlock::Failed;
}

}  // namespace app
