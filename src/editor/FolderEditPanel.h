#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

#include "editor/FolderNameDialog.h"
#include "tree/FolderEdits.h"
#include "tree/FolderRewrite.h"

class QPushButton;

namespace controls {
class ChildWindow;
class Tree;
}  // namespace controls
namespace store {
class Database;
}

namespace editor {

/// The editor's controls that FolderEditPanel handles.
struct FolderEditControls {
    controls::Tree* folderTree = nullptr;
    QPushButton* addFolderButton = nullptr;
    QPushButton* renameFolderButton = nullptr;
    QPushButton* deleteFolderButton = nullptr;
};

/// The folder editing of the address editor: "追加", "名称変更", the lower "削除", and dragging a
/// folder onto another one in its folder tree. Every edit writes the node mirror and one rename log
/// row in one transaction, and changes the editor's tree once they are written; the editor's
/// register carries the logged edits into every address. The root "r0" is no folder: it cannot be renamed, deleted
/// or dragged, and a folder cannot be dropped into its own subtree.
class FolderEditPanel : public QObject {
    Q_OBJECT
  public:
    /// addressEditor is the editor, which holds the tree and the buttons of ui; its opener is
    /// the main window, at whose position FolderNameDialog opens. nextNodeNumber is the editor's
    /// counter for new keys.
    FolderEditPanel(controls::ChildWindow* addressEditor, store::Database& db, const FolderEditControls& ui,
                    int& nextNodeNumber);

    // The tree's mouse and drag events.
    /// A left press remembers the folder under it as the one a drag would move.
    void pickDragSource(int button, int shift, int x, int y);
    /// A move with the left button held past the drag distance starts the drag, unless it is the
    /// first move after a double click.
    void startDragging(int button, int shift, int x, int y);
    void noteDoubleClick();
    void highlightDropTarget(int x, int y, int state);
    void dropOnTarget(int x, int y);

    /// The folders without subfolders, depth first in display order: the folder list a register
    /// writes when this visit edited folders.
    QStringList leafPaths() const;
    /// The folder path of a folder node of the editor's tree.
    QString folderPathOf(const QString& key) const;

    const QString& dragKey() const { return dragKey_; }
    bool dblClicked() const { return dblClicked_; }

    // The edits themselves, once the handlers have checked and asked: each changes the tree and
    // writes its mirror rows and its log row.
    /// A new top-level folder with the key "r" + nextNodeNumber.
    void addFolder(const QString& name);
    void renameFolder(const QString& key, const QString& name);
    /// The folder with its subfolders, without asking.
    void deleteFolder(const QString& key);
    /// Moves the folder source with its subtree to the end of target's children; target must not
    /// lie inside source's subtree.
    void moveFolder(const QString& source, const QString& target);
    /// Joins the folder source with twin, a child of target with the same name: source's
    /// subfolders go below twin (joining twin's subfolders of the same name in turn), and source
    /// goes away. The log row (source's path, twin's path) carries the addresses over at the save.
    void mergeFolder(const QString& source, const QString& twin, const QString& target);

  private:
    // The buttons: each asks first, then makes its edit.
    void newFolder();
    void renameSelected();
    void deleteSelected();
    /// name is what the name box starts with, selected.
    void openNameDialog(FolderNameDialog::Mode mode, const QString& prompt, const QString& name = QString());
    void nameEntered(FolderNameDialog::Mode mode, const QString& name);
    bool isFolder(const QString& key) const;
    bool isBelow(const QString& key, const QString& ancestor) const;
    QStringList subtreeKeys(const QString& key) const;
    /// The first child of parent with that text, other than except; empty when there is none.
    QString childNamed(const QString& parent, const QString& text, const QString& except = QString()) const;
    /// Copies source's subtree to the end of parent's children, adds the copies to copies, and
    /// returns the key of source's copy.
    QString copySubtree(const QString& source, const QString& parent, std::vector<tree::MirrorRow>& copies);
    void mergeChildren(const QString& source, const QString& twin, std::vector<tree::MirrorRow>& copies);
    /// Writes a move's mirror and log rows; when that fails, takes the copies out of the tree and
    /// gives the node numbers back before the failure goes on.
    void recordCopies(const std::vector<tree::MirrorRow>& copies, const QString& source, const QString& newPath,
                      int numberBefore);

    controls::ChildWindow* editor_;
    store::Database& db_;
    controls::Tree& tree_;
    int& nextNodeNumber_;
    QString dragKey_;
    bool dblClicked_ = false;
    QPoint pressPos_;
    QString renameKey_;  // the folder FolderNameDialog renames, fixed when it opens
};

}  // namespace editor
