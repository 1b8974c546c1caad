/*
 * Plans and records folder edits in the node mirror and the rename log. Keys are chains of steps,
 * "r" and a number, so a node's parent and its whole subtree can be told from the key text alone.
 * planMove only computes new keys and touches no table; the record functions write mirror and log
 * together in one transaction.
 */
#include "tree/FolderEdits.h"

#include <QHash>
#include <QSet>

#include "store/Blank.h"
#include "store/Database.h"
#include "store/Like.h"
#include "store/Transaction.h"

namespace tree {
namespace {

const QString kMirrorAdd = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)");
const QString kMirrorRename = QStringLiteral("UPDATE 予備１ SET 予備２ = ? WHERE 予備１ = ?");
const QString kMirrorRemoveSubtree = QStringLiteral("DELETE FROM 予備１ WHERE 予備１ = ? OR 予備１ LIKE ? ESCAPE '\\'");
const QString kLogChange = QStringLiteral("INSERT INTO コード (区分,予備１,予備２) VALUES('変換',?,?)");
const QString kAnyLogRow = QStringLiteral("SELECT ID FROM コード WHERE 区分 = '変換' LIMIT 1");

// The added "r" keeps siblings apart: removing r0r1 takes r0r1r4 but not r0r12. The row of the key
// itself is matched by the equality in the statement.
void removeMirrorSubtree(store::Database& db, const QString& key) {
    db.execute(kMirrorRemoveSubtree, {key, store::likeBegins(key + u'r')});
}

}  // namespace

int lastStepPosition(const QString& key) {
    // lastIndexOf gives -1 when there is no "r", which becomes 0; for r0r12 it gives 2, so the
    // result is 3.
    return static_cast<int>(key.lastIndexOf(u'r')) + 1;
}

QString parentKeyOf(const QString& key) {
    const qsizetype last = key.lastIndexOf(u'r');
    // r0r12 gives r0; a key whose only "r" comes first, such as r0, gives an empty string, as does
    // one without any.
    return last > 0 ? key.left(last) : QString();
}

NameFault folderNameFault(const QString& name) {
    if (name.isEmpty()) return NameFault::Empty;
    if (name.contains(u'\\') || name.contains(u'/')) return NameFault::Separator;
    if (name == store::kBlank) return NameFault::BlankMarker;
    return NameFault::None;
}

std::vector<KeyMove> planMove(const QStringList& subtree, const QString& targetKey,
                              const std::function<bool(const QString&)>& taken, int& nextNodeNumber) {
    std::vector<KeyMove> moves;
    QHash<QString, QString> newKeyOf;
    QSet<QString> given;
    for (const QString& oldKey : subtree) {
        // Looks up the parent's new key, so a parent must come before its children in subtree.
        // Moving r0r5 and r0r5r7 to r0r2 gives r0r2r5 and r0r2r5r7.
        const QString parent = moves.empty() ? targetKey : newKeyOf.value(parentKeyOf(oldKey));
        const QString candidate = parent + oldKey.mid(lastStepPosition(oldKey) - 1);
        QString newKey = candidate;
        // taken knows only the keys before the move, so given covers those handed out here.
        // Dropping r0r5 on its own parent r0 with nextNodeNumber 9 gives r0r9, and its child
        // r0r5r7 becomes r0r9r7. The new number is not tested, so the caller must pass an unused
        // one.
        if (given.contains(candidate) || taken(candidate)) newKey = parent + u'r' + QString::number(nextNodeNumber++);
        newKeyOf.insert(oldKey, newKey);
        given.insert(newKey);
        moves.push_back({oldKey, newKey, parent});
    }
    return moves;
}

void recordAddition(store::Database& db, const QString& key, const QString& name) {
    store::Transaction tx(db);
    db.execute(kLogChange, {name, name});
    db.execute(kMirrorAdd, {key, name});
    tx.commit();
}

void recordRename(store::Database& db, const QString& key, const QString& text, const QString& oldPath,
                  const QString& newPath) {
    store::Transaction tx(db);
    // Keys hold no folder names, so the rows of the folder's descendants need no change.
    db.execute(kMirrorRename, {text, key});
    db.execute(kLogChange, {oldPath, newPath});
    tx.commit();
}

void recordDeletion(store::Database& db, const QString& key, const QString& path) {
    store::Transaction tx(db);
    removeMirrorSubtree(db, key);
    db.execute(kLogChange, {path, store::kBlank});
    tx.commit();
}

void recordMove(store::Database& db, const std::vector<MirrorRow>& copies, const QString& oldKey,
                const QString& oldPath, const QString& newPath) {
    store::Transaction tx(db);
    for (const MirrorRow& row : copies) db.execute(kMirrorAdd, {row.key, row.text});
    // Runs after the copies are in, so their keys must lie outside the old subtree, or they would
    // be deleted with it.
    removeMirrorSubtree(db, oldKey);
    db.execute(kLogChange, {oldPath, newPath});
    tx.commit();
}

bool renameLogHasRows(store::Database& db) {
    return !db.queryFirst(kAnyLogRow).empty();
}

}  // namespace tree
