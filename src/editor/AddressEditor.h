#pragma once

#include <array>
#include <cstdint>

#include "controls/ChildWindow.h"
#include "editor/AddressRecord.h"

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

/// "アドレス追加／編集": adds, edits, files into folders and deletes one address. It is handed the
/// main window's address list (mode label, current row, refill) and folder tree, and refills them.
class AddressEditor : public controls::ChildWindow {
    Q_OBJECT
  public:
    /// opener is the main window, disabled while the editor is open.
    AddressEditor(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list, controls::Tree& mainTree);

    /// Prepares the slots, loads the address in Update mode, builds the editor's folder tree and
    /// starts a new rename log. Call before open().
    void load();

    /// Fills the boxes, the slots and Label3 from the address in the main list's current row.
    void showListedAddress();
    /// Saves the address in Update mode; returns its ID as text, or "NG" after telling the user why.
    QString saveEditedAddress();
    /// Creates and saves a new address; returns its ID as text, or "NG".
    QString saveNewAddress();

    std::array<QLineEdit*, 3> Text1{};
    std::array<QLineEdit*, 9> Text2{};
    std::array<QLabel*, 3> Label5{};
    QLabel* Label2 = nullptr;  // the pending folder
    QLabel* Label3 = nullptr;  // the edited address's ID
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    controls::Grid* MSFlexGrid1 = nullptr;
    controls::Tree* TreeView1 = nullptr;

    /// The next number for a key made in this window's tree.
    int nextNodeNumber = 0;

  protected:
    void unload() override;

  private:
    void findControls();
    void drawDetailFrame();
    void prepareSlots();
    void treeView1NodeClick(const QString& key);
    void command4Click();
    void command5Click();
    void command1Click();
    void command2Click();
    void command3Click();

    bool checkAddressGiven();
    bool confirmDroppedFolders();
    /// The folder set of the slots with the folder list rows it needs, or nullopt after the "/" message.
    std::optional<QString> slotFolderSet();
    AddressFields boxFields(const QString& folderSet);
    FolderSlots slots() const;
    void setSlots(const FolderSlots& s);

    store::Database& db_;
    mainwin::AddressListPanel& list_;
    controls::Tree& mainTree_;  // rebuilt when folder edits made here are applied
    // The folder add, rename, delete and drag of TreeView1, and saveFolderEdits.
    FolderEditPanel* folders_ = nullptr;
    int droppedFolders_ = 0;  // folders of the loaded set beyond the tenth slot
    // The detail section and its link window.
    DetailPanel* detail_ = nullptr;
};

}  // namespace editor
