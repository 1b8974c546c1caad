#include "app/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/SettingsWindow.h"
#include "controls/ChildWindow.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "csv/ImportExportWindow.h"
#include "editor/AddressEditor.h"
#include "index/AddressIndex.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "mainwin/SelectionQueries.h"
#include "session/StoredSettings.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Settings.h"
#include "store/Transaction.h"
#include "sync/AutoSync.h"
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
    {"folderCaption",      Kind::Label,     "フォルダ選択",           120,   30,  1455,  255, kTitle},
    {"folderTree",         Kind::Tree,      "",                       120,  300,  2895, 4200},
    {"filterBox",          Kind::EditCombo, "",                       480, 4560,  1695,  300},
    {"searchCaption",      Kind::Label,     "アドレス検索",          3120,   45,  1815,  255, kTitle},
    {"searchBox",          Kind::TextBox,   "",                      3120,  300,  3135,  270},
    {"searchButton",       Kind::Button,    "検索",                  6360,  240,   735,  375, kTitle},
    {"newButton",          Kind::Button,    "新規",                  7200,  240,   855,  375, kTitle},
    {"addressListCaption", Kind::Label,     "メールアドレス一覧",    3120,  780,  1935,  255, kTitle},
    {"countLabel",         Kind::Label,     "",                      5880,  720,  2175,  255, {Family::Gothic, 12, false}, Qt::AlignRight},
    {"addressList",        Kind::Grid,      "",                      3120, 1050,  4935, 3855},
    {"addAllButton",       Kind::Button,    "＞＞",                  8160, 1320,   615,  375},
    {"addMarkedButton",    Kind::Button,    "＞",                    8160, 1920,   615,  375},
    {"removeMarkedButton", Kind::Button,    "＜",                    8160, 2640,   615,  375},
    {"removeAllButton",    Kind::Button,    "＜＜",                  8160, 3240,   615,  375},
    {"delimiterCaption",   Kind::Label,     "区切り記号",            9000,  120,  1335,  255, {Family::Gothic, 12, true}},
    {"delimiterBox",       Kind::EditCombo, "",                     10320,   60,   615,  360, {Family::Mincho, 12, true}},
    {"addressOnlyCaption", Kind::Label,     "アドレスのみコピー",    8640,  480,  1935,  255, kTitleBold},
    {"addressOnlyBox",     Kind::CheckBox,  " ",                    10680,  480,   180,  255, kTitleBold},
    {"selectionCaption",   Kind::Label,     "選択アドレス",          8880,  780,  1815,  255, kTitle},
    {"selectionList",      Kind::Grid,      "",                      8880, 1050,  2055, 2895},
    {"importExportButton", Kind::Button,    "Ｉ／Ｅ",                8160, 4080,   855,  375},
    {"settingsButton",     Kind::Button,    "設定",                  9120, 4080,   855,  375},
    {"mailButton",         Kind::Button,    "メール作成",           10080, 4080,   855,  375},
    {"copyButton",         Kind::Button,    "クリップボードへコピー", 8160, 4560,  2775,  375},
};
// clang-format on

// How a control follows the window when it is made larger than its design size: the share of the
// extra width that moves its left edge or widens it, and the same for the extra height. The list
// takes half of the extra width, the selection the other half; the boxes at the top right keep to
// the right edge, the buttons at the bottom to the bottom edge.
struct Follow {
    const char* name;
    double x, width, y, height;
};
// clang-format off
const Follow kFollow[] = {
    {"folderTree",         0,   0,   0, 1},
    {"filterBox",          0,   0,   1, 0},
    {"countLabel",         0.5, 0,   0, 0},
    {"addressList",        0,   0.5, 0, 1},
    {"addAllButton",       0.5, 0,   0, 0},
    {"addMarkedButton",    0.5, 0,   0, 0},
    {"removeMarkedButton", 0.5, 0,   0, 0},
    {"removeAllButton",    0.5, 0,   0, 0},
    {"delimiterCaption",   1,   0,   0, 0},
    {"delimiterBox",       1,   0,   0, 0},
    {"addressOnlyCaption", 1,   0,   0, 0},
    {"addressOnlyBox",     1,   0,   0, 0},
    {"selectionCaption",   0.5, 0,   0, 0},
    {"selectionList",      0.5, 0.5, 0, 1},
    {"importExportButton", 0.5, 0,   1, 0},
    {"settingsButton",     0.5, 0,   1, 0},
    {"mailButton",         0.5, 0,   1, 0},
    {"copyButton",         0.5, 0.5, 1, 0},
};
// clang-format on

constexpr int kWidth = 11055;
constexpr int kHeight = 5055;

const QStringList kDelimiters = {QStringLiteral(","),  QStringLiteral(";"), QStringLiteral(":"),
                                 QStringLiteral("\\"), QStringLiteral(">"), QStringLiteral("<")};

}  // namespace

