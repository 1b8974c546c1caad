#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "addrindex/AddressIndex.h"
#include "addrindex/ListOrder.h"
#include "book/Addresses.h"
#include "record/AddressRecord.h"
#include "record/Registration.h"
#include "store/Transaction.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "tree/FolderRewrite.h"

using namespace testing_support;

namespace {

class Index : public ::testing::Test {
  protected:
    void SetUp() override {
        db = dir.createDb();
        index = std::make_unique<addrindex::AddressIndex>(*db);
    }

    std::int64_t add(const QString& name, const QString& address = QStringLiteral("a@x.jp"),
                     const QString& reading = {}, const QString& set = {}) {
        return insertAddress(*db, name, address, reading, set);
    }

    QStringList names(const std::vector<addrindex::EntryNo>& rows) const {
        QStringList out;
        for (addrindex::EntryNo e : rows) out.append(index->name(e).toString());
        return out;
    }
    QStringList listed() {
        index->catchUp();
        return names(index->all({}));
    }
    // Whether the rows stand in the order of their whole sort keys, equal keys by their IDs.
    ::testing::AssertionResult inWholeKeyOrder(const std::vector<addrindex::EntryNo>& rows) const {
        addrindex::ListOrder order;
        std::vector<std::uint8_t> before, key;
        for (size_t i = 0; i < rows.size(); ++i) {
            const addrindex::EntryNo e = rows[i];
            key.clear();
            order.appendKey(index->reading(e), index->name(e), index->address(e), key);
            if (i > 0 && (key < before || (key == before && index->id(e) < index->id(rows[i - 1]))))
                return ::testing::AssertionFailure() << "row " << i << ", ID " << index->id(e) << ", out of order";
            before.swap(key);
        }
        return ::testing::AssertionSuccess();
    }
    QStringList found(const QString& search) {
        index->catchUp();
        QStringList out = names(index->matching(search, {}));
        out.sort();
        return out;
    }

