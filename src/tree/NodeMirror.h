#pragma once

#include <QStringList>
#include <vector>

#include "tree/FolderNodes.h"

namespace store {
class Database;
}

namespace tree {

// A folder tree is built from the folder list (book/Folders.h) and leaves its nodes in the node
// mirror (book/NodeMirror.h: key and text of every node), where the folder edits
// keep them in step with the editor's tree.

/// Replaces the node mirror with the nodes, in their order, in one transaction; a mirror that holds
/// them already is not written.
void rewriteNodeMirror(store::Database& db, const std::vector<FolderNode>& nodes);

/// The nodes of the folder list, after they have replaced the node mirror: what a tree is filled
/// with once the writes are through.
std::vector<FolderNode> mirrorFolderList(store::Database& db);

}  // namespace tree