MainWindow::MainWindow(const QString& dataDir) : dataDir_(dataDir), session_(dataDir, *this) {
    controls::setupWindow(this, "MainWindow", QStringLiteral("Pellund Ver1.11"), kWidth, kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/icons/org.pellund.Pellund.svg")));
    controls::buildControls(this, kControls);
    allowResizing();
    folderTree = controls::child<controls::Tree>(this, QStringLiteral("folderTree"));
    newButton = controls::child<QPushButton>(this, QStringLiteral("newButton"));
    importExportButton = controls::child<QPushButton>(this, QStringLiteral("importExportButton"));
    settingsButton = controls::child<QPushButton>(this, QStringLiteral("settingsButton"));
    connect(settingsButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openSettings));
    connect(&session_, &session::Session::shutDownStarted, this, &MainWindow::beginShutDown);
    connect(&session_, &session::Session::ended, this, &MainWindow::shutDownEnded);
}

MainWindow::~MainWindow() {
    delete passwordWindow_;
    // The windows opened from here are handed the data file and the panels, so they go before them.
    qDeleteAll(findChildren<controls::ChildWindow*>(Qt::FindDirectChildrenOnly));
}

MainWindow::LoadResult MainWindow::load() {
    controls::child<QComboBox>(this, QStringLiteral("delimiterBox"))->addItems(kDelimiters);
    switch (session_.start()) {
        case session::Session::Start::Quit:
            return LoadResult::Quit;
        case session::Session::Start::Password:
            return LoadResult::Hidden;
        case session::Session::Start::Open:
            break;
    }
    return startWithOpenFile() ? LoadResult::Show : LoadResult::Quit;
}

// The panels and the start-up steps, once the file is open and any password has been given.
bool MainWindow::startWithOpenFile() {
    store::Database& db = session_.db();
    index_ = std::make_unique<addrindex::AddressIndex>(db);
    list_ = new mainwin::AddressListPanel(this, db, *index_);
    selection_ = new mainwin::SelectionPanel(this, db, *list_);
    connect(folderTree, &controls::Tree::nodeClick, list_,
            controls::guarded([this](const QString& key) { list_->filterByNode(*folderTree, key); }));
    connect(newButton, &QPushButton::clicked, this, controls::guarded([this] { openEditor(editor::EditorMode::Add); }));
    connect(list_->addressList, &controls::Grid::dblClick, this, controls::guarded(this, &MainWindow::editCurrentRow));
    connect(importExportButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openImportExport));
    bindKeys();
    // A step that fails ends the start-up with its reason; nothing unwinds out of the program.
    try {
        startUp();
        if (!readOnly()) {
            autoSync_ = new carddav::AutoSync(this, db);
            autoSync_->prepare();
        }
    } catch (const std::exception& e) {
        session_.startUpFailed(e);
        return false;
    }
    session_.started();
    return true;
}

void MainWindow::startUp() {
    prepareGrids();
    restorePosition();
    restoreDelimiterAndFlag();
    tree::buildMainFolderTree(db(), *folderTree);
    mainwin::clearSelection(db());
    list_->refreshList();
    list_->markRow(1);
    selection_->markSelectionRow(0);
    placeControls();
    if (readOnly()) becomeReadOnly();
}

void MainWindow::becomeReadOnly() {
    setWindowTitle(windowTitle() + QStringLiteral("（読み取り専用）"));
    for (QPushButton* writes : {newButton, importExportButton, settingsButton}) writes->setEnabled(false);
}

// At the first show the frame's edges are known, and the window is placed on a screen again, whole,
// frame and all. The sync at start-up, when the user ticked it, starts then too (after the start-up
// password, when one is set); the list and the tree show what it brought.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_ || session_.state() != session::Session::State::Running) return;
    shownOnce_ = true;
    keepOnScreen(this, {controls::leftTwips(this), controls::topTwips(this)});
    startAutoSync();
}

void MainWindow::startAutoSync() {
    if (!autoSync_) return;
    connect(autoSync_, &carddav::AutoSync::synced, this, controls::guarded(this, &MainWindow::showSyncedAddresses));
    try {
        autoSync_->atStartUp();
    } catch (const std::exception& e) {
        controls::reportFailure(e);  // nothing unwinds into Qt's show
    }
}

// "Ｉ／Ｅ": the import and export window, at this window's position.
void MainWindow::openImportExport() {
    auto* importExport = new csv::ImportExportWindow(this, db(), *list_);
    importExport->open(controls::positionOf(this));
}

// "設定": the settings window, at this window's position.
void MainWindow::openSettings() {
    auto* settings = new SettingsWindow(this, db(), dataDir_);
    connect(settings, &SettingsWindow::addressesSynced, this,
            controls::guarded(this, &MainWindow::showSyncedAddresses));
    settings->open(controls::positionOf(this));
}

