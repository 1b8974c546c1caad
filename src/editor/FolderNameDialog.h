#pragma once

#include <QString>
#include <functional>

#include "controls/ChildWindow.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

/// The controls of FolderNameDialog, built from its table.
struct FolderNameControls {
    QLabel* promptLabel = nullptr;
    QLineEdit* nameBox = nullptr;
    QPushButton* registerButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "フォルダ追加／変更": asks for the name of a folder to add or the new name of a folder.
/// "キャンセル", Escape and the close box change nothing. Enter is "登録".
class FolderNameDialog : public controls::ChildWindow, public FolderNameControls {
    Q_OBJECT
  public:
    /// What the name is for: a new folder, or the new name of the folder being renamed.
    enum class Mode { Add, Rename };

    /// opener (the editor) is disabled while this window is open. onRegister receives the mode and
    /// a usable name when "登録" is pressed; the window closes afterwards.
    FolderNameDialog(QWidget* opener, Mode mode, std::function<void(Mode mode, const QString& name)> onRegister);

    Mode mode() const { return mode_; }

    /// Puts name into the box, selected, so typing replaces it and the arrow keys edit it.
    void startWith(const QString& name);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void registerName();

    Mode mode_;
    std::function<void(Mode, const QString&)> onRegister_;
};

}  // namespace editor
