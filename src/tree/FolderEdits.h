#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace store {
class Database;
}

namespace tree {

// Folder edits in the editor change only its tree, the node mirror (book/NodeMirror.h: key and text
// of every node) and the rename log (book/RenameLog.h). Each edit's writes go in one
// transaction, so the mirror and the log never hold half an edit.

/// The position, counted from 1, of the last "r" in a node key; 0 when there is none.
int lastStepPosition(const QString& key);
/// The key before the last "r": the key of the node's parent; empty when the last "r" comes first.
QString parentKeyOf(const QString& key);

/// Why a name cannot be a folder's name: "\" separates the levels of a path, "/" ends a path in a
/// folder set, and a single space is the blank marker, which the rename log reads as a deletion.
enum class NameFault { None, Empty, Separator, BlankMarker };
NameFault folderNameFault(const QString& name);

/// The new key of one node of a moved subtree.
struct KeyMove {
    QString oldKey;
    QString newKey;
    QString newParentKey;
    bool operator==(const KeyMove&) const = default;
};

/// The keys of folder S's subtree after S moves to the end of the children of targetKey.
/// subtree holds S's key first and every other key after its parent's. A node keeps its own
/// number below its new parent ("r" and the digits from its last "r" on) unless that key is
/// taken, which happens only when S is dropped onto its own parent; then it takes "r" and nextNodeNumber,
/// and nextNodeNumber grows by one. taken tells whether a key names a node before the move.
std::vector<KeyMove> planMove(const QStringList& subtree, const QString& targetKey,
                              const std::function<bool(const QString&)>& taken, int& nextNodeNumber);

/// An added top-level folder: its mirror row and the log row (name, name).
void recordAddition(store::Database& db, const QString& key, const QString& name);
/// A renamed folder: its mirror row gets the new text, and the log row (oldPath, newPath).
void recordRename(store::Database& db, const QString& key, const QString& text, const QString& oldPath,
                  const QString& newPath);
/// A deleted folder: the mirror rows of its subtree go, and the log row (path, blank marker).
void recordDeletion(store::Database& db, const QString& key, const QString& path);

/// One node of a moved subtree as the mirror holds it after the move.
struct MirrorRow {
    QString key;
    QString text;
};
/// A moved folder: the rows of its copies come in, the rows of its old subtree (oldKey and every
/// key that begins with oldKey and "r") go, and the log row (oldPath, newPath).
void recordMove(store::Database& db, const std::vector<MirrorRow>& copies, const QString& oldKey,
                const QString& oldPath, const QString& newPath);

}  // namespace tree
