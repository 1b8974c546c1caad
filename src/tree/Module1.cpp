#include "tree/Module1.h"

#include "controls/Tree.h"
#include "store/Database.h"

namespace tree {
namespace {
const QString kClearMirror = QStringLiteral("DELETE FROM 予備１ ;");
const QString kMirrorRoot = QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0','ルート') ;");
}  // namespace

void treeload(store::Database& db, controls::Tree& tree) {
    db.execute(kClearMirror);
    tree.nodesAdd(QString(), QStringLiteral("r0"), QStringLiteral("ルート"), 1);
    db.execute(kMirrorRoot);
}

}  // namespace tree
