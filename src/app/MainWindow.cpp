#include "app/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "addrindex/AddressIndex.h"
#include "app/SettingsWindow.h"
#include "book/Selection.h"
#include "book/Settings.h"
#include "controls/ChildWindow.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "controls/Twips.h"
#include "editor/AddressEditor.h"
#include "importexport/ImportExportWindow.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "mainwin/TrashActions.h"
#include "merge/MergeLauncher.h"
#include "session/StoredSettings.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/Settings.h"
#include "store/Transaction.h"
#include "syncwin/AutoSync.h"
#include "tree/FolderTree.h"
#include "undo/TrashMoves.h"

namespace app {
namespace {

using controls::Family;
using controls::Kind;
using Ui = MainWindowControls;

constexpr controls::FontSpec kTitle{Family::Gothic, 11.25, false};
constexpr controls::FontSpec kTitleBold{Family::Gothic, 11.25, true};

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, folderCaption,      Kind::Label,     "フォルダ選択",           120,   30,  1455,  255, kTitle),
    PELLUND_CONTROL(Ui, folderTree,         Kind::Tree,      "",                       120,  300,  2895, 4200),
    PELLUND_CONTROL(Ui, filterBox,          Kind::EditCombo, "",                       480, 4560,  1695,  300),
    PELLUND_CONTROL(Ui, searchCaption,      Kind::Label,     "アドレス検索",          3120,   45,  1815,  255, kTitle),
    PELLUND_CONTROL(Ui, searchBox,          Kind::TextBox,   "",                      3120,  300,  3135,  270),
    PELLUND_CONTROL(Ui, searchButton,       Kind::Button,    "検索",                  6360,  240,   735,  375, kTitle),
    PELLUND_CONTROL(Ui, newButton,          Kind::Button,    "新規",                  7200,  240,   855,  375, kTitle),
    PELLUND_CONTROL(Ui, addressListCaption, Kind::Label,     "メールアドレス一覧",    3120,  780,  1935,  255, kTitle),
    PELLUND_CONTROL(Ui, countLabel,         Kind::Label,     "",                      5880,  720,  2175,  255, {Family::Gothic, 12, false}, Qt::AlignRight),
    PELLUND_CONTROL(Ui, addressList,        Kind::Grid,      "",                      3120, 1050,  4935, 3855),
    PELLUND_CONTROL(Ui, addAllButton,       Kind::Button,    "＞＞",                  8160, 1320,   615,  375),
    PELLUND_CONTROL(Ui, addMarkedButton,    Kind::Button,    "＞",                    8160, 1920,   615,  375),
    PELLUND_CONTROL(Ui, removeMarkedButton, Kind::Button,    "＜",                    8160, 2640,   615,  375),
    PELLUND_CONTROL(Ui, removeAllButton,    Kind::Button,    "＜＜",                  8160, 3240,   615,  375),
    PELLUND_CONTROL(Ui, delimiterCaption,   Kind::Label,     "区切り記号",            9000,  120,  1335,  255, {Family::Gothic, 12, true}),
    PELLUND_CONTROL(Ui, delimiterBox,       Kind::EditCombo, "",                     10320,   60,   615,  360, {Family::Mincho, 12, true}),
    PELLUND_CONTROL(Ui, addressOnlyCaption, Kind::Label,     "アドレスのみコピー",    8640,  480,  1935,  255, kTitleBold),
    PELLUND_CONTROL(Ui, addressOnlyBox,     Kind::CheckBox,  " ",                    10680,  480,   180,  255, kTitleBold),
    PELLUND_CONTROL(Ui, selectionCaption,   Kind::Label,     "選択アドレス",          8880,  780,  1815,  255, kTitle),
    PELLUND_CONTROL(Ui, selectionList,      Kind::Grid,      "",                      8880, 1050,  2055, 2895),
    PELLUND_CONTROL(Ui, importExportButton, Kind::Button,    "Ｉ／Ｅ",                8160, 4080,   855,  375),
    PELLUND_CONTROL(Ui, settingsButton,     Kind::Button,    "設定",                  9120, 4080,   855,  375),
    PELLUND_CONTROL(Ui, mailButton,         Kind::Button,    "メール作成",           10080, 4080,   855,  375),
    PELLUND_CONTROL(Ui, copyButton,         Kind::Button,    "クリップボードへコピー", 8160, 4560,  2775,  375),
};
// clang-format on

