#include "editor/AddressEditor.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "editor/ClipboardSplit.h"
#include "editor/DetailPanel.h"
#include "editor/FolderEditPanel.h"
#include "mainwin/AddressListPanel.h"
#include "store/Blank.h"
#include "tree/FolderTree.h"

namespace editor {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

constexpr controls::FontSpec kCaption{Family::Gothic, 11.25, false};

// clang-format off
const ControlSpec kControls[] = {
    {"Label1(4)",   Kind::Label,      "フォルダリスト",  120,   90, 1815,  255, kCaption},
    {"TreeView1",   Kind::Tree,       "",                120,  360, 2895, 2895},
    {"Label1(0)",   Kind::Label,      "名前",           3240,  135,  900,  255, kCaption},
    {"Text1(0)",    Kind::TextBox,    "",               4200,  120, 3135,  270},
    {"Label1(1)",   Kind::Label,      "アドレス",       3240,  465,  900,  255, kCaption},
    {"Text1(1)",    Kind::TextBox,    "",               4200,  450, 4095,  270},
    {"Label1(2)",   Kind::Label,      "ふりがな",       3240,  795,  900,  255, kCaption},
    {"Text1(2)",    Kind::TextBox,    "",               4200,  780, 2175,  270},
    {"Command1",    Kind::Button,     "登録",           7440,   30,  855,  375},
    {"Command2",    Kind::Button,     "削除",           6480,  780,  855,  375},
    {"Command3",    Kind::Button,     "ＣＢ貼付",       7440,  780,  855,  375},
    {"Command4",    Kind::Button,     "＞",             3240, 1200,  615,  375},
    {"Command5",    Kind::Button,     "＜",             3240, 1680,  615,  375},
    {"MSFlexGrid1", Kind::Grid,       "",               4200, 1200, 4095, 2175},
    {"Command7",    Kind::Button,     "追加",           3120, 2280,  975,  375},
    {"Command6",    Kind::Button,     "名称変更",       3120, 2640,  975,  375},
    {"Command8",    Kind::Button,     "削除",           3120, 3000,  975,  375},
    {"Command9",    Kind::Button,     "詳細情報",        360, 3300, 1575,  255},
    {"Label1(5)",   Kind::Label,      "姓",              240, 3615,  345,  255, kCaption},
    {"Text2(0)",    Kind::TextBox,    "",                600, 3600,  735,  270},
    {"Label1(6)",   Kind::Label,      "名",             1440, 3615,  345,  255, kCaption},
    {"Text2(1)",    Kind::TextBox,    "",               1800, 3600,  735,  270},
    {"Label1(7)",   Kind::Label,      "携帯電話",       2760, 3615, 1035,  255, kCaption},
    {"Text2(2)",    Kind::TextBox,    "",               3840, 3600, 1335,  270},
    {"Label1(14)",  Kind::Label,      "備考",           5400, 3615,  555,  255, kCaption},
    {"Text2(3)",    Kind::TextBox,    "",               6000, 3600, 2175,  270},
    {"Label1(9)",   Kind::Label,      "郵便番号",        240, 3915,  915,  255, kCaption},
    {"Text2(4)",    Kind::TextBox,    "",               1200, 3900, 1095,  270},
    {"Label1(10)",  Kind::Label,      "ＴＥＬ",         4380, 3915,  615,  255, kCaption},
    {"Text2(5)",    Kind::TextBox,    "",               5040, 3900, 1215,  270},
    {"Label1(11)",  Kind::Label,      "ＦＡＸ",         6300, 3915,  615,  255, kCaption},
    {"Text2(6)",    Kind::TextBox,    "",               6960, 3900, 1215,  270},
    {"Label1(12)",  Kind::Label,      "住所１",          240, 4215,  675,  255, kCaption},
    {"Text2(7)",    Kind::TextBox,    "",                960, 4200, 7215,  270},
    {"Label1(13)",  Kind::Label,      "住所２",          240, 4515,  675,  255, kCaption},
    {"Text2(8)",    Kind::TextBox,    "",                960, 4500, 7215,  270},
    {"Label2",      Kind::StateLabel, "",                  0,    0,    0,    0},
    {"Label3",      Kind::StateLabel, "",                  0,    0,    0,    0},
    {"Label5(0)",   Kind::StateLabel, "",                  0,    0,    0,    0},
    {"Label5(1)",   Kind::StateLabel, "",                  0,    0,    0,    0},
    {"Label5(2)",   Kind::StateLabel, "",                  0,    0,    0,    0},
};
// clang-format on

// The frame around the detail boxes, corner to corner in twips; "詳細情報" sits on its top edge.
constexpr int kFrameLeft = 120, kFrameTop = 3450, kFrameRight = 8280, kFrameBottom = 4920;

using tree::kRootKey;

QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i);
}

}  // namespace

