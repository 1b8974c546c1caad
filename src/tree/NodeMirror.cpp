/*
 * Reads the folder list and stores the nodes made from it as the node mirror, handing the same
 * nodes back so that tree and mirror agree.
 */
#include "tree/NodeMirror.h"

#include "store/Database.h"
#include "store/Transaction.h"

namespace tree {
namespace {

const QString kClearMirror = QStringLiteral("DELETE FROM 予備１ ;");
const QString kMirrorNode = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)");
const QString kFolderRows = QStringLiteral("SELECT キー,ID FROM コード WHERE 区分 = 'メール' ORDER BY ID ;");

}  // namespace

QStringList folderListPaths(store::Database& db) {
    QStringList paths;
    for (const store::Row& row : db.query(kFolderRows)) paths.append(row[0].toText());
    return paths;
}

void rewriteNodeMirror(store::Database& db, const std::vector<FolderNode>& nodes) {
    // Clearing and refilling belong together: without the transaction, a failure between them
    // could leave a partial mirror.
    store::Transaction tx(db);
    db.execute(kClearMirror);
    for (const FolderNode& node : nodes) db.execute(kMirrorNode, {node.key, node.text});
    tx.commit();
}

std::vector<FolderNode> mirrorFolderList(store::Database& db) {
    std::vector<FolderNode> nodes = folderNodes(folderListPaths(db));
    rewriteNodeMirror(db, nodes);
    return nodes;
}

}  // namespace tree
