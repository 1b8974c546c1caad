#include "editor/AddressEditor.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "book/Addresses.h"
#include "book/RenameLog.h"
#include "book/SyncState.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "editor/DetailPanel.h"
#include "editor/FolderEditPanel.h"
#include "mainwin/AddressListPanel.h"
#include "record/ClipboardSplit.h"
#include "store/Blank.h"
#include "store/Error.h"
#include "store/NewRow.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"
#include "undo/TrashMoves.h"

namespace editor {
namespace {

using controls::Family;
using controls::Kind;
using Ui = AddressEditorControls;

constexpr controls::FontSpec kCaption{Family::Gothic, 11.25, false};

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, folderCaption,            Kind::Label,   "フォルダリスト",  120,   90, 1815,  255, kCaption),
    PELLUND_CONTROL(Ui, folderTree,               Kind::Tree,    "",                120,  360, 2895, 2895),
    PELLUND_CONTROL(Ui, nameCaption,              Kind::Label,   "名前",           3240,  135,  900,  255, kCaption),
    PELLUND_CONTROL(Ui, nameBox,                  Kind::TextBox, "",               4200,  120, 3135,  270),
    PELLUND_CONTROL(Ui, addressCaption,           Kind::Label,   "アドレス",       3240,  465,  900,  255, kCaption),
    PELLUND_CONTROL(Ui, addressBox,               Kind::TextBox, "",               4200,  450, 4095,  270),
    PELLUND_CONTROL(Ui, readingCaption,           Kind::Label,   "ふりがな",       3240,  795,  900,  255, kCaption),
    PELLUND_CONTROL(Ui, readingBox,               Kind::TextBox, "",               4200,  780, 2175,  270),
    PELLUND_CONTROL(Ui, saveButton,               Kind::Button,  "登録",           7440,   30,  855,  375),
    PELLUND_CONTROL(Ui, deleteButton,             Kind::Button,  "削除",           6480,  780,  855,  375),
    PELLUND_CONTROL(Ui, pasteButton,              Kind::Button,  "ＣＢ貼付",       7440,  780,  855,  375),
    PELLUND_CONTROL(Ui, fileInFolderButton,       Kind::Button,  "＞",             3240, 1200,  615,  375),
    PELLUND_CONTROL(Ui, removeFromFolderButton,   Kind::Button,  "＜",             3240, 1680,  615,  375),
    PELLUND_CONTROL(Ui, folderSlotList,           Kind::Grid,    "",               4200, 1200, 4095, 2175),
    PELLUND_CONTROL(Ui, addFolderButton,          Kind::Button,  "追加",           3120, 2280,  975,  375),
    PELLUND_CONTROL(Ui, renameFolderButton,       Kind::Button,  "名称変更",       3120, 2640,  975,  375),
    PELLUND_CONTROL(Ui, deleteFolderButton,       Kind::Button,  "削除",           3120, 3000,  975,  375),
    PELLUND_CONTROL(Ui, detailButton,             Kind::Button,  "詳細情報",        360, 3300, 1575,  255),
    PELLUND_CONTROL(Ui, familyNameCaption,        Kind::Label,   "姓",              240, 3615,  345,  255, kCaption),
    PELLUND_CONTROL(Ui, familyNameBox,            Kind::TextBox, "",                600, 3600,  735,  270),
    PELLUND_CONTROL(Ui, givenNameCaption,         Kind::Label,   "名",             1440, 3615,  345,  255, kCaption),
    PELLUND_CONTROL(Ui, givenNameBox,             Kind::TextBox, "",               1800, 3600,  735,  270),
    PELLUND_CONTROL(Ui, mobileCaption,            Kind::Label,   "携帯電話",       2760, 3615, 1035,  255, kCaption),
    PELLUND_CONTROL(Ui, mobileBox,                Kind::TextBox, "",               3840, 3600, 1335,  270),
    PELLUND_CONTROL(Ui, noteCaption,              Kind::Label,   "備考",           5400, 3615,  555,  255, kCaption),
    PELLUND_CONTROL(Ui, noteBox,                  Kind::TextBox, "",               6000, 3600, 2175,  270),
    PELLUND_CONTROL(Ui, postalCodeCaption,        Kind::Label,   "郵便番号",        240, 3915,  915,  255, kCaption),
    PELLUND_CONTROL(Ui, postalCodeBox,            Kind::TextBox, "",               1200, 3900, 1095,  270),
    PELLUND_CONTROL(Ui, phoneCaption,             Kind::Label,   "ＴＥＬ",         4380, 3915,  615,  255, kCaption),
    PELLUND_CONTROL(Ui, phoneBox,                 Kind::TextBox, "",               5040, 3900, 1215,  270),
    PELLUND_CONTROL(Ui, faxCaption,               Kind::Label,   "ＦＡＸ",         6300, 3915,  615,  255, kCaption),
    PELLUND_CONTROL(Ui, faxBox,                   Kind::TextBox, "",               6960, 3900, 1215,  270),
    PELLUND_CONTROL(Ui, firstAddressLineCaption,  Kind::Label,   "住所１",          240, 4215,  675,  255, kCaption),
    PELLUND_CONTROL(Ui, firstAddressLineBox,      Kind::TextBox, "",                960, 4200, 7215,  270),
    PELLUND_CONTROL(Ui, secondAddressLineCaption, Kind::Label,   "住所２",          240, 4515,  675,  255, kCaption),
    PELLUND_CONTROL(Ui, secondAddressLineBox,     Kind::TextBox, "",                960, 4500, 7215,  270),
};
// clang-format on

