#pragma once

namespace controls {
class Tree;
}
namespace store {
class Database;
}

namespace tree {

/// Builds a window's folder tree from the folder list rows, starting from an empty tree, and
/// rebuilds the node mirror to match it.
void treeload(store::Database& db, controls::Tree& tree);

}  // namespace tree
