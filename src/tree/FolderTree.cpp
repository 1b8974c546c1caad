/*
 * Fills a tree model from the folder list and reads children and paths back out of it. The build
 * functions first bring the node mirror up to date, then hand the same nodes to the fill
 * functions, so mirror and tree share their keys.
 */
#include "tree/FolderTree.h"

#include "models/TreeModel.h"
#include "tree/NodeMirror.h"

namespace tree {

void buildFolderTree(store::Database& db, models::TreeModel& tree) {
    fillFolderTree(tree, mirrorFolderList(db));
}

void buildMainFolderTree(store::Database& db, models::TreeModel& tree) {
    fillMainFolderTree(tree, mirrorFolderList(db));
}

void fillMainFolderTree(models::TreeModel& tree, const std::vector<FolderNode>& nodes) {
    tree.clearNodes();
    fillFolderTree(tree, nodes);
    // These three nodes exist in the tree only; the mirror rows come from the folder list.
    tree.addNode(QString(), kUngroupedKey, kUngroupedText);
    tree.addNode(QString(), kDuplicatesKey, kDuplicatesText);
    tree.addNode(QString(), kTrashKey, kTrashText);
}

void fillFolderTree(models::TreeModel& tree, const std::vector<FolderNode>& nodes) {
    for (const FolderNode& node : nodes) tree.addNode(node.parentKey, node.key, node.text);
    // The root opens with its top-level folders in view; with no folder it stays collapsed.
    if (tree.children(kRootKey) > 0) tree.ensureVisible(tree.childKey(kRootKey));
}

std::vector<ChildNode> childNodes(const models::TreeModel& tree, const QString& key) {
    std::vector<ChildNode> children;
    for (QString child = tree.childKey(key); !child.isEmpty(); child = tree.nextKey(child))
        children.push_back({tree.text(child), child});
    return children;
}

QString nodePath(const models::TreeModel& tree, const QString& key) {
    QString path = tree.text(key);
    // Stopping below the root keeps its text out of the path: C in B in A gives A\B\C.
    for (QString p = tree.parentKey(key); !p.isEmpty() && p != kRootKey; p = tree.parentKey(p))
        path = tree.text(p) + u'\\' + path;
    return path;
}

}  // namespace tree
