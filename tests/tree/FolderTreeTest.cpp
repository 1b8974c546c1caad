#include <gtest/gtest.h>

#include "models/TreeModel.h"
#include "store/Database.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/FolderTree.h"

using namespace testing_support;

namespace {

// Each node of the model as "key:text", by the model's roles, in display order.
QStringList rolesBelow(const QAbstractItemModel& m, const QModelIndex& parent = {}, const QString& indent = {}) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        out += indent + i.data(models::KeyRole).toString() + u':' + i.data(Qt::DisplayRole).toString();
        out += rolesBelow(m, i, indent + u' ');
    }
    return out;
}

// The main tree is built into a bare model, with no window; the keys it stores in the node mirror
// are the model's KeyRole, and a view of it is asked to open the root onto its folders.
TEST(MainFolderTree, FillsAModelWithoutAWindow) {
    TempDataDir dir;
    auto db = dir.createDb();
    for (const char* path : {"A\\B", "C"})
        db->execute(QStringLiteral("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {u(path)});
    models::TreeModel model;
    QStringList revealed;
    QObject::connect(&model, &models::TreeModel::revealRequested,
                     [&](const QModelIndex& i) { revealed += models::TreeModel::keyOf(i); });
    tree::buildMainFolderTree(*db, model);
    EXPECT_EQ(rolesBelow(model), (QStringList{u("r0:ルート"), u(" r0r1:A"), u("  r0r1r2:B"), u(" r0r3:C"),
                                              u("rr0:未グループリスト"), u("rrr0:重複チェック"), u("rrrr0:ゴミ箱")}));
    EXPECT_EQ(revealed, QStringList{u("r0r1")});
    EXPECT_EQ(model.indexOf(u("r0r1r2")).data(models::KeyRole).toString(), u("r0r1r2"));
    EXPECT_FALSE(model.indexOf(u("r9")).isValid());

    tree::buildMainFolderTree(*db, model);  // a rebuild starts from an empty model
    EXPECT_EQ(model.count(), 7);
    EXPECT_EQ(model.rowCount(), 4);
}

}  // namespace
