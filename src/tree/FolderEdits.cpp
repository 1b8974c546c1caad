/*
 * Works out new keys for moved folders and records folder edits in the node mirror and the rename
 * log. A key spells out its ancestors, r0r3r5 lying below r0r3, so a move rekeys the whole
 * subtree. The logged paths are replayed in order when carryFolderEdits rewrites the folder sets.
 */
#include "tree/FolderEdits.h"

#include <QHash>
#include <QSet>

#include "book/NodeMirror.h"
#include "book/RenameLog.h"
#include "store/Blank.h"
#include "store/Transaction.h"

namespace tree {

int lastStepPosition(const QString& key) {
    // With no "r", lastIndexOf gives -1 and the result is 0; r0r12 gives 3.
    return static_cast<int>(key.lastIndexOf(u'r')) + 1;
}

QString parentKeyOf(const QString& key) {
    const qsizetype last = key.lastIndexOf(u'r');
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
        // Children look up their parent's new key here, so a parent must come before them in
        // subtree.
        const QString parent = moves.empty() ? targetKey : newKeyOf.value(parentKeyOf(oldKey));
        const QString candidate = parent + oldKey.mid(lastStepPosition(oldKey) - 1);
        QString newKey = candidate;
        // When r0r3 with its child r0r3r5 is dropped onto r0 and the next number is 9, r0r3 is
        // taken and becomes r0r9; the child becomes r0r9r5 and keeps its number.
        if (given.contains(candidate) || taken(candidate)) newKey = parent + u'r' + QString::number(nextNodeNumber++);
        newKeyOf.insert(oldKey, newKey);
        given.insert(newKey);
        moves.push_back({oldKey, newKey, parent});
    }
    return moves;
}

void recordAddition(store::Database& db, const QString& key, const QString& name) {
    store::Transaction tx(db);
    // Equal paths rewrite no folder set, but the row keeps the log from being empty, so the folder
    // list is renewed.
    book::logFolderChange(db, name, name);
    book::addMirrorRow(db, key, name);
    tx.commit();
}

void recordRename(store::Database& db, const QString& key, const QString& text, const QString& oldPath,
                  const QString& newPath) {
    store::Transaction tx(db);
    book::renameMirrorRow(db, key, text);
    book::logFolderChange(db, oldPath, newPath);
    tx.commit();
}

void recordDeletion(store::Database& db, const QString& key, const QString& path) {
    store::Transaction tx(db);
    book::removeMirrorSubtree(db, key);
    book::logFolderChange(db, path, store::kBlank);
    tx.commit();
}

void recordMove(store::Database& db, const std::vector<MirrorRow>& copies, const QString& oldKey,
                const QString& oldPath, const QString& newPath) {
    store::Transaction tx(db);
    for (const MirrorRow& row : copies) book::addMirrorRow(db, row.key, row.text);
    // This removes every key below oldKey, so the copies must have keys outside that subtree or
    // they would go too.
    book::removeMirrorSubtree(db, oldKey);
    book::logFolderChange(db, oldPath, newPath);
    tx.commit();
}

}  // namespace tree
