#pragma once

#include <QPointer>
#include <functional>

#include "controls/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

/// The controls of PasswordPrompt, built from its table.
struct PasswordPromptControls {
    QLabel* promptLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "パスワード": asks for the start-up password while the main window stays hidden. The right
/// password shows the main window; cancelling or closing the window ends the program at once.
class PasswordPrompt : public controls::ChildWindow, public PasswordPromptControls {
    Q_OBJECT
  public:
    /// What the main window made of a typed password: it opened the data file and started up, the
    /// password is wrong, or the start-up failed and the user has been told why.
    enum class Unlock { Opened, Wrong, Failed };
    using UnlockFn = std::function<Unlock(const QString& typed)>;

    /// mainWindow is shown after the right password; it is never disabled. unlock is handed every
    /// password typed and does the start-up.
    PasswordPrompt(QWidget* mainWindow, UnlockFn unlock);

  protected:
    void unload() override;

  private:
    /// "ＯＫ": the right password shows the main window and closes this one.
    void unlock();
    void cancel();
    /// Ends the program unless the main window has been shown.
    void endUnlessShown();

    QPointer<QWidget> mainWindow_;
    UnlockFn unlock_;
};

}  // namespace app
