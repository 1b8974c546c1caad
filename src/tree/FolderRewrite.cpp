#include "tree/FolderRewrite.h"

#include "book/Addresses.h"
#include "book/Folders.h"
#include "book/RenameLog.h"
#include "store/Blank.h"
#include "store/Transaction.h"
#include "tree/FolderPath.h"
#include "tree/NodeMirror.h"

namespace tree {
namespace {

// The prefix must end at a whole component: a change of A reaches A and A\B but not AB.
bool affected(const QString& path, const QString& oldPath) {
    return path.size() >= oldPath.size() && path.startsWith(oldPath) &&
           (path.size() == oldPath.size() || path[oldPath.size()] == u'\\');
}

// A folder renamed or moved onto the path of another folder of the set is that folder now, and
// the set names it once, where it came first. Paths that were equal already are left alone.
bool madeEqual(const QStringList& kept, const QStringList& before, const QString& now, const QString& was) {
    // With A renamed to B, the set A/B/ first keeps B for A, then meets B itself: equal now,
    // different before, so it is dropped. In A/A/ both were A, so both stay.
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (kept[i] == now && before[i] != was) return true;
    return false;
}

void rewriteAddresses(store::Database& db, const FolderChange& change) {
    const store::Rows rows = book::addressesNamingFolder(db, change.oldPath);
    for (const store::Row& row : rows) {
        const QString set = row[1].toText();
        const QString rewritten = rewriteFolderSet(set, change.oldPath, change.newPath);
        if (rewritten != set) book::setFolderSet(db, row[0], rewritten);
    }
}

}  // namespace

QString rewriteFolderSet(const QString& folderSet, const QString& oldPath, const QString& newPath) {
    const QStringList paths = folderSetPaths(folderSet);
    QStringList kept;
    QStringList before;  // beside kept: each path as the set held it
    kept.reserve(paths.size());
    for (const QString& path : paths) {
        const bool hit = affected(path, oldPath);
        if (hit && newPath.isEmpty()) continue;
        const QString now = hit ? newPath + path.mid(oldPath.size()) : path;
        if (madeEqual(kept, before, now, path)) continue;
        kept.append(now);
        before.append(path);
    }
    // Handing back the text as given, even without its closing slash, lets rewriteAddresses skip
    // the update.
    if (kept == paths) return folderSet;
    if (kept.isEmpty()) return store::kBlank;
    return kept.join(u'/') + u'/';
}

std::optional<QString> pathAfterEdits(const QString& path, const std::vector<FolderChange>& log) {
    QString current = path;
    for (const FolderChange& change : log) {
        if (!affected(current, change.oldPath)) continue;
        if (change.newPath.isEmpty()) return std::nullopt;
        current = change.newPath + current.mid(change.oldPath.size());
    }
    return current;
}

std::vector<FolderChange> readRenameLog(store::Database& db) {
    std::vector<FolderChange> log;
    for (const book::LoggedChange& row : book::renameLogRows(db))
        log.push_back({row.oldPath, row.newPath == store::kBlank ? QString() : row.newPath});
    return log;
}

void applyFolderEdits(store::Database& db, const std::vector<FolderChange>& log, const QStringList& leafPaths) {
    store::Transaction tx(db);
    for (const FolderChange& change : log) {
        // A change to the same path rewrites no set; it only makes the folder list be renewed.
        if (change.oldPath != change.newPath) rewriteAddresses(db, change);
    }
    book::clearFolderRows(db);
    for (const QString& path : leafPaths) book::addFolderRow(db, path);
    tx.commit();
}

CarriedEdits carryFolderEdits(store::Database& db, const QStringList& leafPaths) {
    CarriedEdits carried;
    carried.edits = readRenameLog(db);
    // Returning here spares the folder list; applyFolderEdits would replace it with leafPaths even
    // for an empty log.
    if (carried.edits.empty()) return carried;
    store::Transaction tx(db);
    applyFolderEdits(db, carried.edits, leafPaths);
    // Reads the list that applyFolderEdits has just written, so it must follow that call.
    carried.nodes = mirrorFolderList(db);
    tx.commit();
    return carried;
}

}  // namespace tree
