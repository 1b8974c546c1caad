#include "mainwin/SelectionPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "book/Selection.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/MessageBox.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/CopiedPopup.h"
#include "recipients/CopyText.h"
#include "recipients/MailUrl.h"
#include "store/Error.h"
#include "undo/SelectionSteps.h"

namespace mainwin {
namespace {

// The name, and the address's ID beyond the grid's right edge.
constexpr controls::Grid::Column kColumns[] = {{"", 2000}, {"", 960}};

}  // namespace

SelectionPanel::SelectionPanel(QWidget* window, const SelectionControls& controls, store::Database& db,
                               AddressListPanel& list)
    : QObject(window), SelectionControls(controls), window_(window), db_(db), list_(list) {
    selectionList->setColumns(kColumns, false);
    selectionList->rows().setKeepsOneRow(true);
    selectionList->markRow(0);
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
        recipients::RecipientField field;
    } choices[] = {
        {&mailToAction, "mailToAction", QStringLiteral("宛先（To）に入れてメール作成"), recipients::RecipientField::To},
        {&mailCcAction, "mailCcAction", QStringLiteral("ＣＣに入れてメール作成"), recipients::RecipientField::Cc},
        {&mailBccAction, "mailBccAction", QStringLiteral("ＢＣＣに入れてメール作成"), recipients::RecipientField::Bcc},
    };
    for (const auto& c : choices) {
        QAction* a = menu->addAction(c.text);
        a->setObjectName(QString::fromUtf8(c.name));
        const recipients::RecipientField field = c.field;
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
    const store::Rows rows = book::selectionNames(db_);
    std::vector<QStringList> texts;
    std::vector<QVariant> ids;
    texts.reserve(rows.size());
    ids.reserve(rows.size());
    for (const store::Row& row : rows) {
        const QString id = row[1].toText();
        texts.push_back({row[0].toText(), id});
        // A row whose ID2 is no number stands for no address of the list.
        ids.push_back(id.isEmpty() ? QVariant() : QVariant(id.toLongLong()));
    }
    selectionList->setRowSource(std::make_shared<models::RowList>(std::move(texts), std::move(ids)));
    markSelectionRow(selectionList->rowCount() - 1);
}

void SelectionPanel::markSelectionRow(int row) {
    selectionList->markRow(row);
}

// Adds an entry for each list row from top to bottom. The one empty row of an empty list has no
// ID and becomes no entry, and a trashed address is copied nowhere.
void SelectionPanel::moveListRows(int top, int bottom) {
    if (list_.showsTrash()) return;
    const controls::Grid* grid = list_.addressList;
    std::vector<book::ListedAddress> moved;
    for (int r = std::max(top, 0); r <= bottom; ++r) {
        if (const std::optional<std::int64_t> id = list_.idOfRow(r))
            moved.push_back({*id, grid->text(r, 0), grid->text(r, 1)});
    }
    book::addToSelection(db_, moved);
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

void SelectionPanel::followMoveMarking(int listRow, std::optional<int> selectionRow) {
    refreshSelection();
    list_.refreshList();
    list_.markRow(listRow);
    if (selectionRow) markSelectionRow(*selectionRow);
}

void SelectionPanel::addMarked() {
    const controls::Grid* grid = list_.addressList;
    const int listReturnRow = list_.markedRow();
    moveListRows(grid->markedTop(), grid->markedBottom());
    followMove([&] { followMoveMarking(listReturnRow, std::nullopt); });
}

void SelectionPanel::addAll() {
    moveListRows(0, list_.addressList->rowCount() - 1);
    followMove([&] { followMoveMarking(0, 0); });
}

void SelectionPanel::removeMarked() {
    const int selectionReturnRow = std::max(selectionList->markStart(), 0);
    std::vector<std::int64_t> removed;
    for (int r = std::max(selectionList->markedTop(), 0); r <= selectionList->markedBottom(); ++r) {
        const QVariant id = selectionList->id(r);
        if (id.isValid()) removed.push_back(id.toLongLong());
    }
    book::removeFromSelection(db_, removed);
    const int listReturnRow = list_.markedRow();
    followMove([&] { followMoveMarking(listReturnRow, selectionReturnRow); });
}

// "＜＜" can be taken back (Ctrl+Z); the copy empties the selection as its last step, for good.
void SelectionPanel::removeAll() {
    undo::clearSelection(db_);
    followMove([&] { followMoveMarking(0, std::nullopt); });
}

void SelectionPanel::copyToClipboard() {
    const recipients::CopyOutcome outcome =
        recipients::copyText(book::selectionEntries(db_), delimiterBox->currentText(), addressOnlyBox->isChecked());
    if (!outcome.copied()) {
        controls::msgOk(window_, outcome.message, controls::MessageIcon::Warning);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(outcome.text);
    auto* popup = new CopiedPopup(window_);
    popup->load();
    book::clearSelection(db_);
    followMove([&] { followMoveMarking(0, std::nullopt); });
}

void SelectionPanel::writeMail(recipients::RecipientField field) {
    const std::vector<recipients::SelectionEntry> entries = book::selectionEntries(db_);
    if (entries.empty()) {
        controls::msgOk(window_, recipients::kNothingSelected);
        return;
    }
    const QString url = recipients::mailUrl(entries, field, addressOnlyBox->isChecked());
    if (url.size() > recipients::kMailUrlLimit) {
        if (controls::msgYesNo(window_, recipients::mailUrlTooLong(url.size()))) copyToClipboard();
        return;
    }
    // The selection stays, so the same recipients can still be copied or sent again.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode)))
        controls::msgOk(window_, recipients::kNoMailProgram);
}

}  // namespace mainwin