// The frame around the detail boxes, corner to corner in twips; "詳細情報" sits on its top edge.
constexpr int kFrameLeft = 120, kFrameTop = 3450, kFrameRight = 8280, kFrameBottom = 4920;

using tree::kRootKey;

}  // namespace

AddressEditor::AddressEditor(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list,
                             controls::Tree& mainTree, Mode mode)
    : controls::ChildWindow(opener), db_(db), list_(list), mainTree_(mainTree), mode_(mode) {
    controls::setupWindow(this, "AddressEditor", QStringLiteral("アドレス追加／編集"), 8415, 5055);
    drawDetailFrame();  // first, so the button on its edge is drawn over it
    controls::buildControls(this, *this, kControls);
    nameControls();
    static constexpr controls::Grid::Column kSlotColumn[] = {{"フォルダ設定", 5000}};
    folderSlotList->setColumns(kSlotColumn, true, true);
    setSlots({});
    connect(folderTree, &controls::Tree::nodeClick, this, controls::guarded(this, &AddressEditor::pickFolder));
    connect(saveButton, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::save));
    // Enter in any of the text boxes, the address's or the detail's, is "登録".
    for (QLineEdit* box : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        connect(box, &QLineEdit::returnPressed, saveButton, &QPushButton::click);
    connect(deleteButton, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::deleteAddress));
    connect(pasteButton, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::pasteFromClipboard));
    connect(fileInFolderButton, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::addToSlots));
    connect(removeFromFolderButton, &QPushButton::clicked, this,
            controls::guarded(this, &AddressEditor::removeCurrentSlot));
    detail_ = new DetailPanel(*this, db_);
    folders_ = new FolderEditPanel(this, db_, {folderTree, addFolderButton, renameFolderButton, deleteFolderButton},
                                   nextNodeNumber);
}

void AddressEditor::drawDetailFrame() {
    struct Edge {
        const char* name;
        int x1, y1, x2, y2;
    };
    const Edge edges[] = {{"detailFrameTop", kFrameLeft, kFrameTop, kFrameRight, kFrameTop},
                          {"detailFrameRight", kFrameRight, kFrameTop, kFrameRight, kFrameBottom},
                          {"detailFrameBottom", kFrameLeft, kFrameBottom, kFrameRight, kFrameBottom},
                          {"detailFrameLeft", kFrameLeft, kFrameTop, kFrameLeft, kFrameBottom}};
    for (const Edge& e : edges) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromUtf8(e.name));
        const bool horizontal = e.y1 == e.y2;
        line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        const int x = controls::twips(e.x1), y = controls::twips(e.y1);
        line->setGeometry(horizontal ? QRect(x, y, controls::twips(e.x2) - x + 1, 1)
                                     : QRect(x, y, 1, controls::twips(e.y2) - y + 1));
    }
}

// ---- loading ----

void AddressEditor::load() {
    prepareSlots();
    switch (mode_) {
        case Mode::Add:
            deleteButton->hide();
            break;
        case Mode::Edit:
            showListedAddress();
            break;
    }
    tree::buildFolderTree(db_, folderTree->nodes());
    nextNodeNumber = folderTree->count() + 1;
    book::clearRenameLog(db_);
    loadedTexts_ = enteredTexts();
}

void AddressEditor::showEvent(QShowEvent* event) {
    controls::ChildWindow::showEvent(event);
    nameBox->setFocus(Qt::ActiveWindowFocusReason);
}

void AddressEditor::prepareSlots() {
    folderSlotList->markRow(0);
}