// How a control follows the window when it is made larger than its design size: the share of the
// extra width that moves its left edge or widens it, and the same for the extra height. The list
// takes half of the extra width, the selection the other half; the boxes at the top right keep to
// the right edge, the buttons at the bottom to the bottom edge. The others keep their places.
struct Follow {
    QWidget* (*control)(const Ui& ui);
    double x, width, y, height;
};
template <auto Member>
QWidget* controlOf(const Ui& ui) {
    return ui.*Member;
}
#define PELLUND_FOLLOW(member, ...)          \
    Follow {                                 \
        &controlOf<&Ui::member>, __VA_ARGS__ \
    }
// clang-format off
const Follow kFollow[] = {
    PELLUND_FOLLOW(folderTree,         0,   0,   0, 1),
    PELLUND_FOLLOW(filterBox,          0,   0,   1, 0),
    PELLUND_FOLLOW(countLabel,         0.5, 0,   0, 0),
    PELLUND_FOLLOW(addressList,        0,   0.5, 0, 1),
    PELLUND_FOLLOW(addAllButton,       0.5, 0,   0, 0),
    PELLUND_FOLLOW(addMarkedButton,    0.5, 0,   0, 0),
    PELLUND_FOLLOW(removeMarkedButton, 0.5, 0,   0, 0),
    PELLUND_FOLLOW(removeAllButton,    0.5, 0,   0, 0),
    PELLUND_FOLLOW(delimiterCaption,   1,   0,   0, 0),
    PELLUND_FOLLOW(delimiterBox,       1,   0,   0, 0),
    PELLUND_FOLLOW(addressOnlyCaption, 1,   0,   0, 0),
    PELLUND_FOLLOW(addressOnlyBox,     1,   0,   0, 0),
    PELLUND_FOLLOW(selectionCaption,   0.5, 0,   0, 0),
    PELLUND_FOLLOW(selectionList,      0.5, 0.5, 0, 1),
    PELLUND_FOLLOW(importExportButton, 0.5, 0,   1, 0),
    PELLUND_FOLLOW(settingsButton,     0.5, 0,   1, 0),
    PELLUND_FOLLOW(mailButton,         0.5, 0,   1, 0),
    PELLUND_FOLLOW(copyButton,         0.5, 0.5, 1, 0),
};
// clang-format on
#undef PELLUND_FOLLOW

// The control's place in the window's table, in pixels.
QRect designRect(const QWidget* control) {
    for (const controls::BoundSpec<Ui>& row : kControls)
        if (control->objectName() == QLatin1String(row.spec.name))
            return controls::twipsRect(row.spec.left, row.spec.top, row.spec.width, row.spec.height);
    return control->geometry();
}

constexpr int kWidth = 11055;
constexpr int kHeight = 5055;

const QStringList kDelimiters = {QStringLiteral(","),  QStringLiteral(";"), QStringLiteral(":"),
                                 QStringLiteral("\\"), QStringLiteral(">"), QStringLiteral("<")};

}  // namespace

MainWindow::MainWindow(const QString& dataDir) : dataDir_(dataDir), session_(dataDir, *this) {
    controls::setupWindow(this, "MainWindow", QStringLiteral("Pellund Ver1.11"), kWidth, kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/icons/org.pellund.Pellund.svg")));
    controls::buildControls(this, *this, kControls);
    nameControls();
    allowResizing();
    connect(settingsButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openSettings));
    connect(&session_, &session::Session::shutDownStarted, this, &MainWindow::beginShutDown);
    connect(&session_, &session::Session::ended, this, &MainWindow::shutDownEnded);
}

MainWindow::~MainWindow() {
    delete passwordWindow_;
    // The windows opened from here are handed the data file and the panels, so they go before them,
    // and what their going tells this window is no longer heard.
    const QList<controls::ChildWindow*> opened = findChildren<controls::ChildWindow*>(Qt::FindDirectChildrenOnly);
    for (controls::ChildWindow* w : opened) disconnect(w, nullptr, this, nullptr);
    qDeleteAll(opened);
}

