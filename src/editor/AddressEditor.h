#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "controls/ChildWindow.h"
#include "record/AddressRecord.h"
#include "record/Registration.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class Grid;
class Tree;
}  // namespace controls
namespace mainwin {
class AddressListPanel;
}
namespace store {
class Database;
}

namespace editor {

class DetailPanel;
class FolderEditPanel;

/// Add makes a new address ("新規"); Edit changes the one in the main list's current row.
enum class EditorMode { Add, Edit };

/// The controls of AddressEditor, built from its table in this order.
struct AddressEditorControls {
    QLabel* folderCaption = nullptr;
    controls::Tree* folderTree = nullptr;
    QLabel* nameCaption = nullptr;
    QLineEdit* nameBox = nullptr;
    QLabel* addressCaption = nullptr;
    QLineEdit* addressBox = nullptr;
    QLabel* readingCaption = nullptr;
    QLineEdit* readingBox = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* pasteButton = nullptr;
    QPushButton* fileInFolderButton = nullptr;
    QPushButton* removeFromFolderButton = nullptr;
    controls::Grid* folderSlotList = nullptr;
    QPushButton* addFolderButton = nullptr;
    QPushButton* renameFolderButton = nullptr;
    QPushButton* deleteFolderButton = nullptr;
    QPushButton* detailButton = nullptr;
    // The detail boxes with their captions; DetailPanel reads and fills the boxes.
    QLabel* familyNameCaption = nullptr;
    QLineEdit* familyNameBox = nullptr;
    QLabel* givenNameCaption = nullptr;
    QLineEdit* givenNameBox = nullptr;
    QLabel* mobileCaption = nullptr;
    QLineEdit* mobileBox = nullptr;
    QLabel* noteCaption = nullptr;
    QLineEdit* noteBox = nullptr;
    QLabel* postalCodeCaption = nullptr;
    QLineEdit* postalCodeBox = nullptr;
    QLabel* phoneCaption = nullptr;
    QLineEdit* phoneBox = nullptr;
    QLabel* faxCaption = nullptr;
    QLineEdit* faxBox = nullptr;
    QLabel* firstAddressLineCaption = nullptr;
    QLineEdit* firstAddressLineBox = nullptr;
    QLabel* secondAddressLineCaption = nullptr;
    QLineEdit* secondAddressLineBox = nullptr;
};

/// "アドレス追加／編集": adds, edits, files into folders and deletes one address. It is handed the
/// main window's address list (current row, refill) and folder tree, and refills them.
class AddressEditor : public controls::ChildWindow, public AddressEditorControls {
    Q_OBJECT
  public:
    using Mode = EditorMode;

    /// opener is the main window, disabled while the editor is open.
    AddressEditor(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list, controls::Tree& mainTree,
                  Mode mode);

    /// Prepares the slots, loads the address in Edit mode, builds the editor's folder tree and
    /// starts a new rename log. Call before open().
    void load();

    /// Fills the boxes and the slots from the address in the main list's current row, and keeps its ID.
    void showListedAddress();

    Mode mode() const { return mode_; }
    /// The ID of the address loaded in Edit mode; none in Add mode or when its row was gone.
    std::optional<std::int64_t> addressId() const { return addressId_; }
    /// The ID the last "登録" saved; none before one, or after one that stopped.
    std::optional<std::int64_t> lastSavedId() const { return lastSavedId_; }
    /// The folder path clicked in the tree, which "＞" files the address in; empty for none.
    const QString& pendingFolder() const { return pendingFolder_; }
    DetailPanel& detail() const { return *detail_; }

    /// The next number for a key made in this window's tree.
    int nextNodeNumber = 0;

  protected:
    void unload() override;
    /// A close with typed text or folder edits not yet registered asks 「変更を保存しますか。」 first:
    /// はい registers (and stays when its checks stop it), いいえ drops them, キャンセル stays.
    void closeEvent(QCloseEvent* event) override;
    /// Typing goes into the name at once, for a new address and for an edit alike.
    void showEvent(QShowEvent* event) override;

  private:
    void drawDetailFrame();
    /// The names and descriptions a screen reader reads (AddressEditorAccessible.cpp).
    void nameControls();
    void prepareSlots();
    void pickFolder(const QString& key);
    void addToSlots();
    void removeCurrentSlot();
    void save();
    /// The register with its checks; true once it is in the data file (the windows may have failed
    /// to follow it, which closes the editor at once).
    bool registerEntered();
    /// What the boxes and the slots hold, to be compared with what they held when loaded.
    QStringList enteredTexts() const;
    bool hasUnsavedWork() const;
    void deleteAddress();
    void pasteFromClipboard();

    bool checkAddressGiven();
    bool confirmDroppedFolders();
    bool checkSlotsHaveNoSlash();
    /// Writes the register; nullopt after telling the user that nothing was saved.
    std::optional<record::Registered> writeRegistration();
    void showRegistered(const record::Registered& done);
    void closeAfterSavedChange(const char* change, const QString& saved, const std::exception& e);
    record::FolderSlots slots() const;
    void setSlots(const record::FolderSlots& s);

    store::Database& db_;
    mainwin::AddressListPanel& list_;
    controls::Tree& mainTree_;  // rebuilt when folder edits made here are applied
    const Mode mode_;
    std::optional<std::int64_t> addressId_;
    std::optional<std::int64_t> lastSavedId_;
    QString pendingFolder_;
    // The folder add, rename, delete and drag of folderTree.
    FolderEditPanel* folders_ = nullptr;
    int droppedFolders_ = 0;  // folders of the loaded set beyond the tenth slot
    // The detail section and its link window.
    DetailPanel* detail_ = nullptr;
    QStringList loadedTexts_;
    bool leaving_ = false;  // the editor closes after its work is saved, or the user let it go
};

}  // namespace editor
