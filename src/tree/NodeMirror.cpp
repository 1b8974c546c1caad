#include "tree/NodeMirror.h"

#include "book/Folders.h"
#include "book/NodeMirror.h"
#include "store/Transaction.h"

namespace tree {

void rewriteNodeMirror(store::Database& db, const std::vector<FolderNode>& nodes) {
    store::Transaction tx(db);
    book::clearNodeMirror(db);
    for (const FolderNode& node : nodes) book::addMirrorRow(db, node.key, node.text);
    tx.commit();
}

std::vector<FolderNode> mirrorFolderList(store::Database& db) {
    std::vector<FolderNode> nodes = folderNodes(book::folderListPaths(db));
    rewriteNodeMirror(db, nodes);
    return nodes;
}

}  // namespace tree
