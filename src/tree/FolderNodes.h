#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tree {

/// How many levels below the root a build follows a path; deeper components are left out, as after
/// an empty one. A node's key holds the keys of all its ancestors, so a chain costs memory that grows
/// with the square of its depth: one imported cell of 100,000 levels took more than 8 GB.
inline constexpr qsizetype kDeepestLevel = 200;

/// One node of a folder tree. The root's parent key is empty.
struct FolderNode {
    QString key;
    QString text;
    QString parentKey;
    bool operator==(const FolderNode&) const = default;
};

/// The nodes of the folder tree for the folder list rows' paths, taken in row order: the root
/// first, then every folder in the order it is added, each after its parent. A path adds the
/// components that no node has yet, as a chain below the deepest one that matches exactly (no
/// case or width folding); an empty component or the deepest level ends it. A new node's key is
/// its parent's key, "r" and the number of nodes made before it, root included.
std::vector<FolderNode> folderNodes(const QStringList& paths);

}  // namespace tree
