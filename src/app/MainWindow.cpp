#include "app/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QScreen>

#include "app/DataFiles.h"
#include "app/EndAtOnce.h"
#include "app/ProtectedFile.h"
#include "app/SettingsWindow.h"
#include "app/StoredPassword.h"
#include "app/StoredSettings.h"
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

// A password row that no typed password can open: the program says so and ends before it writes
// anything, so the protection stays and the file (and its backup) stay as they were.
void tellPasswordDamaged(QWidget* parent, const QString& dataDir) {
    qWarning("pellund: the start-up password row of %s is damaged; ending without touching the file",
             qUtf8Printable(dataFilePath(dataDir)));
    QString text = QStringLiteral(
                       "データファイル「%1」のパスワードの設定が壊れているため、パスワードを確かめられません。\n"
                       "データファイルには手を付けずにプログラムを終了します。")
                       .arg(dataFilePath(dataDir));
    if (QFile::exists(backupFilePath(dataDir)))
        text +=
            QStringLiteral("\nバックアップ「%1」から戻すには、データファイルを別の場所へ移してから起動してください。")
                .arg(backupFilePath(dataDir));
    controls::msgOk(parent, text, controls::MessageIcon::Critical);
}

}  // namespace

MainWindow::MainWindow(const QString& dataDir) : dataDir_(dataDir) {
    controls::setupWindow(this, "MainWindow", QStringLiteral("Pellund Ver1.11"), kWidth, kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/icons/org.pellund.Pellund.svg")));
    controls::buildControls(this, kControls);
    allowResizing();
    folderTree = controls::child<controls::Tree>(this, QStringLiteral("folderTree"));
    newButton = controls::child<QPushButton>(this, QStringLiteral("newButton"));
    importExportButton = controls::child<QPushButton>(this, QStringLiteral("importExportButton"));
    settingsButton = controls::child<QPushButton>(this, QStringLiteral("settingsButton"));
    connect(settingsButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openSettings));
}

MainWindow::~MainWindow() {
    delete passwordWindow_;
    // The windows opened from here are handed the data file and the panels, so they go before them.
    qDeleteAll(findChildren<controls::ChildWindow*>(Qt::FindDirectChildrenOnly));
}

// Two programs on one data file would undo each other's work, so the second one stops before it
// touches anything. A lock left by a program that was killed is taken over (QLockFile sees that its
// process is gone); a directory where no lock file can be made is used without one.
bool MainWindow::lockDataDir() {
    auto lock = std::make_unique<QLockFile>(lockFilePath(dataDir_));
    lock->setStaleLockTime(0);  // a lock is stale only when its program has ended, never by its age
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        qWarning("pellund: %s is held by another running program", qUtf8Printable(lockFilePath(dataDir_)));
        controls::msgOk(this,
                        QStringLiteral("Pellund はすでに起動しています。\n"
                                       "同じデータファイル「%1」は一つのプログラムでしか開けません。")
                            .arg(dataFilePath(dataDir_)),
                        controls::MessageIcon::Warning);
        return false;
    }
    qWarning("pellund: cannot make the lock file %s; going on without it", qUtf8Printable(lockFilePath(dataDir_)));
    return true;
}

// data.mdb is missing and bkup.mdb is there: the user may have the backup back. false when the
// restore failed (the user has been told).
bool MainWindow::restoreIfMissing() {
    if (dataFileState(dataDir_) != DataFileState::MissingWithBackup) return true;
    const QString question = QStringLiteral(
                                 "データファイル「%1」がありません。\nバックアップ「%2」からデータを復元しますか。\n"
                                 "「いいえ」を選ぶと、新しい空のデータファイルを作ります。")
                                 .arg(dataFilePath(dataDir_), backupFilePath(dataDir_));
    QString cause;
    if (controls::msgYesNo(this, question) && !restoreFromBackup(dataDir_, &cause)) {
        qWarning("pellund: restoring the backup failed: %s", qUtf8Printable(cause));
        controls::msgOk(this,
                        QStringLiteral("バックアップ「%1」からデータを復元できませんでした。プログラムを終了します。")
                            .arg(backupFilePath(dataDir_)),
                        controls::MessageIcon::Critical);
        return false;
    }
    return true;
}

bool MainWindow::openDataFile() {
    return openOrOfferReadOnly(
        [this](bool readOnly) { db_ = readOnly ? openDataFileReadOnly(dataDir_) : openOrCreateDataFile(dataDir_); });
}

// Opens the file through open(false); a file that can be read but not written may be opened
// through open(true) instead when the user agrees. False when the file stays closed (the user has
// been told why).
bool MainWindow::openOrOfferReadOnly(const std::function<void(bool readOnly)>& open) {
    try {
        open(false);
        return true;
    } catch (const store::SettingsFileError& e) {
        qWarning("pellund: %s", e.what());
        controls::msgOk(this, settingsFileMessage(e), controls::MessageIcon::Critical);
        return false;
    } catch (const NotWritable& e) {
        qWarning("pellund: cannot write %s: %s (SQLite code %d)", qUtf8Printable(dataFilePath(dataDir_)), e.what(),
                 e.code());
        db_.reset();
        return offerReadOnly(e, [&open] { open(true); });
    } catch (const store::Error& e) {
        return refuseDataFile(e, "");
    }
}

