// The main window's keyboard: Enter on the list, Ctrl+F to the search box, and the keys of the
// buttons, each shown in its button's tooltip (the README's table lists them all). None of them is
// a key that a text box of this window uses.
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "app/MainWindow.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"

namespace app {
namespace {

void giveKey(QPushButton* button, const QKeySequence& key, const QString& tip) {
    button->setShortcut(key);
    button->setToolTip(QStringLiteral("%1（%2）").arg(tip, key.toString(QKeySequence::NativeText)));
}

}  // namespace

void MainWindow::bindKeys() {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* open = new QShortcut(QKeySequence(enter), addressList, nullptr, nullptr, Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, controls::guarded(this, &MainWindow::editCurrentRow));
    }

    searchBox->setToolTip(QStringLiteral("検索する文字を入力します（%1）")
                              .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, searchBox, [this] {
        searchBox->setFocus(Qt::ShortcutFocusReason);
        searchBox->selectAll();
    });

    mainwin::SelectionPanel& s = *selection_;
    giveKey(s.addAllButton, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
            QStringLiteral("一覧のアドレスをすべて選択アドレスへ移します"));
    giveKey(s.addMarkedButton, QKeySequence(Qt::ALT | Qt::Key_Right),
            QStringLiteral("一覧で選んだアドレスを選択アドレスへ移します"));
    giveKey(s.removeMarkedButton, QKeySequence(Qt::ALT | Qt::Key_Left),
            QStringLiteral("選択アドレスで選んだアドレスを一覧へ戻します"));
    giveKey(s.removeAllButton, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
            QStringLiteral("選択アドレスをすべて一覧へ戻します"));
    giveKey(s.copyButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
            QStringLiteral("選択アドレスを１行にしてクリップボードへコピーします"));
    // The mail button's key drops its menu down, as a click does.
    giveKey(s.mailButton, QKeySequence(Qt::CTRL | Qt::Key_M),
            QStringLiteral("選択アドレスを宛先に入れて、メールソフトで新しいメールを開きます"));
    giveKey(newButton, QKeySequence(QKeySequence::New), QStringLiteral("新しいアドレスを追加します"));
    giveKey(importExportButton, QKeySequence(Qt::CTRL | Qt::Key_I),
            QStringLiteral("アドレスをファイルからインポート、またはファイルへエクスポートします"));
    giveKey(settingsButton, QKeySequence(Qt::CTRL | Qt::Key_Comma),
            QStringLiteral("起動時のパスワードと同期を設定します"));
}

}  // namespace app
