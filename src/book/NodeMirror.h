#pragma once

#include <QString>
#include <vector>

namespace store {
class Database;
}

namespace book {

// The node mirror (table 予備１): the key (予備１) and the text (予備２) of every node of the
// folder tree, kept in step with the editor's tree.

/// One node's row: its key and its text.
struct MirrorText {
    QString key;
    QString text;
};

/// Whether the mirror holds these rows and no other, in this order, as clearing it and adding them
/// leaves it: row numbers (rowid) 1, 2, ... and every key and text a text.
bool nodeMirrorHolds(store::Database& db, const std::vector<MirrorText>& rows);
/// Deletes every row of the mirror.
void clearNodeMirror(store::Database& db);
/// Adds the row of one node.
void addMirrorRow(store::Database& db, const QString& key, const QString& text);
/// Gives the node's row a new text.
void renameMirrorRow(store::Database& db, const QString& key, const QString& text);
/// Deletes the rows of the node with key and of every node below it (keys beginning with key and "r").
void removeMirrorSubtree(store::Database& db, const QString& key);

}  // namespace book
