// What a screen reader hears in the main window: each box named by its caption (which is its
// buddy), each button by what it does where its caption is a glyph, each list by its caption.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/MainWindow.h"
#include "controls/Accessible.h"
#include "controls/Grid.h"
#include "controls/Tree.h"

namespace app {

void MainWindow::nameControls() {
    using controls::captionBox;
    using controls::nameControl;
    captionBox(folderCaption, folderTree, QStringLiteral("クリックしたフォルダのアドレスを一覧に表示します"));
    nameControl(filterBox, QStringLiteral("表示中のフォルダ"),
                QStringLiteral("一覧に表示しているフォルダ。空のときはすべてのアドレス"));
    captionBox(searchCaption, searchBox, QStringLiteral("名前、アドレス、ふりがなの一部で検索します"));
    nameControl(searchButton, QStringLiteral("検索"), QStringLiteral("入力した文字ですぐに検索します（Enter）"));
    captionBox(addressListCaption, addressList,
               QStringLiteral("フォルダと検索で絞り込んだアドレス。Enterで編集、Alt+→で選択アドレスへ移します"));
    nameControl(countLabel, QStringLiteral("一覧の件数"));
    nameControl(addAllButton, QStringLiteral("すべて選択に追加"));
    nameControl(addMarkedButton, QStringLiteral("選んだアドレスを選択に追加"));
    nameControl(removeMarkedButton, QStringLiteral("選んだアドレスを選択から外す"));
    nameControl(removeAllButton, QStringLiteral("すべて選択から外す"));
    captionBox(delimiterCaption, delimiterBox, QStringLiteral("コピーするアドレスの間に入れる文字"));
    captionBox(addressOnlyCaption, addressOnlyBox, QStringLiteral("名前を付けずにアドレスだけをコピーします"));
    captionBox(selectionCaption, selectionList,
               QStringLiteral("コピーとメール作成の宛先。Alt+←で一覧へ戻します。ツールチップはアドレス"));
    nameControl(importExportButton, QStringLiteral("インポート／エクスポート"));
}

}  // namespace app