// A sync may have added, changed or deleted addresses and brought new folders.
void MainWindow::showSyncedAddresses() {
    folderTree->clearNodes();
    tree::buildMainFolderTree(db(), *folderTree);
    list_->refreshList();
}

void MainWindow::prepareGrids() {
    controls::Grid* list = list_->addressList;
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

    controls::Grid* sel = selection_->selectionList;
    sel->setFixedRows(0);
    sel->setCols(2);
    sel->setRows(1);
    sel->setRow(0);
    sel->setCol(0);
    sel->setColWidth(0, 2000);
    sel->setCellAlignment(1);
}

// The window may be made larger, never smaller than its layout; on a screen too small for the
// layout it opens at the screen's size, so it never runs off the edge.
void MainWindow::allowResizing() {
    QSize least(controls::twips(kWidth), controls::twips(kHeight));
    if (const QScreen* s = screen()) least = least.boundedTo(s->availableGeometry().size());
    setMinimumSize(least);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(least);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void MainWindow::placeControls() {
    const int dx = std::max(0, width() - controls::twips(kWidth));
    const int dy = std::max(0, height() - controls::twips(kHeight));
    for (const ControlSpec& c : kControls) {
        QRect r = controls::twipsRect(c.left, c.top, c.width, c.height);
        for (const Follow& f : kFollow) {
            if (qstrcmp(f.name, c.name) != 0) continue;
            r.translate(qRound(f.x * dx), qRound(f.y * dy));
            r.setSize(r.size() + QSize(qRound(f.width * dx), qRound(f.height * dy)));
        }
        controls::child<QWidget>(this, QString::fromUtf8(c.name))->setGeometry(r);
    }
    // The grids' columns widen with them, so the selection's ID column stays out of sight.
    if (list_) list_->addressList->setColWidth(1, 3500 + qRound(controls::pixelsToTwips(qRound(0.5 * dx))));
    if (selection_) selection_->selectionList->setColWidth(0, 2000 + qRound(controls::pixelsToTwips(qRound(0.5 * dx))));
}

// The empty row of an empty list opens nothing; read-only, no row does (the editor only saves).
// A row is told by its ID: an address whose texts are all null or blank still opens.
void MainWindow::editCurrentRow() {
    const controls::Grid* list = list_->addressList;
    if (!readOnly() && !list->textMatrix(list->row(), 2).isEmpty()) openEditor(editor::EditorMode::Edit);
}

void MainWindow::openEditor(editor::EditorMode mode) {
    auto* addressEditor = new editor::AddressEditor(this, db(), *list_, *folderTree, mode);
    addressEditor->load();
    addressEditor->open(controls::positionOf(this));
}

void MainWindow::restoreDelimiterAndFlag() {
    auto* delimiterBox = selection_->delimiterBox;
    if (std::optional<QString> d = session::readDelimiter(db()))
        delimiterBox->setEditText(*d);
    else
        delimiterBox->setEditText(QString());
    selection_->addressOnlyBox->setChecked(session::readAddressOnly(db()));
}

// The shut-down runs before the window closes: a close while the exit sync runs is put off, and
// the window closes once the session has ended.
void MainWindow::closeEvent(QCloseEvent* event) {
    // While a window opened from here is up, the main window is disabled and stays open.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    inCloseEvent_ = true;
    session_.shutDown();
    inCloseEvent_ = false;
    using State = session::Session::State;
    const State state = session_.state();
    if (state == State::ExitSync || state == State::SavingSettings || state == State::WritingBackup ||
        state == State::ReleasingLock)
        event->ignore();
    else
        event->accept();
}

void MainWindow::endSession() {
    session_.endRequested();
}

void MainWindow::saveForSessionEnd() {
    session_.finishNow();
}

void MainWindow::beginShutDown() {
    if (autoSync_) autoSync_->stop();  // a start-up sync still running: its round is cut, nothing of it is written
    // While the exit sync runs the window stays as it is but takes no clicks or keys, so nothing
    // starts on a file that is about to close.
    qApp->installEventFilter(this);
}

void MainWindow::shutDownEnded() {
    qApp->removeEventFilter(this);
    if (!inCloseEvent_) close();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

// What the shut-down saves of this window; a minimised window keeps both saved coordinates.
session::WindowSettings MainWindow::windowSettings() {
    session::WindowSettings settings;
    if (!isMinimized()) settings.position = QPointF(controls::leftTwips(this), controls::topTwips(this));
    settings.delimiter = selection_->delimiterBox->currentText();
    settings.addressOnly = selection_->addressOnlyBox->isChecked();
    return settings;
}

}  // namespace app