MainWindow::LoadResult MainWindow::load() {
    delimiterBox->addItems(kDelimiters);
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
    list_ = new mainwin::AddressListPanel(this,
                                          {.addressList = addressList,
                                           .filterBox = filterBox,
                                           .searchBox = searchBox,
                                           .searchButton = searchButton,
                                           .countLabel = countLabel,
                                           .listCaption = addressListCaption},
                                          db, *index_);
    selection_ = new mainwin::SelectionPanel(this,
                                             {.selectionList = selectionList,
                                              .copyButton = copyButton,
                                              .mailButton = mailButton,
                                              .addMarkedButton = addMarkedButton,
                                              .addAllButton = addAllButton,
                                              .removeMarkedButton = removeMarkedButton,
                                              .removeAllButton = removeAllButton,
                                              .delimiterBox = delimiterBox,
                                              .addressOnlyBox = addressOnlyBox},
                                             db, *list_);
    connect(folderTree, &controls::Tree::nodeClick, list_,
            controls::guarded([this](const QString& key) { list_->filterByNode(*folderTree, key); }));
    connect(newButton, &QPushButton::clicked, this, controls::guarded([this] { openEditor(editor::EditorMode::Add); }));
    connect(addressList, &controls::Grid::dblClick, this, controls::guarded(this, &MainWindow::editCurrentRow));
    connect(importExportButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openImportExport));
    bindKeys();
    trash_ = new mainwin::TrashActions(this, db, *list_, *selection_, readOnly(), [this] { rebuildFolderTree(); });
    merge_ = new merge::MergeLauncher(this, db, *list_, *selection_, *trash_, readOnly());
    // A step that fails ends the start-up with its reason; nothing unwinds out of the program.
    try {
        startUp();
        if (!readOnly()) {
            autoSync_ = new syncwin::AutoSync(this, db);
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
    restorePosition();
    restoreDelimiterAndFlag();
    if (!readOnly()) undo::deleteExpired(db(), QDateTime::currentDateTimeUtc());
    tree::buildMainFolderTree(db(), folderTree->nodes());
    book::clearSelection(db());
    list_->refreshList();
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
    // Some platforms place the client where the frame was asked for until the frame is known.
    keepOnScreen(this, placedAt_);
    startAutoSync();
}

void MainWindow::startAutoSync() {
    if (!autoSync_) return;
    connect(autoSync_, &syncwin::AutoSync::synced, this, controls::guarded(this, &MainWindow::showChangedAddresses));
    try {
        autoSync_->atStartUp();
    } catch (const std::exception& e) {
        controls::reportFailure(e);  // nothing unwinds into Qt's show
    }
}

// "Ｉ／Ｅ": the import and export window, at this window's position. An import may have brought
// folders as well as addresses, so the tree is built again once the window has gone.
void MainWindow::openImportExport() {
    showImportExport();
}

importexport::ImportExportWindow* MainWindow::showImportExport() {
    auto* importExport = new importexport::ImportExportWindow(this, db(), *list_);
    connect(importExport, &QObject::destroyed, this, controls::guarded([this] {
                if (session_.state() == session::Session::State::Running) showChangedAddresses();
            }));
    importExport->open(controls::positionOf(this));
    return importExport;
}

void MainWindow::importFile(const QString& path) {
    showImportExport()->importFile(path);
}

// "設定": the settings window, at this window's position.
void MainWindow::openSettings() {
    auto* settings = new SettingsWindow(this, db(), dataDir_);
    connect(settings, &SettingsWindow::addressesSynced, this,
            controls::guarded(this, &MainWindow::showChangedAddresses));
    settings->open(controls::positionOf(this));
}

// A sync or an import may have added, changed or deleted addresses and brought new folders.
void MainWindow::rebuildFolderTree() {
    folderTree->clearNodes();
    tree::buildMainFolderTree(db(), folderTree->nodes());
}

void MainWindow::showChangedAddresses() {
    rebuildFolderTree();
    list_->refreshList();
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
    for (const Follow& f : kFollow) {
        QWidget* control = f.control(*this);
        QRect r = designRect(control);
        r.translate(qRound(f.x * dx), qRound(f.y * dy));
        r.setSize(r.size() + QSize(qRound(f.width * dx), qRound(f.height * dy)));
        control->setGeometry(r);
    }
    // The grids' columns widen with them.
    if (list_) addressList->setColWidth(1, 3500 + qRound(controls::pixelsToTwips(qRound(0.5 * dx))));
    if (selection_) selectionList->setColWidth(0, 2000 + qRound(controls::pixelsToTwips(qRound(0.5 * dx))));
}

// The empty row of an empty list opens nothing; read-only, no row does (the editor only saves),
// nor does a trashed address. A row is told by its ID: an address whose texts are all null or
// blank still opens.
void MainWindow::editCurrentRow() {
    list_->settleSearch();
    if (!readOnly() && !list_->showsTrash() && list_->idOfRow(list_->markedRow())) openEditor(editor::EditorMode::Edit);
}

void MainWindow::openEditor(editor::EditorMode mode) {
    auto* addressEditor = new editor::AddressEditor(this, db(), *list_, *folderTree, mode);
    addressEditor->load();
    addressEditor->open(controls::positionOf(this));
}

void MainWindow::restoreDelimiterAndFlag() {
    auto* delimiterBox = selection_->delimiterBox;
    if (std::optional<QString> d = book::readDelimiter(db()))
        delimiterBox->setEditText(*d);
    else
        delimiterBox->setEditText(QString());
    selection_->addressOnlyBox->setChecked(book::readAddressOnly(db()));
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
