/*
 * Maintains the table 予備１, whose key column has the table's own name, as a copy of the folder
 * tree's nodes. Single edits change the rows in place, while nodeMirrorHolds tells whether the
 * table already equals a full list of rows.
 */
#include "book/NodeMirror.h"

#include "store/Database.h"
#include "store/Like.h"
#include "store/TextRules.h"

namespace book {
namespace {

const QString kSelectMirror = QStringLiteral(
    "SELECT rowid, 予備１, 予備２, typeof(予備１) = 'text' AND typeof(予備２) = 'text' FROM 予備１ ORDER BY rowid");
const QString kDeleteMirror = QStringLiteral("DELETE FROM 予備１ ;");
const QString kInsertMirrorRow = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)");
const QString kUpdateMirrorText = QStringLiteral("UPDATE 予備１ SET 予備２ = ? WHERE 予備１ = ?");
const QString kDeleteMirrorSubtree = QStringLiteral("DELETE FROM 予備１ WHERE 予備１ = ? OR 予備１ LIKE ? ESCAPE '\\'");

}  // namespace

// The bytes are compared as they would be written, so a text that decodes alike but is stored
// otherwise (bytes that are not UTF-8) counts as different.
bool nodeMirrorHolds(store::Database& db, const std::vector<MirrorText>& rows) {
    std::size_t n = 0;
    bool same = true;
    db.forEach(kSelectMirror, {}, [&](const store::Cursor& c) {
        // The size check must come before rows[n] is read, as the table may have more rows than
        // the list. After a mismatch the walk only goes on counting.
        same = same && n < rows.size() && c.integer(0) == std::int64_t(n + 1) && c.integer(3) != 0 &&
               c.utf8(1) == store::storedUtf8(rows[n].key) && c.utf8(2) == store::storedUtf8(rows[n].text);
        ++n;
    });
    // The count catches a table that matches so far but ends early.
    return same && n == rows.size();
}

void clearNodeMirror(store::Database& db) {
    db.execute(kDeleteMirror);
}

void addMirrorRow(store::Database& db, const QString& key, const QString& text) {
    db.execute(kInsertMirrorRow, {key, text});
}

void renameMirrorRow(store::Database& db, const QString& key, const QString& text) {
    db.execute(kUpdateMirrorText, {text, key});
}

void removeMirrorSubtree(store::Database& db, const QString& key) {
    // The added r keeps siblings out: for key r1 this removes r1 and r1r2, but not r12.
    db.execute(kDeleteMirrorSubtree, {key, store::likeBegins(key + u'r')});
}

}  // namespace book
