#include "tree/FolderNodes.h"

#include <QHash>
#include <algorithm>

#include "tree/FolderPath.h"
#include "tree/TreeKeys.h"

namespace tree {
namespace {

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
void addChain(std::vector<FolderNode>& nodes, ChildIndex& index, QString current, const QStringList& parts,
              qsizetype component) {
    const qsizetype end = std::min(parts.size(), kDeepestLevel);
    for (; component < end && !parts[component].isEmpty(); ++component) {
        QString key = current + u'r' + QString::number(nodes.size());
        index.add(current, parts[component], key);
        nodes.push_back({key, parts[component], current});
        current = std::move(key);
    }
}

}  // namespace

std::vector<FolderNode> folderNodes(const QStringList& paths) {
    std::vector<FolderNode> nodes{{kRootKey, kRootText, QString()}};
    ChildIndex index;
    for (const QString& path : paths) {
        const QStringList parts = splitFolderPath(path);
        auto [current, component] = matchExisting(index, parts);
        addChain(nodes, index, current, parts, component);
    }
    return nodes;
}

}  // namespace tree