// The file cannot be opened at all: the user is told why and the program ends, the file untouched.
bool MainWindow::refuseDataFile(const store::Error& e, const char* how) {
    qWarning("pellund: cannot open %s%s: %s (SQLite code %d)", qUtf8Printable(dataFilePath(dataDir_)), how, e.what(),
             e.code());
    db_.reset();
    controls::msgOk(this,
                    QStringLiteral("データファイル「%1」を開けませんでした。\n%2。プログラムを終了します。")
                        .arg(dataFilePath(dataDir_), failureCause(dataDir_, e)),
                    controls::MessageIcon::Critical);
    return false;
}

// The file can be read: the user may still look up and copy addresses, with nothing saved.
bool MainWindow::offerReadOnly(const store::Error& why, const std::function<void()>& openReadOnly) {
    const QString question = QStringLiteral(
                                 "データファイル「%1」に書き込めません。\n%2。\n読み取り専用で開きますか。"
                                 "読み取り専用では、一覧・検索・選択・コピーだけが使え、何も保存されません。")
                                 .arg(dataFilePath(dataDir_), failureCause(dataDir_, why));
    if (!controls::msgYesNo(this, question)) return false;
    try {
        openReadOnly();
        readOnly_ = true;
        return true;
    } catch (const store::Error& e) {
        return refuseDataFile(e, " read-only");
    }
}

MainWindow::LoadResult MainWindow::load() {
    controls::child<QComboBox>(this, QStringLiteral("delimiterBox"))->addItems(kDelimiters);
    if (!lockDataDir() || !restoreIfMissing()) return quitLoad();
    // A file that needs its password is neither read nor written before the password is given; the
    // prompt opens where a new window would, as the saved position is inside the file.
    const KeyMarker marker = dataFileMarker(dataDir_);
    if (marker.state == KeyMarker::State::Damaged) {
        qWarning("pellund: the key marker %s is damaged", qUtf8Printable(keyMarkerPath(dataFilePath(dataDir_))));
        controls::msgOk(this,
                        QStringLiteral("データファイルの鍵ファイル「%1」が壊れています。\nプログラムを終了します。")
                            .arg(keyMarkerPath(dataFilePath(dataDir_))),
                        controls::MessageIcon::Critical);
        return quitLoad();
    }
    if (marker.state == KeyMarker::State::Found && dataFileState(dataDir_) == DataFileState::Present) {
        askForPassword({kDefaultWindowPosition, kDefaultWindowPosition},
                       [this](const QString& typed) { return unlockFile(typed); });
        return LoadResult::Hidden;
    }
    if (!openDataFile()) return quitLoad();
    // A file of an earlier version keeps its password as a digest row: it is asked for before any
    // start-up step writes, with the window where it was.
    try {
        if (passwordRowDamaged()) return LoadResult::Quit;
        if (passwordIsSet(*db_)) {
            askForPassword(
                {readLeft(*db_).value_or(kDefaultWindowPosition), readTop(*db_).value_or(kDefaultWindowPosition)},
                [this](const QString& typed) { return unlockOlderFile(typed); });
            return LoadResult::Hidden;
        }
    } catch (const std::exception& e) {
        startUpFailed(e);
        return LoadResult::Quit;
    }
    return startWithOpenFile() ? LoadResult::Show : LoadResult::Quit;
}

// A password row that no typed password can open ends the start-up before anything is written.
bool MainWindow::passwordRowDamaged() {
    if (passwordSetting(*db_) != PasswordSetting::Damaged) return false;
    db_.reset();
    unloaded_ = true;
    tellPasswordDamaged(this, dataDir_);
    return true;
}

MainWindow::LoadResult MainWindow::quitLoad() {
    unloaded_ = true;  // nothing to save and no backup to write
    return LoadResult::Quit;
}

// The panels and the start-up steps, once the file is open and any password has been given.
bool MainWindow::startWithOpenFile() {
    index_ = std::make_unique<addrindex::AddressIndex>(*db_);
    list_ = new mainwin::AddressListPanel(this, *db_, *index_);
    selection_ = new mainwin::SelectionPanel(this, *db_, *list_);
    connect(folderTree, &controls::Tree::nodeClick, list_,
            controls::guarded([this](const QString& key) { list_->filterByNode(*folderTree, key); }));
    connect(newButton, &QPushButton::clicked, this, controls::guarded([this] { openEditor(editor::EditorMode::Add); }));
    connect(list_->addressList, &controls::Grid::dblClick, this, controls::guarded(this, &MainWindow::editCurrentRow));
    connect(importExportButton, &QPushButton::clicked, this, controls::guarded(this, &MainWindow::openImportExport));
    bindKeys();
    // A step that fails ends the start-up with its reason; nothing unwinds out of the program.
    try {
        startUp();
        if (!readOnly_) {
            autoSync_ = new carddav::AutoSync(this, *db_);
            autoSync_->prepare();
        }
    } catch (const std::exception& e) {
        startUpFailed(e);
        return false;
    }
    return true;
}

