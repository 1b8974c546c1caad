#include <gtest/gtest.h>

#include "store/Database.h"
#include "store/Error.h"
#include "support/MirrorRows.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "tree/NodeMirror.h"

using namespace testing_support;

namespace {

// The mirror is rewritten as one unit: a write that fails part way leaves the old mirror whole,
// not cleared and not half filled.
TEST(NodeMirror, AFailedRewriteKeepsTheOldMirror) {
    TempDataDir dir;
    auto db = dir.createDb();
    db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0','ルート')"));
    db->execute(QStringLiteral("INSERT INTO 予備１ (予備１,予備２) VALUES('r0r1','old')"));
    db->execute(
        QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON 予備１ WHEN NEW.予備１ = 'r0r2' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::vector<tree::FolderNode> nodes = {{QStringLiteral("r0"), QStringLiteral("ルート"), {}},
                                                 {QStringLiteral("r0r1"), QStringLiteral("A"), QStringLiteral("r0")},
                                                 {QStringLiteral("r0r2"), QStringLiteral("B"), QStringLiteral("r0")}};
    EXPECT_THROW(tree::rewriteNodeMirror(*db, nodes), store::Error);
    EXPECT_EQ(mirrorRows(*db), (QStringList{QStringLiteral("r0:ルート"), QStringLiteral("r0r1:old")}));
}

}  // namespace