AddressEditor::AddressEditor(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list, controls::Tree& mainTree)
    : controls::ChildWindow(opener), db_(db), list_(list), mainTree_(mainTree) {
    controls::setupWindow(this, "AddressEditor", QStringLiteral("アドレス追加／編集"), 8415, 5055);
    drawDetailFrame();  // first, so the button on its edge is drawn over it
    controls::buildControls(this, kControls);
    findControls();
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setCols(1);
    MSFlexGrid1->setRows(kSlotCount + 1);
    connect(TreeView1, &controls::Tree::nodeClick, this, controls::guarded(this, &AddressEditor::treeView1NodeClick));
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::command1Click));
    connect(Command2, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::command2Click));
    connect(Command3, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::command3Click));
    connect(Command4, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::command4Click));
    connect(Command5, &QPushButton::clicked, this, controls::guarded(this, &AddressEditor::command5Click));
    detail_ = new DetailPanel(this, db_);
    folders_ = new FolderEditPanel(this, db_, mainTree_, nextNodeNumber);
}

void AddressEditor::findControls() {
    for (int i = 0; i < 3; ++i) Text1[static_cast<size_t>(i)] = controls::child<QLineEdit>(this, indexed("Text1", i));
    for (int i = 0; i < 9; ++i) Text2[static_cast<size_t>(i)] = controls::child<QLineEdit>(this, indexed("Text2", i));
    for (int i = 0; i < 3; ++i) Label5[static_cast<size_t>(i)] = controls::child<QLabel>(this, indexed("Label5", i));
    Label2 = controls::child<QLabel>(this, QStringLiteral("Label2"));
    Label3 = controls::child<QLabel>(this, QStringLiteral("Label3"));
    QPushButton** buttons[] = {&Command1, &Command2, &Command3, &Command4, &Command5,
                               &Command6, &Command7, &Command8, &Command9};
    for (int i = 0; i < 9; ++i)
        *buttons[i] = controls::child<QPushButton>(this, QStringLiteral("Command%1").arg(i + 1));
    MSFlexGrid1 = controls::child<controls::Grid>(this, QStringLiteral("MSFlexGrid1"));
    TreeView1 = controls::child<controls::Tree>(this, QStringLiteral("TreeView1"));
}

void AddressEditor::drawDetailFrame() {
    struct Edge {
        const char* name;
        int x1, y1, x2, y2;
    };
    const Edge edges[] = {{"Line1", kFrameLeft, kFrameTop, kFrameRight, kFrameTop},
                          {"Line2", kFrameRight, kFrameTop, kFrameRight, kFrameBottom},
                          {"Line3", kFrameLeft, kFrameBottom, kFrameRight, kFrameBottom},
                          {"Line4", kFrameLeft, kFrameTop, kFrameLeft, kFrameBottom}};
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
    const QString mode = list_.Label3->text();
    if (mode == kInsertMode)
        Command2->hide();
    else if (mode == kUpdateMode)
        showListedAddress();
    tree::buildFolderTree(db_, *TreeView1);
    nextNodeNumber = TreeView1->count() + 1;
    clearRenameLog(db_);
}

void AddressEditor::prepareSlots() {
    MSFlexGrid1->setRow(0);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setText(QStringLiteral("フォルダ設定"));
    MSFlexGrid1->setCellFontBold(true);
    MSFlexGrid1->setColWidth(0, 5000);
    for (int r = 0; r <= kSlotCount; ++r) {
        MSFlexGrid1->setRow(r);
        MSFlexGrid1->setCellAlignment(1);
    }
    MSFlexGrid1->setRow(1);
}

void AddressEditor::showListedAddress() {
    controls::Grid* list = list_.MSFlexGrid1;
    list->setCol(2);
    const std::optional<StoredAddress> a = loadAddress(db_, list->text());
    if (!a) return;
    Text1[0]->setText(a->fields.name);
    Text1[1]->setText(a->fields.address);
    Text1[2]->setText(a->fields.reading);
    const SlotFill fill = folderSlotsOf(a->fields.folderSet);
    setSlots(fill.slots);
    droppedFolders_ = fill.dropped;
    Label3->setText(QString::number(a->id));
    detail_->load(a->id, a->rosterLink);
}

// ---- folder slots ----

FolderSlots AddressEditor::slots() const {
    FolderSlots s;
    for (int i = 0; i < kSlotCount; ++i) s[static_cast<size_t>(i)] = MSFlexGrid1->textMatrix(i + 1, 0);
    return s;
}

