#include "mainwin/SelectionPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/HiddenWhile.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/CopiedPopup.h"
#include "mainwin/CopyText.h"
#include "mainwin/MailUrl.h"
#include "mainwin/SelectionQueries.h"
#include "store/Error.h"

namespace mainwin {

SelectionPanel::SelectionPanel(QWidget* window, store::Database& db, AddressListPanel& list)
    : QObject(window),
      selectionList(controls::child<controls::Grid>(window, QStringLiteral("selectionList"))),
      copyButton(controls::child<QPushButton>(window, QStringLiteral("copyButton"))),
      mailButton(controls::child<QPushButton>(window, QStringLiteral("mailButton"))),
      addMarkedButton(controls::child<QPushButton>(window, QStringLiteral("addMarkedButton"))),
      addAllButton(controls::child<QPushButton>(window, QStringLiteral("addAllButton"))),
      removeMarkedButton(controls::child<QPushButton>(window, QStringLiteral("removeMarkedButton"))),
      removeAllButton(controls::child<QPushButton>(window, QStringLiteral("removeAllButton"))),
      delimiterBox(controls::child<QComboBox>(window, QStringLiteral("delimiterBox"))),
      addressOnlyBox(controls::child<QCheckBox>(window, QStringLiteral("addressOnlyBox"))),
      window_(window),
      db_(db),
      list_(list) {
    selectionList->setSelectByRow(true);
    // Marked entries are drawn in the colour of an active title bar.
    selectionList->setMarkColor(QColor(0x0a, 0x24, 0x6a));
    connect(copyButton, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::copyToClipboard));
    connect(addMarkedButton, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::addMarked));
    connect(addAllButton, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::addAll));
    connect(removeMarkedButton, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::removeMarked));
    connect(removeAllButton, &QPushButton::clicked, this, controls::guarded(this, &SelectionPanel::removeAll));
    buildMailMenu();
}

// The button drops down the choice of the header; the selection list offers the same menu on a
// right click.
void SelectionPanel::buildMailMenu() {
    auto* menu = new QMenu(mailButton);
    menu->setObjectName(QStringLiteral("mailMenu"));
    const struct {
        QAction** action;
        const char* name;
        QString text;
        RecipientField field;
    } choices[] = {
        {&mailToAction, "mailToAction", QStringLiteral("宛先（To）に入れてメール作成"), RecipientField::To},
        {&mailCcAction, "mailCcAction", QStringLiteral("ＣＣに入れてメール作成"), RecipientField::Cc},
        {&mailBccAction, "mailBccAction", QStringLiteral("ＢＣＣに入れてメール作成"), RecipientField::Bcc},
    };
    for (const auto& c : choices) {
        QAction* a = menu->addAction(c.text);
        a->setObjectName(QString::fromUtf8(c.name));
        const RecipientField field = c.field;
        connect(a, &QAction::triggered, this, controls::guarded([this, field] { writeMail(field); }));
        *c.action = a;
    }
    mailButton->setToolTip(QStringLiteral("選択アドレスを宛先に入れて、メールソフトで新しいメールを開きます"));
    connect(mailButton, &QPushButton::clicked, menu,
            [this, menu] { menu->popup(mailButton->mapToGlobal(QPoint(0, mailButton->height()))); });
    selectionList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(selectionList, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(selectionList->mapToGlobal(at)); });
}

void SelectionPanel::refreshSelection() {
    const store::Rows rows = selectionNames(db_);
    {
        controls::HiddenWhile hidden(selectionList);
        selectionList->clear();
        if (rows.empty()) {
            selectionList->setRows(1);
        } else {
            selectionList->setRows(static_cast<int>(rows.size()));
            for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
                selectionList->setTextMatrix(k, 0, rows[static_cast<size_t>(k)][0].toText());
                selectionList->setTextMatrix(k, 1, rows[static_cast<size_t>(k)][1].toText());
            }
        }
    }
    markSelectionRow(selectionList->rows());
}

