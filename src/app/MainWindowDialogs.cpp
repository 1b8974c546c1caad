// The session's questions and news, as this window's message boxes.
#include <QFile>

#include "app/MainWindow.h"
#include "controls/MessageBox.h"
#include "session/DataFiles.h"
#include "session/PasswordKey.h"
#include "store/Error.h"
#include "store/Settings.h"

namespace app {

using session::backupFilePath;
using session::dataFilePath;

// True means restore from the backup; false means start with a new, empty data file, as the text
// tells the user. Both paths go into one arg call, which fills %1 and %2 in a single pass. With
// two chained calls, a directory named "a%2b" would have its own "%2" replaced by the backup path.
bool MainWindow::agreesToRestore() {
    const QString question = QStringLiteral(
                                 "データファイル「%1」がありません。\nバックアップ「%2」からデータを復元しますか。\n"
                                 "「いいえ」を選ぶと、新しい空のデータファイルを作ります。")
                                 .arg(dataFilePath(dataDir_), backupFilePath(dataDir_));
    return controls::msgYesNo(this, question);
}

// The cause from failureCause is followed by the template's own full stop, so it should come
// without one. False means the user declined read-only use.
bool MainWindow::agreesToReadOnly(const store::Error& why) {
    const QString question = QStringLiteral(
                                 "データファイル「%1」に書き込めません。\n%2。\n読み取り専用で開きますか。"
                                 "読み取り専用では、一覧・検索・選択・コピーだけが使え、何も保存されません。")
                                 .arg(dataFilePath(dataDir_), session::failureCause(dataDir_, why));
    return controls::msgYesNo(this, question);
}

void MainWindow::tellAlreadyRunning() {
    controls::msgOk(this,
                    QStringLiteral("Pellund はすでに起動しています。\n"
                                   "同じデータファイル「%1」は一つのプログラムでしか開けません。")
                        .arg(dataFilePath(dataDir_)),
                    controls::MessageIcon::Warning);
}

void MainWindow::tellRestoreFailed() {
    controls::msgOk(this,
                    QStringLiteral("バックアップ「%1」からデータを復元できませんでした。プログラムを終了します。")
                        .arg(backupFilePath(dataDir_)),
                    controls::MessageIcon::Critical);
}

// The marker's path is derived from the data file's path, not from the directory, so keyMarkerPath
// must be given the result of dataFilePath.
void MainWindow::tellKeyMarkerDamaged() {
    controls::msgOk(this,
                    QStringLiteral("データファイルの鍵ファイル「%1」が壊れています。\nプログラムを終了します。")
                        .arg(session::keyMarkerPath(dataFilePath(dataDir_))),
                    controls::MessageIcon::Critical);
}

// A warning rather than a critical error: unlike the damaged marker, this text does not announce
// that the program ends.
void MainWindow::tellPasswordSettingInterrupted() {
    controls::msgOk(this,
                    QStringLiteral("スタートアップパスワードは設定されていません。前回の設定が途中で中断されました。"),
                    controls::MessageIcon::Warning);
}

// A password row that no typed password can open: the program ends before it writes anything.
void MainWindow::tellPasswordRowDamaged() {
    QString text = QStringLiteral(
                       "データファイル「%1」のパスワードの設定が壊れているため、パスワードを確かめられません。\n"
                       "データファイルには手を付けずにプログラムを終了します。")
                       .arg(dataFilePath(dataDir_));
    // The way back is offered only when a backup exists at this moment. It asks the user to move
    // the data file away because agreesToRestore puts its question for a missing data file. The
    // added sentence has its path filled in before it is appended, so the text already built is
    // not scanned for markers again.
    if (QFile::exists(backupFilePath(dataDir_)))
        text +=
            QStringLiteral("\nバックアップ「%1」から戻すには、データファイルを別の場所へ移してから起動してください。")
                .arg(backupFilePath(dataDir_));
    controls::msgOk(this, text, controls::MessageIcon::Critical);
}

void MainWindow::tellSettingsFileError(const store::SettingsFileError& e) {
    controls::msgOk(this, session::settingsFileMessage(e), controls::MessageIcon::Critical);
}

void MainWindow::tellNotOpened(const store::Error& e) {
    controls::msgOk(this,
                    QStringLiteral("データファイル「%1」を開けませんでした。\n%2。プログラムを終了します。")
                        .arg(dataFilePath(dataDir_), session::failureCause(dataDir_, e)),
                    controls::MessageIcon::Critical);
}

// Takes any std::exception, not just store::Error, so a start-up step that fails outside the store
// can be reported too.
void MainWindow::tellStartUpFailed(const std::exception& e) {
    controls::msgOk(
        this, QStringLiteral("起動の途中で失敗しました（%1）。\nプログラムを終了します。").arg(store::errorText(e)),
        controls::MessageIcon::Critical);
}

// The text promises that the data file and the previous backup are intact, so call this only for a
// failure that leaves both as they were.
void MainWindow::tellSettingsNotSaved(const store::Error& e) {
    controls::msgOk(this,
                    QStringLiteral("終了時に設定を保存できませんでした（%1）。\n"
                                   "データファイルと前回のバックアップはそのまま残っています。")
                        .arg(store::errorText(e)),
                    controls::MessageIcon::Critical);
}

// Nothing is checked here: the promise that the previous backup remains rests on the writer not
// destroying it before the new one is complete.
void MainWindow::tellBackupNotWritten() {
    controls::msgOk(this,
                    QStringLiteral("バックアップファイル「%1」を書き込めませんでした。\n"
                                   "前回のバックアップはそのまま残っています。")
                        .arg(backupFilePath(dataDir_)),
                    controls::MessageIcon::Critical);
}

}  // namespace app