void AddressEditor::showListedAddress() {
    const std::optional<std::int64_t> id = list_.idOfRow(list_.markedRow());
    const std::optional<record::StoredAddress> a = record::loadAddress(db_, id ? QString::number(*id) : QString());
    if (!a) return;
    nameBox->setText(a->fields.name);
    addressBox->setText(a->fields.address);
    readingBox->setText(a->fields.reading);
    const record::SlotFill fill = record::folderSlotsOf(a->fields.folderSet);
    setSlots(fill.slots);
    droppedFolders_ = fill.dropped;
    addressId_ = a->id;
    detail_->load(a->id, a->rosterLink);
}

// ---- folder slots ----

record::FolderSlots AddressEditor::slots() const {
    record::FolderSlots s;
    for (int i = 0; i < record::kSlotCount; ++i) s[static_cast<size_t>(i)] = folderSlotList->text(i, 0);
    return s;
}

void AddressEditor::setSlots(const record::FolderSlots& s) {
    std::vector<QStringList> rows;
    for (const QString& folder : s) rows.push_back({folder});
    // The slots keep their number, so the row marked stays marked.
    folderSlotList->rows().replaceTexts(std::make_shared<models::RowList>(std::move(rows)));
}

void AddressEditor::pickFolder(const QString& key) {
    if (key == kRootKey) return;  // the root is no folder
    pendingFolder_ = tree::nodePath(folderTree->nodes(), key);
}

void AddressEditor::addToSlots() {
    if (pendingFolder_.isEmpty()) return;
    record::FolderSlots s = slots();
    // With all ten slots holding other folders there is no room, and nothing to say about it. A
    // folder renamed or moved in this visit is still under its old path in its slot.
    record::assignSlot(s, pendingFolder_, tree::readRenameLog(db_));
    setSlots(s);
    pendingFolder_.clear();
}

void AddressEditor::removeCurrentSlot() {
    const int r = folderSlotList->markStart();
    if (r < 0) return;
    record::FolderSlots s = slots();
    record::removeSlot(s, r);
    setSlots(s);
}

void AddressEditor::unload() {
    detail_->closeLinkWindow();
    controls::ChildWindow::unload();
}

QStringList AddressEditor::enteredTexts() const {
    QStringList texts;
    for (const QLineEdit* box : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) texts << box->text();
    for (const QString& slot : slots()) texts << slot;
    return texts;
}

// Folder edits are in the rename log until a register carries them into the addresses.
bool AddressEditor::hasUnsavedWork() const {
    return enteredTexts() != loadedTexts_ || !tree::readRenameLog(db_).empty();
}

void AddressEditor::closeEvent(QCloseEvent* event) {
    if (isEnabled() && !leaving_ && hasUnsavedWork()) {
        switch (controls::msgYesNoCancel(this, QStringLiteral("変更を保存しますか。"))) {
            case controls::Answer::Yes:
                try {
                    if (!registerEntered()) {
                        event->ignore();
                        return;
                    }
                } catch (const std::exception& e) {
                    controls::reportFailure(e);  // nothing unwinds into Qt's close
                    event->ignore();
                    return;
                }
                break;
            case controls::Answer::No:
                break;
            case controls::Answer::Cancel:
                event->ignore();
                return;
        }
        leaving_ = true;
    }
    controls::ChildWindow::closeEvent(event);
}

// ---- saving ----

void AddressEditor::save() {
    if (!registerEntered() || !isVisible()) return;
    leaving_ = true;
    close();
}

bool AddressEditor::registerEntered() {
    lastSavedId_.reset();
    if (!checkAddressGiven() || !confirmDroppedFolders() || !checkSlotsHaveNoSlash()) return false;
    const std::optional<record::Registered> done = writeRegistration();
    if (!done) return false;
    lastSavedId_ = done->id;
    // The register is in the data file now, so the editor closes whatever the refill meets; a
    // second "登録" would add the same address again.
    try {
        showRegistered(*done);
    } catch (const std::exception& e) {
        closeAfterSavedChange("a register", QStringLiteral("登録しました"), e);
    }
    return true;
}

// The change is in the data file but the windows could not show it: the editor closes, as doing
// the change again would do it twice, and says what was saved.
void AddressEditor::closeAfterSavedChange(const char* change, const QString& saved, const std::exception& e) {
    qWarning("pellund: the windows could not follow %s: %s", change, e.what());
    QWidget* mainWindow = opener();
    leaving_ = true;
    close();
    controls::msgOk(mainWindow,
                    saved + QStringLiteral("が、画面を更新できませんでした。\n（%1）").arg(store::errorText(e)),
                    controls::MessageIcon::Critical);
}

bool AddressEditor::checkAddressGiven() {
    if (!addressBox->text().isEmpty()) return true;
    controls::msgOk(this, QStringLiteral("アドレスが入力されていません。"));
    return false;
}

