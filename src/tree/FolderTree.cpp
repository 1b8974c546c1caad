#include "tree/FolderTree.h"

#include <QHash>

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

// The folders of one build by parent key and text. A build adds a child only where no child has
// its text, so no two siblings share one and the first child with a text is the only one: the
// matching walk looks it up here instead of listing the children of every node it passes, which
// made a build with thousands of sibling folders take minutes.
class ChildIndex {
  public:
    QString find(const QString& parentKey, const QString& text) const { return keys_.value({parentKey, text}); }
    void add(const QString& parentKey, const QString& text, const QString& key) {
        keys_.insert({parentKey, text}, key);
    }

  private:
    QHash<std::pair<QString, QString>, QString> keys_;
};

// Follows the path down from the root, taking at each level the child whose text equals the
// component, and returns the node where the path leaves the tree with the index of the first
// component that is not there yet.
std::pair<QString, qsizetype> matchExisting(const ChildIndex& index, const QStringList& parts) {
    QString current = kRootKey;
    qsizetype component = 0;
    for (; component < parts.size(); ++component) {
        const QString next = index.find(current, parts[component]);
        if (next.isEmpty()) break;
        current = next;
    }
    return {current, component};
}

// Adds the components from `component` on as a chain below `current`; an empty component or the
// deepest level ends the path.
void addChain(store::Database& db, controls::Tree& tree, ChildIndex& index, QString current, const QStringList& parts,
              qsizetype component) {
    const qsizetype end = std::min(parts.size(), kDeepestLevel);
    for (; component < end && !parts[component].isEmpty(); ++component) {
        const QString key = current + u'r' + QString::number(tree.count());
        tree.nodesAdd(current, key, parts[component], 1);
        db.execute(kMirrorNode, {key, parts[component]});
        index.add(current, parts[component], key);
        current = key;
    }
}

}  // namespace

void buildFolderTree(store::Database& db, controls::Tree& tree) {
    store::Transaction tx(db);
    db.execute(kClearMirror);
    tree.setRootIsDecorated(true);
    tree.nodesAdd(QString(), kRootKey, QStringLiteral("ルート"), 1);
    db.execute(kMirrorRoot);
    const store::Rows rows = db.query(kFolderRows);
    ChildIndex index;
    for (const store::Row& row : rows) {
        const QStringList parts = splitFolderPath(row[0].toText());
        auto [current, component] = matchExisting(index, parts);
        addChain(db, tree, index, current, parts, component);
    }
    tx.commit();
    // The root opens with its top-level folders in view; with no folder it stays collapsed.
    if (!rows.empty() && tree.children(kRootKey) > 0) tree.ensureVisible(tree.childKey(kRootKey));
}

std::vector<ChildNode> childNodes(const controls::Tree& tree, const QString& key) {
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
