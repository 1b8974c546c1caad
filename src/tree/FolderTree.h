#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace controls {
class Tree;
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

/// How many levels below the root a build follows a path; deeper components are left out, as after
/// an empty one. A node's key holds the keys of all its ancestors, so a chain costs memory that grows
/// with the square of its depth: one imported cell of 100,000 levels took more than 8 GB.
inline constexpr qsizetype kDeepestLevel = 200;

/// Builds a window's folder tree from the folder list rows, starting from an empty tree, and
/// rebuilds the node mirror to match it, in one transaction.
void buildFolderTree(store::Database& db, controls::Tree& tree);

/// The children of the node with this key, in display order.
std::vector<ChildNode> childNodes(const controls::Tree& tree, const QString& key);

/// The folder path of a folder node: the texts from the first level below the root "r0" down to
/// the node, joined by "\". The node must not be the root.
QString nodePath(const controls::Tree& tree, const QString& key);

}  // namespace tree
