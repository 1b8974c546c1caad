#include "book/NodeMirror.h"

#include "store/Database.h"
#include "store/Like.h"

namespace book {
namespace {

const QString kDeleteMirror = QStringLiteral("DELETE FROM 予備１ ;");
const QString kInsertMirrorRow = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES(?,?)");
const QString kUpdateMirrorText = QStringLiteral("UPDATE 予備１ SET 予備２ = ? WHERE 予備１ = ?");
const QString kDeleteMirrorSubtree = QStringLiteral("DELETE FROM 予備１ WHERE 予備１ = ? OR 予備１ LIKE ? ESCAPE '\\'");

}  // namespace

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
    db.execute(kDeleteMirrorSubtree, {key, store::likeBegins(key + u'r')});
}

}  // namespace book
