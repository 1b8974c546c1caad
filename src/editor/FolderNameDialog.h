#pragma once

#include <QString>
#include <functional>

#include "controls/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

/// "フォルダ追加／変更": asks for the name of a folder to add or the new name of a folder. It has
/// no cancel button; its close box changes nothing.
class FolderNameDialog : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// The two modes the opener writes into Label2.
    static inline const QString kInsert = QStringLiteral("Insert");
    static inline const QString kRename = QStringLiteral("ReName");

    /// opener (the editor) is disabled while this window is open. onRegister receives the mode and
    /// a usable name when "登録" is pressed; the window closes afterwards.
    FolderNameDialog(QWidget* opener, std::function<void(const QString& mode, const QString& name)> onRegister);

    QLabel* Label1 = nullptr;  // the prompt
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label2 = nullptr;  // the mode

  private:
    void command1Click();

    std::function<void(const QString&, const QString&)> onRegister_;
};

}  // namespace editor
