#include "editor/FolderEditPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "controls/ChildWindow.h"
#include "controls/Guard.h"
#include "controls/MessageBox.h"
#include "controls/Tree.h"
#include "editor/FolderNameDialog.h"
#include "tree/FolderEdits.h"
#include "tree/FolderRewrite.h"
#include "tree/FolderTree.h"

namespace editor {
namespace {

using tree::kRootKey;

}  // namespace

FolderEditPanel::FolderEditPanel(controls::ChildWindow* addressEditor, store::Database& db,
                                 const FolderEditControls& ui, int& nextNodeNumber)
    : QObject(addressEditor), editor_(addressEditor), db_(db), tree_(*ui.folderTree), nextNodeNumber_(nextNodeNumber) {
    setObjectName(QStringLiteral("FolderEditPanel"));
    connect(ui.addFolderButton, &QPushButton::clicked, this, controls::guarded(this, &FolderEditPanel::newFolder));
    connect(ui.renameFolderButton, &QPushButton::clicked, this,
            controls::guarded(this, &FolderEditPanel::renameSelected));
    connect(ui.deleteFolderButton, &QPushButton::clicked, this,
            controls::guarded(this, &FolderEditPanel::deleteSelected));
    connect(&tree_, &controls::Tree::mouseDown, this, controls::guarded(this, &FolderEditPanel::pickDragSource));
    connect(&tree_, &controls::Tree::mouseMove, this, controls::guarded(this, &FolderEditPanel::startDragging));
    connect(&tree_, &controls::Tree::dblClick, this, controls::guarded(this, &FolderEditPanel::noteDoubleClick));
    connect(&tree_, &controls::Tree::dragOver, this, controls::guarded(this, &FolderEditPanel::highlightDropTarget));
    connect(&tree_, &controls::Tree::dragDrop, this, controls::guarded(this, &FolderEditPanel::dropOnTarget));
}

QString FolderEditPanel::folderPathOf(const QString& key) const {
    return tree::nodePath(tree_.nodes(), key);
}

bool FolderEditPanel::isFolder(const QString& key) const {
    return !key.isEmpty() && key != kRootKey && tree_.contains(key);
}

bool FolderEditPanel::isBelow(const QString& key, const QString& ancestor) const {
    for (QString p = tree_.parentKey(key); !p.isEmpty(); p = tree_.parentKey(p))
        if (p == ancestor) return true;
    return false;
}

// ---- add, rename, delete ----

void FolderEditPanel::newFolder() {
    openNameDialog(FolderNameDialog::Mode::Add, QStringLiteral("追加するフォルダの名称を入力してください。"));
}

void FolderEditPanel::renameSelected() {
    const QString key = tree_.selectedKey();
    if (!isFolder(key)) return;
    renameKey_ = key;
    // A one-letter correction should not mean typing the whole name again.
    openNameDialog(FolderNameDialog::Mode::Rename,
                   QStringLiteral("フォルダ「") + tree_.text(key) + QStringLiteral("」の名称を変更します。"),
                   tree_.text(key));
}

void FolderEditPanel::openNameDialog(FolderNameDialog::Mode mode, const QString& prompt, const QString& name) {
    QPointer<FolderEditPanel> self(this);
    auto* nameDialog = new FolderNameDialog(editor_, mode, [self](FolderNameDialog::Mode m, const QString& name) {
        if (self) self->nameEntered(m, name);
    });
    nameDialog->promptLabel->setText(prompt);
    nameDialog->startWith(name);
    QWidget* mainWindow = editor_->opener() ? editor_->opener() : editor_;
    nameDialog->open(controls::positionOf(mainWindow));
    // Opening disables the editor, and with it this window for a moment, which takes the focus away.
    nameDialog->nameBox->setFocus();
}

void FolderEditPanel::nameEntered(FolderNameDialog::Mode mode, const QString& name) {
    switch (mode) {
        case FolderNameDialog::Mode::Add:
            addFolder(name);
            break;
        case FolderNameDialog::Mode::Rename:
            renameFolder(renameKey_, name);
            break;
    }
}

// Each edit writes its mirror and log rows first and changes the tree only once they are written,
// so after a failure the tree still matches the mirror, from which the save takes the folder list.

void FolderEditPanel::addFolder(const QString& name) {
    // A new folder is always a top-level folder, whatever is selected.
    const QString key = u'r' + QString::number(nextNodeNumber_);
    tree::recordAddition(db_, key, name);
    ++nextNodeNumber_;
    tree_.addNode(kRootKey, key, name);
    tree_.ensureVisible(key);
}

void FolderEditPanel::renameFolder(const QString& key, const QString& name) {
    if (!isFolder(key)) return;
    const QString oldPath = folderPathOf(key);
    const QString parent = tree_.parentKey(key);
    const QString newPath = parent == kRootKey ? name : folderPathOf(parent) + u'\\' + name;
    tree::recordRename(db_, key, name, oldPath, newPath);
    tree_.setText(key, name);
}

void FolderEditPanel::deleteSelected() {
    const QString key = tree_.selectedKey();
    if (!isFolder(key)) return;
    const QString question =
        QStringLiteral("フォルダ '") + tree_.text(key) + QStringLiteral("' を削除します。よろしいですか。");
    if (controls::msgYesNo(editor_, question)) deleteFolder(key);
}

void FolderEditPanel::deleteFolder(const QString& key) {
    if (!isFolder(key)) return;
    tree::recordDeletion(db_, key, folderPathOf(key));
    tree_.remove(key);
}

// ---- drag and drop ----

void FolderEditPanel::pickDragSource(int button, int /*shift*/, int x, int y) {
    if (button != 1) return;
    pressPos_ = QPoint(x, y);
    dragKey_ = tree_.hitTest(pressPos_);
}

void FolderEditPanel::startDragging(int button, int /*shift*/, int x, int y) {
    if (button != 1) return;
    // A press that wanders a pixel or two is still a click on its folder.
    if ((QPoint(x, y) - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    if (dblClicked_) {
        dblClicked_ = false;
        return;
    }
    tree_.drag();
    // A drop outside the tree leaves no highlight behind.
    tree_.setDropHighlight(QString());
}

void FolderEditPanel::noteDoubleClick() {
    dblClicked_ = true;
}

void FolderEditPanel::highlightDropTarget(int x, int y, int /*state*/) {
    const QString key = tree_.hitTest(QPoint(x, y));
    // A folder cannot go into its own subtree, so nothing there is offered as a target.
    tree_.setDropHighlight(isBelow(key, dragKey_) ? QString() : key);
}

void FolderEditPanel::dropOnTarget(int /*x*/, int /*y*/) {
    const QString target = tree_.dropHighlight();
    tree_.setDropHighlight(QString());
    if (target.isEmpty() || dragKey_.isEmpty() || target == dragKey_) return;
    if (!isFolder(dragKey_) || !tree_.contains(target) || isBelow(target, dragKey_)) return;
    // Beside a folder of the same name the two would become one at the save anyway; the user
    // decides now, and sees the result in this tree.
    const QString twin = childNamed(target, tree_.text(dragKey_), dragKey_);
    if (twin.isEmpty()) {
        moveFolder(dragKey_, target);
        return;
    }
    const QString question =
        QStringLiteral("フォルダ「") + tree_.text(target) + QStringLiteral("」には「") + tree_.text(dragKey_) +
        QStringLiteral("」という名前のフォルダがすでにあります。まとめて１つのフォルダにしますか。");
    if (controls::msgYesNo(editor_, question)) mergeFolder(dragKey_, twin, target);
}

QString FolderEditPanel::childNamed(const QString& parent, const QString& text, const QString& except) const {
    for (QString c = tree_.childKey(parent); !c.isEmpty(); c = tree_.nextKey(c))
        if (c != except && tree_.text(c) == text) return c;
    return {};
}

// The subtree in display order, each node after its parent, so the copy keeps the order of the
// subfolders.
QStringList FolderEditPanel::subtreeKeys(const QString& key) const {
    QStringList keys{key};
    for (QString c = tree_.childKey(key); !c.isEmpty(); c = tree_.nextKey(c)) keys += subtreeKeys(c);
    return keys;
}

QString FolderEditPanel::copySubtree(const QString& source, const QString& parent,
                                     std::vector<tree::MirrorRow>& copies) {
    const std::vector<tree::KeyMove> plan = tree::planMove(
        subtreeKeys(source), parent, [this](const QString& k) { return tree_.contains(k); }, nextNodeNumber_);
    for (const tree::KeyMove& m : plan) {
        const QString text = tree_.text(m.oldKey);
        tree_.addNode(m.newParentKey, m.newKey, text);
        copies.push_back({m.newKey, text});
    }
    return plan.front().newKey;
}

// A move or a merge builds its copies in the tree, where later steps look for them, and takes them
// away again when the write fails, so the tree is as it was.
void FolderEditPanel::recordCopies(const std::vector<tree::MirrorRow>& copies, const QString& source,
                                   const QString& newPath, int numberBefore) {
    try {
        tree::recordMove(db_, copies, source, folderPathOf(source), newPath);
    } catch (...) {
        for (auto c = copies.rbegin(); c != copies.rend(); ++c)
            if (tree_.contains(c->key)) tree_.remove(c->key);
        nextNodeNumber_ = numberBefore;
        throw;
    }
    tree_.remove(source);
}

void FolderEditPanel::moveFolder(const QString& source, const QString& target) {
    const int numberBefore = nextNodeNumber_;
    std::vector<tree::MirrorRow> copies;
    const QString newPath = folderPathOf(copySubtree(source, target, copies));
    recordCopies(copies, source, newPath, numberBefore);
    tree_.ensureVisible(tree_.childKey(target));
    tree_.setSelectedKey(target);
}

// Each subfolder of source joins the subfolder of twin with its name, or is copied below twin
// when twin has none.
void FolderEditPanel::mergeChildren(const QString& source, const QString& twin, std::vector<tree::MirrorRow>& copies) {
    for (QString c = tree_.childKey(source); !c.isEmpty(); c = tree_.nextKey(c)) {
        const QString same = childNamed(twin, tree_.text(c));
        if (same.isEmpty())
            copySubtree(c, twin, copies);
        else
            mergeChildren(c, same, copies);
    }
}

void FolderEditPanel::mergeFolder(const QString& source, const QString& twin, const QString& target) {
    const int numberBefore = nextNodeNumber_;
    std::vector<tree::MirrorRow> copies;
    mergeChildren(source, twin, copies);
    // One log row carries source's whole subtree onto twin's path, where every subfolder now is.
    recordCopies(copies, source, folderPathOf(twin), numberBefore);
    tree_.ensureVisible(twin);
    if (tree_.children(twin) > 0) tree_.ensureVisible(tree_.childKey(twin));
    tree_.setSelectedKey(target);
}

// ---- save ----

// The folders without subfolders, depth first in display order. The root is the node with the
// key "r0", whatever a folder is called.
QStringList FolderEditPanel::leafPaths() const {
    QStringList paths;
    QString node = tree_.childKey(kRootKey);
    while (!node.isEmpty()) {
        while (tree_.children(node) > 0) node = tree_.childKey(node);
        paths.append(folderPathOf(node));
        while (tree_.lastSiblingKey(node) == node) {
            node = tree_.parentKey(node);
            if (node == kRootKey || node.isEmpty()) return paths;
        }
        node = tree_.nextKey(node);
    }
    return paths;
}

}  // namespace editor
