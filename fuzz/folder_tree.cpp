// Builds the folder tree's nodes from arbitrary folder list rows. The input is read as UTF-8 and
// split at each LF into the rows' paths, in ID order. The build is a pure function, so nothing is
// set up once and every input runs with the leak check on.
#include <QHash>
#include <QSet>

#include "FuzzCheck.h"
#include "tree/FolderNodes.h"
#include "tree/FolderPath.h"
#include "tree/TreeKeys.h"

namespace {

// The path a row adds: its components up to the first empty one, and no deeper than the deepest
// level a build serves.
QStringList addedPath(const QString& row) {
    QStringList parts;
    for (const QString& part : tree::splitFolderPath(row)) {
        if (part.isEmpty() || parts.size() == tree::kDeepestLevel) break;
        parts.append(part);
    }
    return parts;
}

// For every folder path the rows name (each row's path and all its ancestors), the first row that
// names it: the nodes must be exactly these folders, with siblings in the order of that row.
QHash<QString, int> namedFolders(const QStringList& rows) {
    QHash<QString, int> first;
    for (int r = 0; r < rows.size(); ++r) {
        QString path;
        for (const QString& part : addedPath(rows[r])) {
            path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + part;
            if (!first.contains(path)) first.insert(path, r);
        }
    }
    return first;
}

// What the check knows of a node already seen: its folder path, its depth below the root and the
// row that named its last child so far.
struct Seen {
    QString path;
    qsizetype depth = 0;
    int lastChildRow = -1;
};

void checkNodes(const std::vector<tree::FolderNode>& nodes, const QStringList& rows) {
    const QHash<QString, int> named = namedFolders(rows);
    FUZZ_CHECK(!nodes.empty());
    FUZZ_CHECK(nodes[0] == (tree::FolderNode{tree::kRootKey, tree::kRootText, QString()}));
    QHash<QString, Seen> seen{{tree::kRootKey, {}}};
    QSet<std::pair<QString, QString>> siblingTexts;
    QSet<QString> paths;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const tree::FolderNode& node = nodes[i];
        // Every node comes after its parent, and its key is the parent's key, "r" and the number
        // of nodes made before it: 1, 2, 3 and so on, so no two nodes share a key.
        FUZZ_CHECK(seen.contains(node.parentKey));
        FUZZ_CHECK(node.key == node.parentKey + u'r' + QString::number(i));
        FUZZ_CHECK(!seen.contains(node.key));
        // Siblings have different texts and stand in the order the rows first named them.
        FUZZ_CHECK(!node.text.isEmpty() && !node.text.contains(u'\\'));
        FUZZ_CHECK(!siblingTexts.contains({node.parentKey, node.text}));
        siblingTexts.insert({node.parentKey, node.text});
        Seen& parent = seen[node.parentKey];
        const QString path = parent.path.isEmpty() ? node.text : parent.path + u'\\' + node.text;
        FUZZ_CHECK(named.contains(path));
        FUZZ_CHECK(named.value(path) > parent.lastChildRow);
        parent.lastChildRow = named.value(path);
        const qsizetype depth = parent.depth + 1;
        FUZZ_CHECK(depth <= tree::kDeepestLevel);
        seen.insert(node.key, {path, depth, -1});
        paths.insert(path);
    }
    FUZZ_CHECK(paths.size() == named.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList rows = size == 0 ? QStringList() : fuzz::textOf(data, size).split(u'\n');
    checkNodes(tree::folderNodes(rows), rows);
    return 0;
}
