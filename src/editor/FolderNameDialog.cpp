#include "editor/FolderNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "tree/FolderEdits.h"

namespace editor {
namespace {

using controls::ControlSpec;
using controls::Kind;

// clang-format off
const ControlSpec kControls[] = {
    {"Label1",   Kind::Label,      "",     120,  120, 2895, 615, {controls::Family::Gothic, 12, false}},
    {"Text1",    Kind::TextBox,    "",     120,  840, 2895, 270},
    {"Command1", Kind::Button,     "登録", 2160, 1200,  855, 375},
    {"Label2",   Kind::StateLabel, "",     120, 1200,  855, 255},
};
// clang-format on

}  // namespace

FolderNameDialog::FolderNameDialog(QWidget* opener, std::function<void(const QString&, const QString&)> onRegister)
    : controls::ChildWindow(opener), onRegister_(std::move(onRegister)) {
    controls::setupWindow(this, "FolderNameDialog", QStringLiteral("フォルダ追加／変更"), 3165, 1695);
    controls::buildControls(this, kControls);
    Label1 = controls::child<QLabel>(this, QStringLiteral("Label1"));
    Text1 = controls::child<QLineEdit>(this, QStringLiteral("Text1"));
    Command1 = controls::child<QPushButton>(this, QStringLiteral("Command1"));
    Label2 = controls::child<QLabel>(this, QStringLiteral("Label2"));
    Label1->setWordWrap(true);
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &FolderNameDialog::command1Click));
}

void FolderNameDialog::command1Click() {
    const QString name = Text1->text();
    switch (tree::folderNameFault(name)) {
        case tree::NameFault::Empty:
            return;
        case tree::NameFault::Separator:
            controls::msgOk(this, QStringLiteral("フォルダ名に「\\」と「/」は使えません。"));
            return;
        case tree::NameFault::BlankMarker:
            controls::msgOk(this, QStringLiteral("半角スペース１文字だけのフォルダ名は使えません。"));
            return;
        case tree::NameFault::None:
            break;
    }
    if (onRegister_) onRegister_(Label2->text(), name);
    close();
}

}  // namespace editor