void MainWindow::startUpFailed(const std::exception& e) {
    qWarning("pellund: the start-up failed: %s", e.what());
    if (db_) db_->close();
    unloaded_ = true;
    controls::msgOk(
        this, QStringLiteral("起動の途中で失敗しました（%1）。\nプログラムを終了します。").arg(store::errorText(e)),
        controls::MessageIcon::Critical);
}

void MainWindow::startUp() {
    prepareGrids();
    restorePosition();
    restoreDelimiterAndFlag();
    tree::buildMainFolderTree(*db_, *folderTree);
    mainwin::clearSelection(*db_);
    list_->refreshList();
    list_->markRow(1);
    selection_->markSelectionRow(0);
    placeControls();
    if (readOnly_) becomeReadOnly();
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
    if (shownOnce_ || !db_) return;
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
    auto* importExport = new csv::ImportExportWindow(this, *db_, *list_);
    importExport->open(controls::positionOf(this));
}

// "設定": the settings window, at this window's position.
void MainWindow::openSettings() {
    auto* settings = new SettingsWindow(this, *db_, dataDir_);
    connect(settings, &SettingsWindow::addressesSynced, this,
            controls::guarded(this, &MainWindow::showSyncedAddresses));
    settings->open(controls::positionOf(this));
}

// A sync may have added, changed or deleted addresses and brought new folders.
void MainWindow::showSyncedAddresses() {
    folderTree->clearNodes();
    tree::buildMainFolderTree(*db_, *folderTree);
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
    if (!readOnly_ && !list->textMatrix(list->row(), 2).isEmpty()) openEditor(editor::EditorMode::Edit);
}

void MainWindow::openEditor(editor::EditorMode mode) {
    auto* addressEditor = new editor::AddressEditor(this, *db_, *list_, *folderTree, mode);
    addressEditor->load();
    addressEditor->open(controls::positionOf(this));
}

void MainWindow::restoreDelimiterAndFlag() {
    auto* delimiterBox = selection_->delimiterBox;
    if (std::optional<QString> d = readDelimiter(*db_))
        delimiterBox->setEditText(*d);
    else
        delimiterBox->setEditText(QString());
    selection_->addressOnlyBox->setChecked(readAddressOnly(*db_));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // While a window opened from here is up, the main window is disabled and stays open.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    unload();
    lock_.reset();  // after the backup: a program started now finds everything written
    event->accept();
}

void MainWindow::endSession() {
    if (!isVisible()) {
        endAtOnce();
        return;
    }
    unload();
    lock_.reset();
    QCoreApplication::exit(0);
}

void MainWindow::saveForSessionEnd() {
    if (isVisible()) unload();
}

// The settings are written in one transaction, so a failure leaves the old ones whole. The first
// failure ends the shut-down: the user is told, the data file stays as it was, and the old backup
// is kept.
void MainWindow::unload() {
    if (unloaded_ || !db_) return;
    unloaded_ = true;
    if (readOnly_) {  // nothing was changed, and the file cannot take the settings
        db_->close();
        return;
    }
    // The exit sync comes first, so the backup below holds what it brought.
    if (autoSync_) {
        try {
            autoSync_->atExit();
        } catch (const std::exception& e) {
            qWarning("pellund: the exit sync failed: %s", e.what());
        }
    }
    bool anyAddress = false;
    try {
        anyAddress = anyAddressExists(*db_);
        store::Transaction tx(*db_);
        // A minimised window keeps both saved coordinates.
        if (!isMinimized()) {
            saveLeft(*db_, controls::leftTwips(this));
            saveTop(*db_, controls::topTwips(this));
        }
        saveDelimiterAndFlag(*db_, selection_->delimiterBox->currentText(), selection_->addressOnlyBox->isChecked());
        tx.commit();
    } catch (const store::Error& e) {
        qWarning("pellund: saving the settings at exit failed: %s (SQLite code %d)", e.what(), e.code());
        db_->close();
        controls::msgOk(this,
                        QStringLiteral("終了時に設定を保存できませんでした（%1）。\n"
                                       "データファイルと前回のバックアップはそのまま残っています。")
                            .arg(store::errorText(e)),
                        controls::MessageIcon::Critical);
        return;
    }
    db_->close();
    QString cause;
    if (anyAddress && !writeBackup(dataDir_, &cause)) {
        qWarning("pellund: writing the backup failed: %s", qUtf8Printable(cause));
        controls::msgOk(this,
                        QStringLiteral("バックアップファイル「%1」を書き込めませんでした。\n"
                                       "前回のバックアップはそのまま残っています。")
                            .arg(backupFilePath(dataDir_)),
                        controls::MessageIcon::Critical);
    }
}

}  // namespace app
