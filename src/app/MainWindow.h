#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/MainWindowControls.h"
#include "app/PasswordPrompt.h"
#include "session/Dialogs.h"
#include "session/Session.h"

class QPushButton;

namespace addrindex {
class AddressIndex;
}
namespace syncwin {
class AutoSync;
}
namespace controls {
struct Position;
}
namespace editor {
enum class EditorMode;
}
namespace importexport {
class ImportExportWindow;
}  // namespace importexport
namespace mainwin {
class AddressListPanel;
class SelectionPanel;
class TrashActions;
}  // namespace mainwin
namespace merge {
class MergeLauncher;
}
namespace store {
class Database;
class Error;
}  // namespace store

namespace app {

/// The main window: folder tree, address list, selection and the buttons that open the others. It
/// shows the session (the start-up, the shut-down) and answers the session's questions.
class MainWindow : public QWidget, public MainWindowControls, private session::Dialogs {
    Q_OBJECT
  public:
    /// dataDir holds data.mdb, bkup.mdb and pellund.ini.
    explicit MainWindow(const QString& dataDir);
    ~MainWindow() override;

    enum class LoadResult { Show, Quit, Hidden };
    /// The start-up: opens the data file, restores the settings, builds the tree and fills the lists.
    /// Quit means the data file could not be opened, another program holds its directory or a
    /// start-up step failed; the user has been told why and the file is untouched. A file that can
    /// be read but not written is opened read-only when the user agrees.
    /// Hidden means a start-up password is set: the password window is open, and the right password
    /// opens the file (for a file of an earlier version: lets the start-up go on) and shows this window.
    LoadResult load();

    /// The program is told to stop (SIGTERM, SIGHUP, SIGINT): the normal shut-down runs, even while
    /// another window is open, and the program ends. Behind the start-up password nothing is saved,
    /// as when the password window is cancelled.
    void endSession();
    /// The desktop session ends (commitDataRequest, aboutToQuit): the shut-down runs unless it has
    /// already, or the start-up password has not been given.
    void saveForSessionEnd();
    /// Opens the import and export window on path, as "Ｉ／Ｅ" and its import button would.
    void importFile(const QString& path);

    session::Session& session() { return session_; }
    store::Database& db() { return session_.db(); }
    mainwin::AddressListPanel& list() { return *list_; }
    mainwin::SelectionPanel& selection() { return *selection_; }
    mainwin::TrashActions& trash() { return *trash_; }
    merge::MergeLauncher& merge() { return *merge_; }
    const QString& dataDir() const { return dataDir_; }
    bool readOnly() const { return session_.readOnly(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The session's questions and news, with this window's message boxes (MainWindowDialogs.cpp).
    bool agreesToRestore() override;
    bool agreesToReadOnly(const store::Error& why) override;
    void askForPassword(QPointF where) override;
    void tellAlreadyRunning() override;
    void tellRestoreFailed() override;
    void tellKeyMarkerDamaged() override;
    void tellPasswordSettingInterrupted() override;
    void tellPasswordRowDamaged() override;
    void tellSettingsFileError(const store::SettingsFileError& e) override;
    void tellNotOpened(const store::Error& e) override;
    void tellStartUpFailed(const std::exception& e) override;
    void tellSettingsNotSaved(const store::Error& e) override;
    void tellBackupNotWritten() override;
    session::WindowSettings windowSettings() override;

    PasswordPrompt::Unlock unlock(const QString& typed);
    bool startWithOpenFile();
    void startUp();
    void becomeReadOnly();
    void allowResizing();
    /// Places the controls by the layout, grown by what the window has beyond its design size.
    void placeControls();
    void restorePosition();
    /// Moves the window onto the nearest screen, whole, from where it stands (twips).
    static void keepOnScreen(QWidget* window, QPointF at);
    static QRect framedGeometry(QWidget* window);
    void restoreDelimiterAndFlag();
    /// The names and descriptions a screen reader reads (MainWindowAccessible.cpp).
    void nameControls();
    /// Opens the address editor for a new address or for the one in the list's current row.
    void openEditor(editor::EditorMode mode);
    /// The editor on the list's current row: a double-click or Enter on the row.
    void editCurrentRow();
    /// Enter on the list, Ctrl+F and the keys of the move and copy buttons (MainWindowKeys.cpp).
    void bindKeys();
    /// The shut-down begins: the start-up sync stops, and the window takes no more input.
    void beginShutDown();
    /// The shut-down has ended: the window closes.
    void shutDownEnded();
    void openImportExport();
    importexport::ImportExportWindow* showImportExport();
    void openSettings();
    /// The folder tree built again from the folder list.
    void rebuildFolderTree();
    /// The folder tree and the list after a sync or an import.
    void showChangedAddresses();
    void startAutoSync();

    QString dataDir_;
    session::Session session_;
    std::unique_ptr<addrindex::AddressIndex> index_;  // after session_, whose file it reads, so it goes first
    mainwin::AddressListPanel* list_ = nullptr;
    mainwin::SelectionPanel* selection_ = nullptr;
    mainwin::TrashActions* trash_ = nullptr;  // Delete, the trash's menu, Ctrl+Z and Ctrl+Shift+Z
    merge::MergeLauncher* merge_ = nullptr;   // 統合 in the duplicate view
    bool shownOnce_ = false;                  // the frame is known once the window shows; it is placed again then
    QPointF placedAt_;                        // where the start-up placed the frame (twips), which the first show keeps
    bool inCloseEvent_ = false;               // a shut-down ended inside closeEvent: that event closes the window
    QPointer<QWidget> passwordWindow_;
    QPointer<syncwin::AutoSync> autoSync_;
};

}  // namespace app
