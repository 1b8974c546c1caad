#include "tree/NodeMirror.h"

#include "book/Folders.h"
#include "book/NodeMirror.h"
#include "store/Transaction.h"

namespace tree {

// A mirror that holds the nodes already is left as it is: every start builds the folder tree, and
// clearing and filling the mirror again would cost a transaction with its syncs to the disk for
// rows that come out the same.
void rewriteNodeMirror(store::Database& db, const std::vector<FolderNode>& nodes) {
    std::vector<book::MirrorText> rows;
    rows.reserve(nodes.size());
    for (const FolderNode& node : nodes) rows.push_back({node.key, node.text});
    if (book::nodeMirrorHolds(db, rows)) return;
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