void SelectionPanel::markSelectionRow(int row) {
    if (row >= selectionList->rows()) row = selectionList->rows() - 1;
    selectionList->setRow(row);
    selectionList->setCol(0);
    selectionList->setColSel(1);
}

// Adds an entry for each list row from top to bottom. The one empty row of an empty list has no
// ID and becomes no entry.
void SelectionPanel::moveListRows(int top, int bottom) {
    controls::Grid* grid = list_.addressList;
    std::vector<ListedAddress> moved;
    {
        controls::HiddenWhile hidden(grid);
        for (int r = std::max(top, grid->fixedRows()); r <= bottom; ++r) {
            const QString id = grid->textMatrix(r, 2);
            if (id.isEmpty()) continue;
            moved.push_back({id.toLongLong(), grid->textMatrix(r, 0), grid->textMatrix(r, 1)});
        }
        addToSelection(db_, moved);
    }
}

// A move is written in one transaction before the lists are read again. When reading them fails,
// the move is saved all the same, and the message says so rather than that it failed.
void SelectionPanel::followMove(const std::function<void()>& refill) {
    try {
        refill();
    } catch (const std::exception& e) {
        qWarning("pellund: the lists could not follow a selection move: %s", e.what());
        controls::msgOk(window_,
                        QStringLiteral("選択アドレスの変更は保存されましたが、一覧を更新できませんでした。\n（%1）")
                            .arg(store::errorText(e)),
                        controls::MessageIcon::Critical);
    }
}

void SelectionPanel::addMarked() {
    controls::Grid* grid = list_.addressList;
    int listReturnRow = grid->row();
    moveListRows(grid->markedTop(), grid->markedBottom());
    followMove([&] {
        refreshSelection();
        list_.refreshList();
        list_.markRow(listReturnRow);
    });
}

void SelectionPanel::addAll() {
    moveListRows(1, list_.addressList->rows() - 1);
    followMove([&] {
        refreshSelection();
        list_.refreshList();
        list_.markRow(1);
        markSelectionRow(0);
    });
}

void SelectionPanel::removeMarked() {
    const int selectionReturnRow = selectionList->row();
    std::vector<std::int64_t> removed;
    {
        controls::HiddenWhile hidden(selectionList);
        for (int r = selectionList->markedTop(); r <= selectionList->markedBottom(); ++r) {
            const QString id = selectionList->textMatrix(r, 1);
            if (!id.isEmpty()) removed.push_back(id.toLongLong());
        }
        removeFromSelection(db_, removed);
    }
    int listReturnRow = list_.addressList->row();
    followMove([&] {
        refreshSelection();
        list_.refreshList();
        list_.markRow(listReturnRow);
        markSelectionRow(selectionReturnRow);
    });
}

void SelectionPanel::removeAll() {
    clearSelection(db_);
    followMove([&] {
        refreshSelection();
        list_.refreshList();
        list_.markRow(1);
    });
}

void SelectionPanel::copyToClipboard() {
    const CopyOutcome outcome =
        copyText(selectionEntries(db_), delimiterBox->currentText(), addressOnlyBox->isChecked());
    if (!outcome.copied()) {
        controls::msgOk(window_, outcome.message, controls::MessageIcon::Warning);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(outcome.text);
    auto* popup = new CopiedPopup(window_);
    popup->load();
    removeAll();
}

void SelectionPanel::writeMail(RecipientField field) {
    const std::vector<SelectionEntry> entries = selectionEntries(db_);
    if (entries.empty()) {
        controls::msgOk(window_, kNothingSelected);
        return;
    }
    const QString url = mailUrl(entries, field, addressOnlyBox->isChecked());
    if (url.size() > kMailUrlLimit) {
        if (controls::msgYesNo(window_, mailUrlTooLong(url.size()))) copyToClipboard();
        return;
    }
    // The selection stays, so the same recipients can still be copied or sent again.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode)))
        controls::msgOk(window_, kNoMailProgram);
}

}  // namespace mainwin