    TempDataDir dir;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<addrindex::AddressIndex> index;
};

// What a Japanese reader takes for the same text is found as the same; what differs (a voiced
// mark) is not, and the characters of SQL patterns are plain characters.
TEST_F(Index, SearchFoldsKanaWidthCaseAndSpacesAndReadsRomaji) {
    const QString nul = u("a") + QChar(0) + u("b");
    add(u("タナカ商店"), u("t1@x.jp"));
    add(u("ﾀﾅｶ ｲﾁﾛｳ"), u("t2@x.jp"));
    add(u("ＡＢＣ商事"), u("t3@x.jp"), u("えーびーしー"));
    add(u("山田　花子"), u("t4@x.jp"), u("やまだ はなこ"));
    add(u("鈴木 一郎"), u("t5@x.jp"), u("すずき いちろう"));
    add(u("ガス会社"), u("t6@x.jp"), u("がすがいしゃ"));
    add(u("田中"), u("tanaka@x.jp"));
    for (const char* plain : {"星*印", "q?", "100%", "a_b", "[br]", "ab"}) add(QString::fromUtf8(plain), u("w@x.jp"));
    add(nul, u("t8@x.jp"));
    // Composing the half-width voiced mark also composes İ and a tilde below into a capital Ḭ.
    const QString composedCapital = u("ｶﾞ") + QChar(0x130) + QChar(0x330);
    add(composedCapital, u("t9@x.jp"));

    const std::pair<QString, QStringList> cases[] = {
        {u("たなか"), {u("タナカ商店"), u("ﾀﾅｶ ｲﾁﾛｳ")}},
        {u("タナカ"), {u("タナカ商店"), u("ﾀﾅｶ ｲﾁﾛｳ")}},
        {u("ﾀﾅｶ"), {u("タナカ商店"), u("ﾀﾅｶ ｲﾁﾛｳ")}},
        {u("abc"), {u("ＡＢＣ商事")}},
        {u("ＡＢＣ"), {u("ＡＢＣ商事")}},
        {u("Abc商"), {u("ＡＢＣ商事")}},
        {u("山田 花子"), {u("山田　花子")}},
        {u("山田　花子"), {u("山田　花子")}},
        {u("ｶﾞｽ"), {u("ガス会社")}},
        {u("かす"), {}},
        {u("tanaka"), {u("タナカ商店"), u("ﾀﾅｶ ｲﾁﾛｳ"), u("田中")}},
        {u("TANAKA"), {u("タナカ商店"), u("ﾀﾅｶ ｲﾁﾛｳ"), u("田中")}},
        {u("yamada hanako"), {u("山田　花子")}},
        {u("ichirou"), {u("ﾀﾅｶ ｲﾁﾛｳ"), u("鈴木 一郎")}},
        {u("*"), {u("星*印")}},
        {u("?"), {u("q?")}},
        {u("%"), {u("100%")}},
        {u("_"), {u("a_b")}},
        {u("["), {u("[br]")}},
        {nul, {nul}},
        {u("ab"), {u("ab"), u("ＡＢＣ商事")}},
        {u("t8@"), {nul}},
        {QString(QChar(0x1E2D)), {composedCapital}},
    };
    for (const auto& [search, expected] : cases) {
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(found(search), sorted) << search.toStdString();
    }
}

// Readings in gojūon order, the kinds and widths of kana side by side and a voiced kana after
// its plain one; then name, address and ID; no reading last.
TEST_F(Index, ListIsInReadingOrderThenNameAddressAndId) {
    const struct {
        const char* name;
        const char* address;
        const char* reading;
    } expected[] = {
        {"abe", "a@x.jp", "abe"},       {"Baker", "a@x.jp", "Baker"}, {"青木", "a@x.jp", "あおき"},
        {"青山", "a@x.jp", "アオヤマ"}, {"加藤", "a@x.jp", "かとう"}, {"嘉堂", "a@x.jp", "かどう"},
        {"我藤", "a@x.jp", "がとう"},   {"木村", "a@x.jp", "きむら"}, {"木村2", "a@x.jp", "ｷﾑﾗ"},
        {"A", "b@x.jp", "さとう"},      {"B", "a@x.jp", "さとう"},    {"B", "b@x.jp", "さとう"},
        {"B", "b@x.jp", "さとう"},      {"佐藤", "a@x.jp", "佐藤"},   {"Aoki", "a@x.jp", ""},
        {"青木2", "a@x.jp", ""},
    };
    // Inserted back to front, so no order comes from the IDs except between the two equal rows.
    std::vector<size_t> insertion(std::size(expected));
    for (size_t i = 0; i < insertion.size(); ++i) insertion[i] = insertion.size() - 1 - i;
    std::swap(insertion[insertion.size() - 1 - 11], insertion[insertion.size() - 1 - 12]);
    for (size_t i : insertion)
        add(QString::fromUtf8(expected[i].name), QString::fromUtf8(expected[i].address),
            QString::fromUtf8(expected[i].reading));
    QStringList want;
    for (const auto& row : expected) want.append(QString::fromUtf8(row.name));
    EXPECT_EQ(listed(), want);
    index->catchUp();
    const std::vector<addrindex::EntryNo> rows = index->all({});
    EXPECT_LT(index->id(rows[11]), index->id(rows[12])) << "equal rows in the order of their IDs";
}

TEST_F(Index, DuplicatesPairAddressesEqualButForSpacesCaseAndWidth) {
    add(u("d2"), u("dup@example.jp "), u("か"));
    add(u("other"), u("other@example.jp"), u("あ"));
    add(u("d1"), u("Dup@Example.JP"), u("あ"));
    add(u("x2"), u("x@y.jp"), u("す"));
    add(u("d3"), u("ｄｕｐ＠ｅｘａｍｐｌｅ．ｊｐ"), u("さ"));
    add(u("x1"), u("x@y.jp"), u("い"));
    add(u("d4"), u("　dup@example.jp"), u(""));
    add(u("near"), u("dup@example.jp.x"), u("あ"));
    add(u("empty1"), u(""), u("あ"));  // addresses left empty are no duplicates of each other
    add(u("empty2"), u(""), u("い"));
    index->catchUp();
    EXPECT_EQ(names(index->duplicates()), (QStringList{u("d1"), u("d2"), u("d3"), u("d4"), u("x1"), u("x2")}));
}

TEST_F(Index, FolderViewsAndTheSelectionFollowTheListRules) {
    const auto inA = add(u("inA"), u("a@x.jp"), u("あ"), u("A/"));
    add(u("inXandA"), u("a@x.jp"), u("い"), u("X/a/"));
    add(u("inAsubB"), u("a@x.jp"), u("う"), u("A\\B/"));
    add(u("inAB"), u("a@x.jp"), u("え"), u("AB/"));
    add(u("spaced"), u("a@x.jp"), u("お"), u("My Folder/"));
    add(u("none"), u("a@x.jp"), u("か"));
    index->catchUp();
    EXPECT_EQ(names(index->inFolder(u("A"), {})), (QStringList{u("inA"), u("inXandA")}));
    EXPECT_EQ(names(index->inFolder(u("A"), {inA})), QStringList{u("inXandA")});
    EXPECT_EQ(names(index->inFolder(u("A\\B"), {})), QStringList{u("inAsubB")});
    EXPECT_TRUE(index->inFolder(u("A%"), {}).empty());
    EXPECT_EQ(names(index->ungrouped({})), QStringList{u("none")}) << "a space in a folder's name is no blank";
    EXPECT_EQ(names(index->matching(u("a@"), {inA})).size(), 5);
}

// Each write the program makes reaches the next view, with no restart and no call to the index.
TEST_F(Index, EveryWriteIsSeenByTheNextView) {
    const auto kept = add(u("木村"), u("k@x.jp"), u("きむら"), u("仕事/"));
    EXPECT_EQ(listed(), QStringList{u("木村")});

    record::Registration added;
    added.fields = {u("青木"), u("aoki@x.jp"), u("あおき"), QString()};
    added.slots[0] = u("仕事");
    const std::int64_t id = record::registerAddress(*db, added).value().id;
    EXPECT_EQ(listed(), (QStringList{u("青木"), u("木村")})) << "登録 of a new address";

    book::updateAddress(*db, id, {u("渡辺"), u("aoki@x.jp"), u("わたなべ"), u("仕事/")});
    EXPECT_EQ(listed(), (QStringList{u("木村"), u("渡辺")})) << "登録 of a changed reading";
    EXPECT_EQ(found(u("watanabe")), QStringList{u("渡辺")});

    tree::applyFolderEdits(*db, {{u("仕事"), u("会社")}}, {u("会社")});
    index->catchUp();
    EXPECT_EQ(names(index->inFolder(u("会社"), {})), (QStringList{u("木村"), u("渡辺")})) << "folder rewrite";
    EXPECT_TRUE(index->inFolder(u("仕事"), {}).empty());

    book::deleteAddress(*db, id);
    EXPECT_EQ(listed(), QStringList{u("木村")}) << "削除";

    const QStringList lines[] = {{u("佐藤"), u("s@x.jp"), u("さとう")}, {u("安藤"), u("an@x.jp"), u("あんどう")}};
    transfer::ImportMapping mapping;
    mapping.column = {0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    transfer::importAddresses(
        *db, [&](int row, int column) { return lines[row].value(column); }, 0, 1, mapping);
    EXPECT_EQ(listed(), (QStringList{u("安藤"), u("木村"), u("佐藤")})) << "import";

    {
        store::Transaction undone(*db);
        book::deleteAddress(*db, kept);
        EXPECT_EQ(listed(), (QStringList{u("安藤"), u("佐藤")})) << "inside the transaction";
        store::Transaction nested(*db);
        add(u("仮"), u("k@x.jp"), u("あ"));
        EXPECT_EQ(listed(), (QStringList{u("仮"), u("安藤"), u("佐藤")})) << "inside the savepoint";
    }
    EXPECT_EQ(listed(), (QStringList{u("安藤"), u("木村"), u("佐藤")})) << "a write rolled back after a view";

    // Another program on the same file is not seen row by row; the index reads the file again.
    dir.openDb()->execute(QStringLiteral("UPDATE メール SET ふりがな = 'ん' WHERE ID = ?"), {kept});
    EXPECT_EQ(listed(), (QStringList{u("安藤"), u("佐藤"), u("木村")})) << "a write by another connection";
}

// The first read of a large file is cut into parts worked on beside the read and joined: every
// row keeps its texts (a byte-order mark and a NUL too), the list stands in key order, and the
// search and the duplicate view see each part.
TEST_F(Index, AFileReadInPartsGivesTheSameTextsOrderAndSearch) {
    const QString readings[] = {u("さとう"), u("サトウ"), u("ｻﾄｳ"),    u("すずき"),
                                u("Baker"),  u(""),       u("がとう"), u("かとう")};
    const QString names[] = {u("佐藤"), QString(QChar(0xFEFF)) + u("鈴木"), u("a") + QChar(0) + u("b"),
                             u("Ｔａｎａｋａ"), u("山田")};
    std::map<std::int64_t, QStringList> rows;
    std::set<std::int64_t> satou, dup;
    {
        store::Transaction tx(*db);
        for (int i = 0; i < 40000; ++i) {
            const QString reading = readings[(i * 7) % 8];
            const QString name = names[(i * 3) % 5] + QString::number(i % 1000);
            const QString address = i % 997 == 0 ? u("Same@X.jp") : QStringLiteral("u%1@x.jp").arg(i);
            const QString set = i % 2 ? u("仕事/") : QString();
            const std::int64_t id = add(name, address, reading, set);
            rows[id] = {name, address, reading, set};
            if (reading == u("さとう") || reading == u("サトウ") || reading == u("ｻﾄｳ")) satou.insert(id);
            if (i % 997 == 0) dup.insert(id);
        }
        tx.commit();
    }
    index->catchUp();
    const std::vector<addrindex::EntryNo> all = index->all({});
    ASSERT_EQ(all.size(), rows.size());
    EXPECT_TRUE(inWholeKeyOrder(all));
    std::set<std::int64_t> seen;
    for (addrindex::EntryNo e : all) {
        const std::int64_t id = index->id(e);
        ASSERT_TRUE(rows.count(id)) << id;
        const store::Row row = book::addressRow(*db, id);  // as one row is read
        const QStringList texts{index->name(e).toString(), index->address(e).toString(), index->reading(e).toString(),
                                index->folderSet(e).toString()};
        ASSERT_EQ(texts, (QStringList{row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText()})) << id;
        ASSERT_EQ(texts[0], rows[id][0]) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), rows.size());
    std::set<std::int64_t> found;
    for (addrindex::EntryNo e : index->matching(u("ｻﾄｳ"), {})) found.insert(index->id(e));
    EXPECT_EQ(found, satou);
    std::set<std::int64_t> duplicated;
    for (addrindex::EntryNo e : index->duplicates()) duplicated.insert(index->id(e));
    EXPECT_EQ(duplicated, dup);
}

// An index kept current row by row, a hundred rows and thousands at a time, and one that reads the file anew
// show the same list: rows whose keys begin alike (one reading, names that differ late) go to the
// same places either way.
TEST_F(Index, KeptCurrentAndReadAnewGiveTheSameOrder) {
    index->catchUp();
    const auto fresh = [&] {
        // On a connection of its own: a connection has one recorder of changes at a time.
        const std::unique_ptr<store::Database> otherDb = dir.openDb();
        addrindex::AddressIndex other(*otherDb);
        other.catchUp();
        QStringList out;
        for (addrindex::EntryNo e : other.all({})) out.append(other.name(e).toString() + other.address(e).toString());
        return out;
    };
    const auto kept = [&] {
        index->catchUp();
        QStringList out;
        for (addrindex::EntryNo e : index->all({}))
            out.append(index->name(e).toString() + index->address(e).toString());
        return out;
    };
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(add(QStringLiteral("さとうたろう%1").arg(i % 7), QStringLiteral("a%1@x.jp").arg(i % 5),
                          i % 3 ? u("さとうたろう") : u("サトウタロウ")));
        ASSERT_EQ(kept(), fresh()) << "one row " << i;
    }
    for (int i = 0; i < 40; i += 3) {
        book::updateAddress(*db, ids[i], {u("さとうたろう9"), u("z@x.jp"), u("さとうたろ"), {}});
        ASSERT_EQ(kept(), fresh()) << "rewritten " << i;
    }
    book::deleteAddress(*db, ids[5]);
    EXPECT_EQ(kept(), fresh()) << "deleted";
    {
        store::Transaction tx(*db);
        for (int i = 0; i < 100; ++i)
            add(QStringLiteral("さとうたろう%1").arg(i % 11), QStringLiteral("b%1@x.jp").arg(i), u("さとうたろう"));
        for (int i = 1; i < 40; i += 4) book::updateAddress(*db, ids[i], {u("青木"), u("c@x.jp"), u("あおき"), {}});
        tx.commit();
    }
    EXPECT_EQ(kept(), fresh()) << "a hundred at once";
    {
        store::Transaction tx(*db);
        for (int i = 0; i < 20000; ++i)
            add(QStringLiteral("さとうたろう%1").arg(i % 13), QStringLiteral("d%1@x.jp").arg(i % 3),
                i % 2 ? u("さとうたろう") : u("ｻﾄｳﾀﾛｳ"));
        tx.commit();
    }
    EXPECT_EQ(kept(), fresh()) << "twenty thousand new rows, read in two parts after the rows held";
}

