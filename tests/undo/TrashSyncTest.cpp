#include <QDateTime>

#include "carddav/SyncFixture.h"
#include "undo/History.h"
#include "undo/TrashMoves.h"

namespace {

using testing_support::insertAddress;
using testing_support::SyncFixture;

class TrashSync : public SyncFixture {
  protected:
    const QDateTime now = QDateTime::currentDateTimeUtc();
};

// For the sync a move to the trash is a deletion here: the card goes from the server and from the
// other data file. A restore is a new address: it reaches both again.
TEST_P(TrashSync, ATrashedAddressLeavesTheServerAndARestoredOneComesBack) {
    const auto taro = insertAddress(*here, QStringLiteral("山田 太郎"), QStringLiteral("taro@example.jp"),
                                    QStringLiteral("やまだ"), QStringLiteral("友人/"));
    insertAddress(*here, QStringLiteral("花子"), QStringLiteral("hanako@example.jp"));
    sync(*here);
    sync(*there);
    EXPECT_EQ(2, cards().size());

    undo::moveToTrash(*here, {taro}, now);
    sync(*here);
    sync(*there);
    EXPECT_EQ(1, cards().size());
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(1, addressCount(*there));

    undo::restoreFromTrash(*here, {taro});
    sync(*here);
    sync(*there);
    EXPECT_EQ(2, cards().size());
    EXPECT_EQ(addresses(*here), addresses(*there));
    EXPECT_EQ(2, addressCount(*there));
}

// Trashed and taken back before any sync: the server's card was never touched and stays the one.
TEST_P(TrashSync, AnUndoBeforeTheNextSyncChangesNothingThere) {
    const auto taro = insertAddress(*here, QStringLiteral("山田 太郎"), QStringLiteral("taro@example.jp"));
    sync(*here);
    const QStringList before = cards();
    undo::moveToTrash(*here, {taro}, now);
    ASSERT_EQ(undo::undoLast(*here, now), undo::Outcome::Done);
    const carddav::SyncOutcome quiet = sync(*here);
    EXPECT_EQ(0, quiet.totals.sent + quiet.totals.deletedThere);
    EXPECT_EQ(before, cards());
}

PELLUND_ON_BOTH_SERVERS(TrashSync);

}  // namespace
