// What a screen reader hears in the address editor: each box named by its caption (which is its
// buddy), the buttons whose captions are glyphs or shortened, and the two 削除 told apart.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Accessible.h"
#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"

namespace editor {

// Puts the spoken names, descriptions and tooltips on controls that already exist. The pointers
// start as nullptr and the tooltip calls dereference them, so the controls must be built first.
// Captioned boxes are handled first, then controls needing explicit names, then tooltips.
void AddressEditor::nameControls() {
    using controls::captionBox;
    using controls::nameControl;
    captionBox(folderCaption, folderTree, QStringLiteral("フォルダを選んで「＞」でこのアドレスを登録します"));
    captionBox(nameCaption, nameBox, QStringLiteral("一覧とコピーに使う名前"));
    captionBox(addressCaption, addressBox, QStringLiteral("メールアドレス（必須）"));
    captionBox(readingCaption, readingBox, QStringLiteral("一覧の並びと検索に使う読み"));
    // Each box must sit beside its own caption, since a swapped pair would make a reader announce
    // the wrong field.
    const std::pair<QLabel*, QLineEdit*> detail[] = {
        {familyNameCaption, familyNameBox},
        {givenNameCaption, givenNameBox},
        {mobileCaption, mobileBox},
        {noteCaption, noteBox},
        {postalCodeCaption, postalCodeBox},
        {phoneCaption, phoneBox},
        {faxCaption, faxBox},
        {firstAddressLineCaption, firstAddressLineBox},
        {secondAddressLineCaption, secondAddressLineBox},
    };
    for (const auto& [caption, box] : detail) captionBox(caption, box, QStringLiteral("詳細情報の項目"));
    // These follow the loop so that the full words, not the captions ＴＥＬ and ＦＡＸ, are the names
    // set last.
    nameControl(phoneBox, QStringLiteral("電話番号"));
    nameControl(faxBox, QStringLiteral("ファックス番号"));
    // The limit of ten is written into the text, so it must change together with the number of
    // slots.
    nameControl(folderSlotList, QStringLiteral("フォルダ設定"),
                QStringLiteral("このアドレスを登録するフォルダ（１０まで）"));

    nameControl(deleteButton, QStringLiteral("アドレスを削除"));
    nameControl(deleteFolderButton, QStringLiteral("フォルダを削除"));
    nameControl(addFolderButton, QStringLiteral("フォルダを追加"));
    nameControl(renameFolderButton, QStringLiteral("フォルダの名称変更"));
    nameControl(fileInFolderButton, QStringLiteral("フォルダ設定に追加"));
    nameControl(removeFromFolderButton, QStringLiteral("フォルダ設定から外す"));
    nameControl(pasteButton, QStringLiteral("クリップボードから貼り付け"));

    saveButton->setToolTip(QStringLiteral("入力したアドレスを登録して閉じます（Enter）"));
    deleteButton->setToolTip(QStringLiteral("このアドレスを削除します"));
    deleteFolderButton->setToolTip(QStringLiteral("ツリーで選んだフォルダを、その下のフォルダごと削除します"));
    fileInFolderButton->setToolTip(QStringLiteral("ツリーで選んだフォルダをフォルダ設定に加えます"));
    removeFromFolderButton->setToolTip(QStringLiteral("フォルダ設定で選んだフォルダを外します"));
    // FolderEditPanel::addFolder puts the new node under the root whatever is selected, hence 最上位.
    addFolderButton->setToolTip(QStringLiteral("新しいフォルダを最上位に追加します"));
    renameFolderButton->setToolTip(QStringLiteral("ツリーで選んだフォルダの名前を変えます"));
    detailButton->setToolTip(QStringLiteral("このアドレスの詳細情報を名簿の行と結び付けます"));
    // splitClipboardText turns "名前 <a@b>" into the pieces "a@b" and "名前"; the one containing @
    // becomes the address.
    pasteButton->setToolTip(QStringLiteral("クリップボードの「名前 <アドレス>」を名前とアドレスに貼り付けます"));
}

}  // namespace editor
