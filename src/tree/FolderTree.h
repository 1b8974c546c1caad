#pragma once

#include <QString>
#include <vector>

#include "tree/FolderNodes.h"
#include "tree/TreeKeys.h"

namespace models {
class TreeModel;
}
namespace store {
class Database;
}

namespace tree {

/// One child of a node: its text and key.
struct ChildNode {
    QString text;
    QString key;
};

/// Builds a window's folder tree from the folder list rows, starting from an empty tree, and
/// rebuilds the node mirror to match it, in one transaction; the tree is filled once the mirror
/// is written.
void buildFolderTree(store::Database& db, models::TreeModel& tree);

/// Builds the main window's tree: the folder tree, then the nodes "未グループリスト",
/// "重複チェック" and "ゴミ箱" at the top level after the root. Starts from an empty tree.
void buildMainFolderTree(store::Database& db, models::TreeModel& tree);

/// Empties the main window's tree and fills it with the nodes, then the nodes "未グループリスト",
/// "重複チェック" and "ゴミ箱" after the root.
void fillMainFolderTree(models::TreeModel& tree, const std::vector<FolderNode>& nodes);

/// Adds the nodes to an empty tree in their order and opens the root onto its top-level folders;
/// with no folder the root stays collapsed.
void fillFolderTree(models::TreeModel& tree, const std::vector<FolderNode>& nodes);

/// The children of the node with this key, in display order.
std::vector<ChildNode> childNodes(const models::TreeModel& tree, const QString& key);

/// The folder path of a folder node: the texts from the first level below the root "r0" down to
/// the node, joined by "\". The node must not be the root.
QString nodePath(const models::TreeModel& tree, const QString& key);

}  // namespace tree
