#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/MainWindowControls.h"
#include "app/PasswordPrompt.h"

class QLockFile;

namespace addrindex {
class AddressIndex;
}
namespace carddav {
class AutoSync;
}
namespace controls {
struct Position;
}
namespace editor {
enum class EditorMode;
}
namespace mainwin {
class AddressListPanel;
class SelectionPanel;
}  // namespace mainwin
namespace store {
class Database;
class Error;
}  // namespace store

namespace app {

/// The main window: folder tree, address list, selection and the buttons that open the others.
class MainWindow : public QWidget, public MainWindowControls {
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

    store::Database& db() { return *db_; }
    mainwin::AddressListPanel& list() { return *list_; }
    mainwin::SelectionPanel& selection() { return *selection_; }
    const QString& dataDir() const { return dataDir_; }
    bool readOnly() const { return readOnly_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    bool lockDataDir();
    bool restoreIfMissing();
    bool openDataFile();
    bool openOrOfferReadOnly(const std::function<void(bool readOnly)>& open);
    bool refuseDataFile(const store::Error& e, const char* how);
    /// Asks whether to open the file read-only; openReadOnly then opens it into db_.
    bool offerReadOnly(const store::Error& why, const std::function<void()>& openReadOnly);
    LoadResult quitLoad();
    void askForPassword(controls::Position where, PasswordPrompt::UnlockFn unlock);
    PasswordPrompt::Unlock unlockFile(const QString& typed);
    PasswordPrompt::Unlock unlockOlderFile(const QString& typed);
    bool startWithOpenFile();
    void startUpFailed(const std::exception& e);
    bool passwordRowDamaged();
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
    /// Opens the address editor for a new address or for the one in the list's current row.
    void openEditor(editor::EditorMode mode);
    /// The editor on the list's current row: a double-click or Enter on the row.
    void editCurrentRow();
    /// Enter on the list, Ctrl+F and the keys of the move and copy buttons (MainWindowKeys.cpp).
    void bindKeys();
    void unload();
    void openImportExport();
    void openSettings();
    /// The folder tree and the list after a sync.
    void showSyncedAddresses();
    void startAutoSync();

    QString dataDir_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<store::Database> db_;
    std::unique_ptr<addrindex::AddressIndex> index_;  // after db_, so it goes first
    mainwin::AddressListPanel* list_ = nullptr;
    mainwin::SelectionPanel* selection_ = nullptr;
    bool unloaded_ = false;
    bool shownOnce_ = false;  // the frame is known once the window shows; it is placed again then
    bool readOnly_ = false;   // the file could not be written: nothing is saved, writing buttons are off
    QPointer<QWidget> passwordWindow_;
    QPointer<carddav::AutoSync> autoSync_;
};

}  // namespace app
