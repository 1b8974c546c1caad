#pragma once

// A tree control as text, so a test compares a whole tree in one expectation.

#include <QString>
#include <QStringList>

#include "controls/Tree.h"
#include "tree/FolderTree.h"

namespace testing_support {

/// The node key and its subtree in preorder, one "key:text" line per node, indented by its depth
/// below key.
inline QStringList describe(const controls::Tree& t, const QString& key, int depth = 0) {
    QStringList out{QString(depth, u' ') + key + u':' + t.text(key)};
    for (const tree::ChildNode& c : tree::childNodes(t.nodes(), key)) out += describe(t, c.key, depth + 1);
    return out;
}

}  // namespace testing_support