// A catch-up of thousands of new rows, with a hundred rows written again in the same commit, into
// a list already full of rows whose keys begin alike: the new rows come in many parts, some equal
// to listed rows (which stand by their IDs) and some that differ from them only at the end of the
// name, and all land where the whole keys put them.
TEST_F(Index, ManyNewRowsAmongListedOnesTakeTheirWholeKeysPlaces) {
    const QString readings[] = {u("さとうたろう"), u("サトウタロウ"), u("ｻﾄｳﾀﾛｳ"), u("")};
    const auto nameOf = [](int i) { return QStringLiteral("さとうたろう%1").arg(i % 37, 3, 10, QChar(u'0')); };
    std::vector<std::int64_t> listedIds;
    std::map<std::int64_t, QString> live;  // ID, name
    {
        store::Transaction tx(*db);
        for (int i = 0; i < 3000; ++i) {
            listedIds.push_back(add(nameOf(i * 5), QStringLiteral("a%1@x.jp").arg(i % 4), readings[i % 4]));
            live[listedIds.back()] = nameOf(i * 5);
        }
        tx.commit();
    }
    index->catchUp();
    {
        store::Transaction tx(*db);
        for (int i = 0; i < 9000; ++i)
            live[add(nameOf(i * 3), QStringLiteral("a%1@x.jp").arg(i % 5), readings[(i / 7) % 4])] = nameOf(i * 3);
        for (int i = 0; i < 300; i += 3) {
            book::updateAddress(*db, listedIds[i], {nameOf(i + 1), u("b@x.jp"), readings[(i + 1) % 4], {}});
            live[listedIds[i]] = nameOf(i + 1);
        }
        tx.commit();
    }
    index->catchUp();
    const std::vector<addrindex::EntryNo> all = index->all({});
    ASSERT_EQ(all.size(), live.size());
    EXPECT_TRUE(inWholeKeyOrder(all));
    std::set<std::int64_t> seen;
    for (addrindex::EntryNo e : all) EXPECT_TRUE(live.count(index->id(e)) && seen.insert(index->id(e)).second);
    const auto named036 =
        std::count_if(live.begin(), live.end(), [](const auto& row) { return row.second.endsWith(u("036")); });
    EXPECT_EQ(static_cast<std::ptrdiff_t>(index->matching(u("ｻﾄｳﾀﾛｳ036"), {}).size()), named036);
}