// An address filed in more than ten folders (it can come from an import) shows only the first
// ten, and saving keeps only those; the user decides before anything is written. When a slot
// holds "/" the save stops with its own message anyway, so there is nothing to ask yet.
bool AddressEditor::confirmDroppedFolders() {
    if (droppedFolders_ == 0 || record::anySlotHasSlash(slots())) return true;
    return controls::msgYesNo(this, QStringLiteral("このアドレスは１０を超えるフォルダに登録されています。\n"
                                                   "登録すると、１１番目以降のフォルダ（%1件）から外れます。"
                                                   "よろしいですか。")
                                        .arg(droppedFolders_));
}

bool AddressEditor::checkSlotsHaveNoSlash() {
    if (!record::anySlotHasSlash(slots())) return true;
    controls::msgOk(this, QStringLiteral("グループ名に'/'は入力できません。"));
    return false;
}

// The register runs in one transaction, so every failure inside it leaves the data file as it was.
std::optional<record::Registered> AddressEditor::writeRegistration() {
    record::Registration r;
    // With its row gone there is nothing to update; no row has the ID 0.
    if (mode_ == Mode::Edit) r.editedId = addressId_.value_or(0);
    r.fields = {nameBox->text(), addressBox->text(), readingBox->text(), QString()};
    r.slots = slots();
    r.detailLink = detail_->link();
    r.detail = detail_->fields();
    r.leafPaths = folders_->leafPaths();
    try {
        return record::registerAddress(db_, r);
    } catch (const store::IdsExhausted& e) {
        qWarning("pellund: a register failed: %s", e.what());
        controls::msgOk(
            this,
            e.table() == store::IdTable::Mail
                ? QStringLiteral("アドレスの番号（ID）が上限に達したため、これ以上アドレスを追加できません。\n"
                                 "何も保存されていません。")
                : QStringLiteral("詳細情報の番号（ID）が上限に達したため、これ以上詳細情報を追加できません。\n"
                                 "何も保存されていません。"),
            controls::MessageIcon::Critical);
    } catch (const store::Error& e) {
        qWarning("pellund: a register failed: %s (SQLite code %d)", e.what(), e.code());
        controls::msgOk(
            this, QStringLiteral("登録できませんでした。何も保存されていません。\n（%1）").arg(store::errorText(e)),
            controls::MessageIcon::Critical);
    }
    return std::nullopt;
}

// The windows follow what the register wrote: the boxes show the blank markers they were stored
// with, the main list is refilled, and after folder edits the main tree and the list's filter
// follow them.
void AddressEditor::showRegistered(const record::Registered& done) {
    for (QLineEdit* box : {nameBox, addressBox, readingBox})
        if (box->text().isEmpty()) box->setText(store::kBlank);
    detail_->showSaved();
    droppedFolders_ = 0;
    if (!done.folders.edits.empty()) tree::fillMainFolderTree(mainTree_.nodes(), done.folders.nodes);
    // A new address has no row to return to. The main list follows the folder edits, so its filter
    // names no folder that has gone; it is refilled once.
    list_.followRegister(mode_ == Mode::Edit ? std::optional<int>(list_.markedRow()) : std::nullopt,
                         done.folders.edits);
}

// ---- deleting and pasting ----

void AddressEditor::deleteAddress() {
    QString question = nameBox->text() + QStringLiteral(" <") + addressBox->text() + QStringLiteral(">") + QChar(10) +
                       QStringLiteral("データを１件削除します。よろしいですか。");
    if (addressId_ && book::isSyncedAddress(db_, *addressId_))
        question += QChar(10) + QStringLiteral(
                                    "このアドレスはサーバーと同期しています。次の同期でサーバーからも削除されます"
                                    "（カードに電話番号などほかの項目があれば、カードは残してこのメールアドレスだけを"
                                    "削除します）。");
    if (!controls::msgYesNo(this, question)) return;
    const int row = list_.markedRow();
    // The address goes to the trash whole or not at all (one transaction with its undo step), and a
    // failure leaves the editor open.
    undo::moveToTrash(db_, {addressId_.value_or(0)}, QDateTime::currentDateTimeUtc());
    try {
        list_.refreshList();
        list_.markRow(row);
    } catch (const std::exception& e) {
        closeAfterSavedChange("a delete", QStringLiteral("削除しました"), e);
        return;
    }
    leaving_ = true;
    close();
}

void AddressEditor::pasteFromClipboard() {
    const record::ClipboardSplit split = record::splitClipboardText(QGuiApplication::clipboard()->text());
    if (split.name) nameBox->setText(*split.name);
    if (split.address) addressBox->setText(*split.address);
}

}  // namespace editor
