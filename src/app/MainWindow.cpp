#include "app/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/DataFiles.h"
#include "app/SettingsWindow.h"
#include "app/PasswordPrompt.h"
#include "app/StoredPassword.h"
#include "app/StoredSettings.h"
#include "controls/Guard.h"
#include "controls/ChildWindow.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "csv/ImportExportWindow.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "mainwin/SelectionQueries.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Transaction.h"
#include "tree/FolderTree.h"

namespace app {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

constexpr controls::FontSpec kTitle{Family::Gothic, 11.25, false};
constexpr controls::FontSpec kTitleBold{Family::Gothic, 11.25, true};

// clang-format off
const ControlSpec kControls[] = {
    {"Label5(2)",   Kind::Label,     "フォルダ選択",           120,   30,  1455,  255, kTitle},
    {"TreeView1",   Kind::Tree,      "",                       120,  300,  2895, 4635},
    {"Combo1",      Kind::EditCombo, "",                       480, 4560,  1695,  300},
    {"Label5(3)",   Kind::Label,     "アドレス検索",          3120,   45,  1815,  255, kTitle},
    {"Text1",       Kind::TextBox,   "",                      3120,  300,  3135,  270},
    {"Command1",    Kind::Button,    "検索",                  6360,  240,   735,  375, kTitle},
    {"Command2",    Kind::Button,    "新規",                  7200,  240,   855,  375, kTitle},
    {"Label5(0)",   Kind::Label,     "メールアドレス一覧",    3120,  780,  1935,  255, kTitle},
    {"Label1",      Kind::Label,     "",                      5880,  720,  2175,  255, {Family::Gothic, 12, false}, Qt::AlignRight},
    {"MSFlexGrid1", Kind::Grid,      "",                      3120, 1050,  4935, 3855},
    {"Command7",    Kind::Button,    "＞＞",                  8160, 1320,   615,  375},
    {"Command6",    Kind::Button,    "＞",                    8160, 1920,   615,  375},
    {"Command8",    Kind::Button,    "＜",                    8160, 2640,   615,  375},
    {"Command9",    Kind::Button,    "＜＜",                  8160, 3240,   615,  375},
    {"Label5(4)",   Kind::Label,     "区切り記号",            9000,  120,  1335,  255, {Family::Gothic, 12, true}},
    {"Combo2",      Kind::EditCombo, "",                     10320,   60,   615,  360, {Family::Mincho, 12, true}},
    {"Label5(5)",   Kind::Label,     "アドレスのみコピー",    8640,  480,  1935,  255, kTitleBold},
    {"Check1",      Kind::CheckBox,  " ",                    10680,  480,   180,  255, kTitleBold},
    {"Label5(1)",   Kind::Label,     "選択アドレス",          8880,  780,  1815,  255, kTitle},
    {"MSFlexGrid2", Kind::Grid,      "",                      8880, 1050,  2055, 2895},
    {"Command3",    Kind::Button,    "Ｉ／Ｅ",                8160, 4080,   855,  375},
    {"Command4",    Kind::Button,    "設定",                  9120, 4080,   855,  375},
    {"Command5",    Kind::Button,    "クリップボードへコピー", 8160, 4560,  2775,  375},
    {"Label2",      Kind::StateLabel, "0",                       0,    0,     0,    0},
    {"Label3",      Kind::StateLabel, "",                        0,    0,     0,    0},
};
// clang-format on

const QStringList kDelimiters = {QStringLiteral(","), QStringLiteral(";"),  QStringLiteral(":"),
                                 QStringLiteral("\\"), QStringLiteral(">"), QStringLiteral("<")};

// Where a window goes when its saved position is missing or unreadable: an inch from the corner.
constexpr double kDefaultPosition = 1440;

}  // namespace

MainWindow::MainWindow(const QString& dataDir) : dataDir_(dataDir) {
    controls::setupWindow(this, "MainWindow", QStringLiteral("Pellund Ver1.11"), 11055, 5055);
    controls::buildControls(this, kControls);
    for (int i = 0; i < 6; ++i) Label5[static_cast<size_t>(i)] = controls::child<QLabel>(this, QStringLiteral("Label5(%1)").arg(i));
    TreeView1 = controls::child<controls::Tree>(this, QStringLiteral("TreeView1"));
    Command2 = controls::child<QPushButton>(this, QStringLiteral("Command2"));
    Command3 = controls::child<QPushButton>(this, QStringLiteral("Command3"));
    Command4 = controls::child<QPushButton>(this, QStringLiteral("Command4"));
    connect(Command4, &QPushButton::clicked, this,
            controls::guarded([this] { (new SettingsWindow(this, *db_))->open(controls::positionOf(this)); }));
}

MainWindow::~MainWindow() { delete passwordWindow_; }

bool MainWindow::openDataFile() {
    if (dataFileState(dataDir_) == DataFileState::MissingWithBackup) {
        const QString question = QStringLiteral("データファイル「%1」がありません。\nバックアップ「%2」からデータを復元しますか。\n"
                                                "「いいえ」を選ぶと、新しい空のデータファイルを作ります。")
                                     .arg(dataFilePath(dataDir_), backupFilePath(dataDir_));
        if (controls::msgYesNo(this, question) && !restoreFromBackup(dataDir_)) {
            controls::msgOk(this, QStringLiteral("バックアップ「%1」からデータを復元できませんでした。プログラムを終了します。")
                                      .arg(backupFilePath(dataDir_)));
            return false;
        }
    }
    try {
        db_ = openOrCreateDataFile(dataDir_);
        return true;
    } catch (const store::Error&) {
        db_.reset();
        controls::msgOk(this, QStringLiteral("データファイル「%1」を開けませんでした。\n"
                                             "データベースのパスワードが違うか、ファイルが壊れています。プログラムを終了します。")
                                  .arg(dataFilePath(dataDir_)));
        return false;
    }
}

