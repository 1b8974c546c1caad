#pragma once

#include <QString>

namespace store {
class Database;
}

namespace book {

// The node mirror (table 予備１): the key (予備１) and the text (予備２) of every node of the
// folder tree, kept in step with the editor's tree.

/// Deletes every row of the mirror.
void clearNodeMirror(store::Database& db);
/// Adds the row of one node.
void addMirrorRow(store::Database& db, const QString& key, const QString& text);
/// Gives the node's row a new text.
void renameMirrorRow(store::Database& db, const QString& key, const QString& text);
/// Deletes the rows of the node with key and of every node below it (keys beginning with key and "r").
void removeMirrorSubtree(store::Database& db, const QString& key);

}  // namespace book