// The duplicate view is kept from one showing to the next, and a write makes it anew.
TEST_F(Index, DuplicateViewFollowsWritesAfterItWasShown) {
    add(u("a"), u("one@x.jp"), u("あ"));
    const auto b = add(u("b"), u("one@x.jp"), u("い"));
    const auto c = add(u("c"), u("two@x.jp"), u("う"));
    index->catchUp();
    EXPECT_EQ(names(index->duplicates()), (QStringList{u("a"), u("b")}));
    EXPECT_EQ(names(index->duplicates()), (QStringList{u("a"), u("b")}));
    book::updateAddress(*db, c, {u("c"), u("ONE@x.jp"), u("う"), QString()});
    index->catchUp();
    EXPECT_EQ(names(index->duplicates()), (QStringList{u("a"), u("b"), u("c")}));
    book::deleteAddress(*db, b);
    index->catchUp();
    EXPECT_EQ(names(index->duplicates()), (QStringList{u("a"), u("c")}));
}

// Rows written again leave their old texts behind until they are the larger part; the index then
// packs itself and still shows every address.
TEST_F(Index, ManyRewritesKeepEveryAddressShown) {
    // Names in capitals with readings in katakana have search forms of their own; the others are
    // their own search forms.
    const auto nameOf = [](size_t i) {
        return QStringLiteral("%1%2").arg(i % 2 ? u"N" : u"n").arg(i, 3, 10, QChar(u'0'));
    };
    const auto readingOf = [](size_t i) { return i % 2 ? QStringLiteral("ナ%1").arg(i) : u("あ"); };
    std::vector<std::int64_t> ids;
    for (size_t i = 0; i < 300; ++i) ids.push_back(add(nameOf(i), u("a@x.jp"), readingOf(i)));
    index->catchUp();
    for (int round = 0; round < 6; ++round) {
        store::Transaction tx(*db);
        for (size_t i = 0; i < ids.size(); ++i) {
            book::updateAddress(*db, ids[i],
                                {nameOf(i), QStringLiteral("long%1@example.jp").arg(round), readingOf(i), {}});
            if (i % 100 == 0) index->catchUp();  // one row, then a hundred at a time
        }
        tx.commit();
    }
    book::deleteAddress(*db, ids[7]);
    const QStringList all = listed();
    ASSERT_EQ(all.size(), 299);
    EXPECT_EQ(all.first(), u("n000"));
    EXPECT_FALSE(all.contains(u("N007")));
    EXPECT_EQ(found(u("long5@")).size(), 299);
    EXPECT_EQ(found(u("n01")), (QStringList{u("N011"), u("N013"), u("N015"), u("N017"), u("N019"), u("n010"), u("n012"),
                                            u("n014"), u("n016"), u("n018")}));
    EXPECT_EQ(found(u("な299")), QStringList{u("N299")});
}

}  // namespace