MainWindow::LoadResult MainWindow::load() {
    controls::child<QComboBox>(this, QStringLiteral("Combo2"))->addItems(kDelimiters);
    if (!openDataFile()) {
        unloaded_ = true;  // nothing to save and no backup to write
        return LoadResult::Quit;
    }
    list_ = new mainwin::AddressListPanel(this, *db_);
    selection_ = new mainwin::SelectionPanel(this, *db_, *list_);
    connect(TreeView1, &controls::Tree::nodeClick, list_,
            controls::guarded([this](const QString& key) { list_->nodeClick(*TreeView1, key); }));
    connect(Command2, &QPushButton::clicked, this, controls::guarded([this] { openEditor(editor::kInsertMode); }));
    // The empty row of an empty list opens nothing.
    connect(list_->MSFlexGrid1, &controls::Grid::dblClick, this, controls::guarded([this] {
                if (!list_->MSFlexGrid1->text().isEmpty()) openEditor(editor::kUpdateMode);
            }));
    connect(Command3, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::command3Click));
    prepareGrids();
    restorePosition();
    restoreDelimiterAndFlag();
    tree::buildMainFolderTree(*db_, *TreeView1);
    mainwin::clearSelection(*db_);
    list_->refreshList();
    list_->markRow(1);
    selection_->markSelectionRow(0);
    if (passwordIsSet(*db_)) {
        auto* passwordPrompt = new PasswordPrompt(this, *db_);
        passwordWindow_ = passwordPrompt;
        passwordPrompt->open(controls::positionOf(this));
        return LoadResult::Hidden;
    }
    return LoadResult::Show;
}

// "Ｉ／Ｅ": the import and export window, at this window's position.
void MainWindow::command3Click() {
    auto* importExport = new csv::ImportExportWindow(this, *db_, *list_);
    importExport->open(controls::positionOf(this));
}

void MainWindow::prepareGrids() {
    controls::Grid* list = list_->MSFlexGrid1;
    list->setFixedRows(1);
    list->setCols(3);
    list->setRows(2);
    const int widths[] = {1500, 3500, 500};
    for (int c = 0; c < 3; ++c) {
        list->setRow(0);
        list->setCol(c);
        list->setColWidth(c, widths[c]);
        list->setCellAlignment(1);
    }
    list_->format();

    controls::Grid* sel = selection_->MSFlexGrid2;
    sel->setFixedRows(0);
    sel->setCols(2);
    sel->setRows(1);
    sel->setRow(0);
    sel->setCol(0);
    sel->setColWidth(0, 2000);
    sel->setCellAlignment(1);
}

void MainWindow::openEditor(const QString& mode) {
    list_->Label3->setText(mode);
    auto* addressEditor = new editor::AddressEditor(this, *db_, *list_, *TreeView1);
    addressEditor->load();
    addressEditor->open(controls::positionOf(this));
}

void MainWindow::restorePosition() {
    std::optional<double> left = readLeft(*db_);
    std::optional<double> top = readTop(*db_);
    if (!left) repairLeft(*db_, kDefaultPosition);
    if (!top) repairTop(*db_, kDefaultPosition);
    controls::moveTwips(this, left.value_or(kDefaultPosition), top.value_or(kDefaultPosition));
}

void MainWindow::restoreDelimiterAndFlag() {
    auto* combo2 = selection_->Combo2;
    if (std::optional<QString> d = readDelimiter(*db_)) combo2->setEditText(*d);
    else combo2->setEditText(QString());
    selection_->Check1->setChecked(readAddressOnly(*db_));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // While a window opened from here is up, the main window is disabled and stays open.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

// The settings are written in one transaction, so a failure leaves the old ones whole. The first
// failure ends the shut-down: the user is told, the data file stays as it was, and the old backup
// is kept.
void MainWindow::unload() {
    if (unloaded_ || !db_) return;
    unloaded_ = true;
    bool anyAddress = false;
    try {
        anyAddress = anyAddressExists(*db_);
        store::Transaction tx(*db_);
        // A minimised window keeps both saved coordinates.
        if (!isMinimized()) {
            saveLeft(*db_, controls::leftTwips(this));
            saveTop(*db_, controls::topTwips(this));
        }
        saveDelimiterAndFlag(*db_, selection_->Combo2->currentText(), selection_->Check1->isChecked());
        tx.commit();
    } catch (const store::Error& e) {
        db_->close();
        controls::msgOk(this, QStringLiteral("終了時に設定を保存できませんでした（%1）。\n"
                                             "データファイルと前回のバックアップはそのまま残っています。")
                                  .arg(QString::fromStdString(e.what())));
        return;
    }
    db_->close();
    if (anyAddress && !writeBackup(dataDir_))
        controls::msgOk(this, QStringLiteral("バックアップファイル「%1」を書き込めませんでした。\n"
                                             "前回のバックアップはそのまま残っています。")
                                  .arg(backupFilePath(dataDir_)));
}

}  // namespace app
