#include "tree/Module1.h"

#include "controls/Tree.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "tree/FolderPath.h"

namespace tree {
namespace {

const QString kClearMirror = QStringLiteral("DELETE FROM 予備１ ;");
const QString kMirrorRoot = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0','ルート') ;");
const QString kMirrorNode = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)");
const QString kFolderRows = QStringLiteral("SELECT キー,ID FROM コード WHERE 区分 = 'メール' ORDER BY ID ;");
const QString kRootKey = QStringLiteral("r0");

// Follows the path down from the root, taking at each level the first child whose text equals
// the component, and returns the node where the path leaves the tree with the index of the first
// component that is not there yet.
std::pair<QString, qsizetype> matchExisting(const controls::Tree& tree, const QStringList& parts) {
    QString current = kRootKey;
    qsizetype component = 0;
    while (component < parts.size()) {
        const QString& wanted = parts[component];
        QString next;
        for (const ChildNode& child : childlist(tree, current)) {
            if (child.text == wanted) {
                next = child.key;
                break;
            }
        }
        if (next.isEmpty()) break;
        current = next;
        ++component;
    }
    return {current, component};
}

// Adds the components from `component` on as a chain below `current`; an empty component ends the path.
void addChain(store::Database& db, controls::Tree& tree, QString current, const QStringList& parts,
              qsizetype component) {
    for (; component < parts.size() && !parts[component].isEmpty(); ++component) {
        const QString key = current + u'r' + QString::number(tree.count());
        tree.nodesAdd(current, key, parts[component], 1);
        db.execute(kMirrorNode, {key, parts[component]});
        current = key;
    }
}

}  // namespace

void treeload(store::Database& db, controls::Tree& tree) {
    store::Transaction tx(db);
    db.execute(kClearMirror);
    tree.setRootIsDecorated(true);
    tree.nodesAdd(QString(), kRootKey, QStringLiteral("ルート"), 1);
    db.execute(kMirrorRoot);
    const store::Rows rows = db.query(kFolderRows);
    for (const store::Row& row : rows) {
        const QStringList parts = pathsplit(row[0].toText());
        auto [current, component] = matchExisting(tree, parts);
        addChain(db, tree, current, parts, component);
    }
    tx.commit();
    // The root opens with its top-level folders in view; with no folder it stays collapsed.
    if (!rows.empty() && tree.children(kRootKey) > 0) tree.ensureVisible(tree.childKey(kRootKey));
}

std::vector<ChildNode> childlist(const controls::Tree& tree, const QString& key) {
    std::vector<ChildNode> children;
    for (QString child = tree.childKey(key); !child.isEmpty(); child = tree.nextKey(child))
        children.push_back({tree.text(child), child});
    return children;
}

QString nodePath(const controls::Tree& tree, const QString& key) {
    QString path = tree.text(key);
    for (QString p = tree.parentKey(key); !p.isEmpty() && p != kRootKey; p = tree.parentKey(p))
        path = tree.text(p) + u'\\' + path;
    return path;
}

}  // namespace tree