void AddressEditor::setSlots(const FolderSlots& s) {
    for (int i = 0; i < kSlotCount; ++i) MSFlexGrid1->setTextMatrix(i + 1, 0, s[static_cast<size_t>(i)]);
}

void AddressEditor::treeView1NodeClick(const QString& key) {
    if (key == kRootKey) return;  // the root is no folder
    Label2->setText(tree::nodePath(*TreeView1, key));
}

void AddressEditor::command4Click() {
    if (Label2->text().isEmpty()) return;
    FolderSlots s = slots();
    // With all ten slots holding other folders there is no room, and nothing to say about it.
    assignSlot(s, Label2->text());
    setSlots(s);
    Label2->clear();
}

void AddressEditor::command5Click() {
    const int r = MSFlexGrid1->row();
    if (r < 1) return;
    FolderSlots s = slots();
    removeSlot(s, r - 1);
    setSlots(s);
}

void AddressEditor::unload() {
    detail_->closeLinkWindow();
    controls::ChildWindow::unload();
}

// ---- saving ----

void AddressEditor::command1Click() {
    const QString result = list_.Label3->text() == kInsertMode ? saveNewAddress() : saveEditedAddress();
    Label5[2]->setText(result);
    if (result == kSaveFailed) return;
    detail_->save();
    // saveFolderEdits carries the folder edits into every address and closes the editor itself.
    if (folders_->hasLoggedEdits())
        folders_->saveFolderEdits();
    else
        close();
}

bool AddressEditor::checkAddressGiven() {
    if (!Text1[1]->text().isEmpty()) return true;
    controls::msgOk(this, QStringLiteral("アドレスが入力されていません。"));
    return false;
}

// An address filed in more than ten folders (it can come from an import) shows only the first
// ten, and saving keeps only those; the user decides before anything is written. When a slot
// holds "/" the save stops with its own message anyway, so there is nothing to ask yet.
bool AddressEditor::confirmDroppedFolders() {
    if (droppedFolders_ == 0 || anySlotHasSlash(slots())) return true;
    return controls::msgYesNo(this, QStringLiteral("このアドレスは１０を超えるフォルダに登録されています。\n"
                                                   "登録すると、１１番目以降のフォルダ（%1件）から外れます。"
                                                   "よろしいですか。")
                                        .arg(droppedFolders_));
}

std::optional<QString> AddressEditor::slotFolderSet() {
    std::optional<QString> set = collectFolderSet(db_, slots());
    if (!set) controls::msgOk(this, QStringLiteral("グループ名に'/'は入力できません。"));
    return set;
}

AddressFields AddressEditor::boxFields(const QString& folderSet) {
    // Empty boxes show the blank marker they are stored as.
    for (QLineEdit* box : Text1)
        if (box->text().isEmpty()) box->setText(store::kBlank);
    return {Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), folderSet};
}

QString AddressEditor::saveEditedAddress() {
    if (!checkAddressGiven() || !confirmDroppedFolders()) return kSaveFailed;
    const std::optional<QString> set = slotFolderSet();
    if (!set) return kSaveFailed;
    updateAddress(db_, Label3->text().toLongLong(), boxFields(*set));
    droppedFolders_ = 0;
    int row = list_.MSFlexGrid1->row();
    list_.refreshList();
    list_.markRow(row);
    // The filter box has no entries, so choosing its current entry again only runs its click handler.
    list_.combo1Click();
    return Label3->text();
}

QString AddressEditor::saveNewAddress() {
    if (!checkAddressGiven() || !confirmDroppedFolders()) return kSaveFailed;
    const std::optional<QString> set = slotFolderSet();
    if (!set) return kSaveFailed;
    const std::int64_t id = newAddressRow(db_);
    updateAddress(db_, id, boxFields(*set));
    list_.refreshList();
    list_.combo1Click();
    return QString::number(id);
}

// ---- deleting and pasting ----

void AddressEditor::command2Click() {
    const QString question = Text1[0]->text() + QStringLiteral(" <") + Text1[1]->text() + QStringLiteral(">") +
                             QChar(10) + QStringLiteral("データを１件削除します。よろしいですか。");
    if (!controls::msgYesNo(this, question)) return;
    int row = list_.MSFlexGrid1->row();
    deleteAddress(db_, Label3->text().toLongLong());
    list_.refreshList();
    list_.markRow(row);
    close();
}

void AddressEditor::command3Click() {
    const ClipboardSplit split = splitClipboardText(QGuiApplication::clipboard()->text());
    if (split.name) Text1[0]->setText(*split.name);
    if (split.address) Text1[1]->setText(*split.address);
}

}  // namespace editor
