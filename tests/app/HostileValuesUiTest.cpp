// Hostile texts through the real windows: typed or pasted into the editor's boxes, the search box
// and the link window's search box, used as folder names and copied to the clipboard. Each must be
// stored byte for byte as the box held it and found exactly: no other row may match it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "editor/DetailPanel.h"
#include "editor/FolderNameDialog.h"
#include "editor/RosterLinkWindow.h"
#include "mainwin/CopyText.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace store {
static void PrintTo(const Value& v, std::ostream* os) {
    ::PrintTo(v.toText(), os);
}
}  // namespace store

namespace {

struct Hostile {
    const char* label;
    QString text;        // what the user enters
    QString stored;      // what the data file keeps: the text itself, except for half a surrogate pair
    QStringList decoys;  // texts that a wildcard, a cut at NUL or a loose comparison would take for it
    bool pasted;         // no keyboard types it: it comes in by Ctrl+V
    bool folderName;     // "\" and "/" are path syntax, so texts holding them name no single folder
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.label << " \"" << printable(h.text) << '"';
}

QString tenThousandCharacters() {
    QString s;
    while (s.size() < 10000) s += u("あいう%_x'\"*?[");
    return s.left(10000);
}

// Longer than the 32,767 characters a text box holds unless it is told otherwise. Numbered, so no
// part of it repeats: a search for a text that repeats itself costs the matcher seconds.
QString fortyThousandCharacters() {
    QString s;
    for (int i = 0; s.size() < 40000; ++i) s += u("えお%_y'\"*?[") + QString::number(i);
    return s.left(40000);
}

QString withWildcardsAsX(QString s) {
    return s.replace(u'%', u'x').replace(u'_', u'x').replace(u'*', u'x').replace(u'?', u'x');
}

std::vector<Hostile> hostileTexts() {
    const QString nul = u("a") + QChar(0) + u("b");
    const QString nulDecoy = u("a") + QChar(0) + u("c");
    const QString lone = u("x") + QChar(0xD800) + u("y");
    const QString longText = tenThousandCharacters();
    const QString longerText = fortyThousandCharacters();
    return {
        {"singleQuote", u("O'Reilly"), u("O'Reilly"), {u("OReilly"), u("O''Reilly")}, false, true},
        {"doubleQuote", u("say \"hi\""), u("say \"hi\""), {u("say hi"), u("say \"\"hi\"\"")}, false, true},
        {"percent", u("100%"), u("100%"), {u("100"), u("1000"), u("100x")}, false, true},
        {"underscore", u("a_b"), u("a_b"), {u("axb"), u("a-b")}, false, true},
        {"asterisk", u("a*b"), u("a*b"), {u("ab"), u("axyb")}, false, true},
        {"question", u("a?b"), u("a?b"), {u("axb")}, false, true},
        {"bracket", u("[ab]"), u("[ab]"), {u("a"), u("b"), u("[a]")}, false, true},
        {"backslash", u("C:\\dir"), u("C:\\dir"), {u("C:dir"), u("C:\\\\dir")}, false, false},
        {"allAtOnce", u("'\"%_*?["), u("'\"%_*?["), {u("'\"xxxx["), u("'\"%_*?")}, false, true},
        {"nul", nul, nul, {u("a"), u("xa"), nulDecoy}, true, true},
        {"tenThousand", longText, longText, {withWildcardsAsX(longText), longText.left(9999) + u("y")}, true, true},
        {"fortyThousand",
         longerText,
         longerText,
         {longerText.left(32767), longerText.left(39999) + u("z")},
         true,
         true},
        {"rightToLeft", u("\u200Fאב\u202Ecd"), u("\u200Fאב\u202Ecd"), {u("אבcd"), u("\u200Fאב")}, false, true},
        {"emoji",
         u("smile😀👍🏽"),
         u("smile😀👍🏽"),
         {u("smile😁👍🏽"), u("smile👍🏽"), u("smile😀👍")},
         false,
         true},
        {"combining",
         u("e\u0301t\u00E9"),
         u("e\u0301t\u00E9"),
         {u("\u00E9t\u00E9"), u("et\u00E9"), u("e\u0301te\u0301")},
         false,
         true},
        // UTF-8 cannot hold half a surrogate pair; it is kept as the replacement character, which no
        // search for a real character (such as "?") finds.
        {"loneSurrogate", lone, u("x\uFFFDy"), {u("x?y"), u("xy")}, true, true},
    };
}

// The stored bytes of a text column, as SQLite's hex() reads them (every byte, NUL included).
QString hexOf(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

// Types text as a keyboard does, one character per key event (a surrogate pair is one character),
// or pastes it with Ctrl+V when no keyboard types it. Either way the box ends up holding only it.
void enter(QLineEdit* box, const QString& text, bool pasted) {
    box->setFocus();
    box->clear();
    if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

QString childWithText(const controls::Tree& t, const QString& parentKey, const QString& text) {
    for (QString k = t.childKey(parentKey); !k.isEmpty(); k = t.nextKey(k))
        if (t.text(k) == text) return k;
    return {};
}

class Hostiles : public ::testing::Test {
  protected:
    void start() {
        form = startMainWindow(dir);
        ASSERT_TRUE(form->isVisible());
        list = find<controls::Grid>(form.get(), "addressList");
        tree = form->folderTree;
    }

    // The IDs in the address list, top to bottom.
    QStringList listedIds() const {
        QStringList ids;
        for (int r = 1; r < shownRows(list); ++r)
            if (!shownId(list, r).isEmpty()) ids.append(shownId(list, r));
        return ids;
    }

    int listRowOf(const QString& id) const {
        for (int r = 1; r < shownRows(list); ++r)
            if (shownId(list, r) == id) return r;
        return -1;
    }

    editor::AddressEditor* clickNew() {
        click(form->newButton);
        return openWindow<editor::AddressEditor>("AddressEditor");
    }

    editor::AddressEditor* editRow(int row) {
        doubleClickRow(list, row);
        return openWindow<editor::AddressEditor>("AddressEditor");
    }

    void search(const QString& text, bool pasted) {
        enter(find<QLineEdit>(form.get(), "searchBox"), text, pasted);
        click(find<QPushButton>(form.get(), "searchButton"));
    }

    // The main tree's folder named h lists only the address id, and each decoy folder only its own.
    void expectFoldersList(const Hostile& h, const QString& id, const QStringList& decoyIds) {
        const QString key = childWithText(*tree, u("r0"), h.stored);
        ASSERT_FALSE(key.isEmpty()) << "the folder shows in the main tree";
        clickNode(tree, key);
        EXPECT_EQ(find<QComboBox>(form.get(), "filterBox")->currentText(), h.stored);
        EXPECT_EQ(listedIds(), QStringList{id});
        for (int i = 0; i < h.decoys.size(); ++i) {
            const QString decoyKey = childWithText(*tree, u("r0"), h.decoys[i]);
            ASSERT_FALSE(decoyKey.isEmpty()) << printable(h.decoys[i]);
            clickNode(tree, decoyKey);
            EXPECT_EQ(listedIds(), QStringList{decoyIds[i]}) << "folder " << printable(h.decoys[i]);
        }
    }

    store::Row hexRow(const char* sql, const QString& id) { return form->db().queryFirst(u(sql), {id}); }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
    controls::Grid* list = nullptr;
    controls::Tree* tree = nullptr;
};

class HostileValue : public Hostiles, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileValue, EditorStoresItExactlyTheSearchFindsOnlyItAndTheCopyKeepsIt) {
    const Hostile& h = GetParam();
    {
        auto db = dir.createDb();
        for (const QString& d : h.decoys) insertAddress(*db, d, d, d);
    }
    start();
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    for (QLineEdit* box : {e->nameBox, e->addressBox, e->readingBox}) {
        enter(box, h.text, h.pasted);
        ASSERT_EQ(box->text(), h.text) << "the box holds what was entered";
    }
    click(e->saveButton);
    ASSERT_TRUE(e->lastSavedId());
    const QString id = QString::number(*e->lastSavedId());
    settle();
    ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor")) << printable(id);
    EXPECT_TRUE(messages.shown().isEmpty());

    const QString hex = hexOf(h.stored);
    EXPECT_EQ(hexRow("SELECT hex(名前), hex(アドレス), hex(ふりがな) FROM メール WHERE ID = ?", id),
              (store::Row{hex, hex, hex}));
    const int row = listRowOf(id);
    ASSERT_GT(row, 0);
    EXPECT_EQ(shownText(list, row, 0), h.stored);
    EXPECT_EQ(shownText(list, row, 1), h.stored);

    search(h.text, h.pasted);
    EXPECT_EQ(listedIds(), QStringList{id}) << "the decoys are not found";
    EXPECT_EQ(find<QLabel>(form.get(), "countLabel")->text(), u("1件"));

    // Opened again, the editor shows what was stored.
    e = editRow(1);
    ASSERT_TRUE(e);
    for (QLineEdit* box : {e->nameBox, e->addressBox, e->readingBox}) EXPECT_EQ(box->text(), h.stored);
    e->close();
    settle();

    clickRow(list, 1);
    click(find<QPushButton>(form.get(), "addMarkedButton"));  // "＞"
    click(find<QPushButton>(form.get(), "copyButton"));       // copy; one entry needs no delimiter
    EXPECT_TRUE(messages.shown().isEmpty());
    // The name is quoted when it holds a character that would split the recipient; the address
    // stands as stored.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), mainwin::displayName(h.stored) + u(" <") + h.stored + u("> "));
}

class HostileFolderName : public HostileValue {};

TEST_P(HostileFolderName, ListsExactlyTheAddressesFiledInIt) {
    const Hostile& h = GetParam();
    QStringList decoyIds;
    {
        auto db = dir.createDb();
        for (const QString& d : h.decoys) {
            db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {d});
            decoyIds.append(QString::number(insertAddress(*db, u("おとり"), u("decoy@x.jp"), u("おとり"), d + u("/"))));
        }
        db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {h.text});
    }
    start();
    const QString mainKey = childWithText(*tree, u("r0"), h.stored);
    ASSERT_FALSE(mainKey.isEmpty()) << "the folder shows in the main tree";

    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    e->nameBox->setText(u("所属"));
    e->addressBox->setText(u("filed@x.jp"));
    const QString editorKey = childWithText(*e->folderTree, u("r0"), h.stored);
    ASSERT_FALSE(editorKey.isEmpty());
    clickNode(e->folderTree, editorKey);
    click(e->fileInFolderButton);  // "＞"
    EXPECT_EQ(shownText(e->folderSlotList, 1, 0), h.stored);
    click(e->saveButton);
    ASSERT_TRUE(e->lastSavedId());
    const QString id = QString::number(*e->lastSavedId());
    settle();
    ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));

    EXPECT_EQ(scalar(form->db(), u("SELECT hex(キー) FROM メール WHERE ID = ?"), {id}), hexOf(h.stored + u("/")));
    EXPECT_EQ(
        scalar(form->db(), u("SELECT count(*) FROM コード WHERE 区分 = 'メール' AND hex(キー) = ?"), {hexOf(h.stored)}),
        u("1"))
        << "the folder already had its row";

    expectFoldersList(h, id, decoyIds);
}

// The folder window gives a folder the name; the register carries it into the address filed there.
TEST_P(HostileFolderName, GivenByRenamingIsCarriedIntoTheAddressesFiledThere) {
    const Hostile& h = GetParam();
    QStringList decoyIds;
    QString id;
    {
        auto db = dir.createDb();
        for (const QString& d : h.decoys) {
            db->execute(u("INSERT INTO コード (キー,区分) VALUES(?,'メール')"), {d});
            decoyIds.append(QString::number(insertAddress(*db, u("おとり"), u("decoy@x.jp"), u("おとり"), d + u("/"))));
        }
        db->execute(u("INSERT INTO コード (キー,区分) VALUES('旧','メール')"));
        id = QString::number(insertAddress(*db, u("所属"), u("filed@x.jp"), u("しょぞく"), u("旧/")));
    }
    start();
    editor::AddressEditor* e = clickNew();
    ASSERT_TRUE(e);
    clickNode(e->folderTree, childWithText(*e->folderTree, u("r0"), u("旧")));
    click(e->renameFolderButton);  // "名称変更"
    auto* f = openWindow<editor::FolderNameDialog>("FolderNameDialog");
    ASSERT_TRUE(f);
    enter(f->nameBox, h.text, h.pasted);
    click(f->registerButton);
    settle();
    ASSERT_FALSE(openWindow<editor::FolderNameDialog>("FolderNameDialog"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(childWithText(*e->folderTree, u("r0"), h.text).isEmpty());
    e->addressBox->setText(u("new@x.jp"));
    click(e->saveButton);
    settle();
    ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));

    EXPECT_EQ(scalar(form->db(), u("SELECT hex(キー) FROM メール WHERE ID = ?"), {id}), hexOf(h.stored + u("/")));
    expectFoldersList(h, id, decoyIds);
}

TEST_P(HostileValue, DetailBoxesRoundTripThroughTheRosterAndTheLinkWindowFindsOnlyThem) {
    const Hostile& h = GetParam();
    std::int64_t addressId = 0;
    {
        auto db = dir.createDb();
        addressId = insertAddress(*db, u("本人"), u("me@x.jp"), u("ほんにん"));
        for (const QString& d : h.decoys)
            db->execute(
                u("INSERT INTO 名簿 (姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２) "
                  "VALUES (?,?,?,?,?,?,?,?,?)"),
                {d, d, d, d, d, d, d, d, d});
    }
    start();
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    for (QLineEdit* box : e->detail().boxes()) {
        enter(box, h.text, h.pasted);
        ASSERT_EQ(box->text(), h.text);
    }
    click(e->saveButton);
    settle();
    ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));

    const QString rosterId = scalar(form->db(), u("SELECT 予備１ FROM メール WHERE ID = ?"), {addressId});
    ASSERT_FALSE(rosterId.isEmpty());
    const QString hex = hexOf(h.stored);
    EXPECT_EQ(hexRow("SELECT hex(姓), hex(名), hex(携帯電話), hex(サークルネーム), hex(郵便番号), hex(ＴＥＬ), "
                     "hex(ＦＡＸ), hex(住所１), hex(住所２) FROM 名簿 WHERE ID = ?",
                     rosterId),
              store::Row(9, hex));

    e = editRow(1);
    ASSERT_TRUE(e);
    for (QLineEdit* box : e->detail().boxes()) EXPECT_EQ(box->text(), h.stored);
    click(e->detailButton);  // "詳細情報"
    auto* f = openWindow<editor::RosterLinkWindow>("RosterLinkWindow");
    ASSERT_TRUE(f);
    enter(f->searchBox, h.text, h.pasted);
    click(f->searchButton);
    ASSERT_EQ(shownRows(f->resultList), 2) << "one hit, the decoys are not found";
    EXPECT_EQ(shownId(f->resultList, 1), rosterId);
    EXPECT_EQ(shownText(f->resultList, 1, 0), h.stored);
}

std::vector<Hostile> hostileFolderNames() {
    std::vector<Hostile> names;
    for (const Hostile& h : hostileTexts())
        if (h.folderName) names.push_back(h);
    return names;
}

std::string labelOf(const ::testing::TestParamInfo<Hostile>& info) {
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileValue, ::testing::ValuesIn(hostileTexts()), labelOf);
INSTANTIATE_TEST_SUITE_P(Texts, HostileFolderName, ::testing::ValuesIn(hostileFolderNames()), labelOf);

class HostileSearch : public Hostiles {};

// Each search text is a single character that a pattern would take for a wildcard or a quote.
TEST_F(HostileSearch, ASearchForOneSpecialCharacterFindsOnlyTheRowsHoldingIt) {
    const QStringList specials{u("%"), u("_"), u("*"), u("?"), u("["), u("\\"), u("'"), u("\"")};
    QStringList ids;
    {
        auto db = dir.createDb();
        insertAddress(*db, u("ab"), u("ab@x.jp"), u("ab"));
        for (const QString& c : specials)
            ids.append(QString::number(insertAddress(*db, u("a") + c + u("b"), u("plain@x.jp"), u("ab"))));
    }
    start();
    for (int i = 0; i < specials.size(); ++i) {
        search(specials[i], false);
        EXPECT_EQ(listedIds(), QStringList{ids[i]}) << specials[i].toStdString();
    }
}

// A search text of 32,767 characters, a pattern of three times as many bytes, is still a search.
TEST_F(HostileSearch, ASearchTextAsLongAsTheBoxHoldsIsSearched) {
    const QString longest(32767, QChar(u'あ'));
    QString id;
    {
        auto db = dir.createDb();
        id = QString::number(insertAddress(*db, longest, u("long@x.jp"), u("ながい")));
        insertAddress(*db, longest.left(32766), u("shorter@x.jp"), u("みじかい"));
    }
    start();
    search(longest, true);
    EXPECT_EQ(find<QLineEdit>(form.get(), "searchBox")->text().size(), 32767);
    EXPECT_EQ(listedIds(), QStringList{id});
}

// Compares two long texts without printing 40,000 characters when they differ.
void expectWhole(const QString& got, const QString& want, const char* what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    EXPECT_TRUE(got == want) << what;
}

// Values longer than a text box's usual 32,767 characters, already in the file: opened in the editor
// and registered unchanged, every one is stored whole again; so is the delimiter at the exit.
TEST_F(Hostiles, StoredLongValuesStayWholeThroughAnUnchangedRegisterAndTheExit) {
    const QString longer = fortyThousandCharacters();
    {
        auto db = dir.createDb();
        db->execute(u("INSERT INTO 名簿 (姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２) "
                      "VALUES (?,?,?,?,?,?,?,?,?)"),
                    store::Params(9, longer));
        const std::int64_t rosterId = db->lastInsertId();
        const std::int64_t id = insertAddress(*db, longer, longer, longer, longer + u("/"));
        db->execute(u("UPDATE メール SET 予備１ = ? WHERE ID = ?"), {QString::number(rosterId), id});
        db->execute(u("DELETE FROM パラメータ WHERE コード = 'char'"));
        db->execute(u("INSERT INTO パラメータ (コード,値) VALUES('char',?)"), {longer});
    }
    start();
    expectWhole(find<QComboBox>(form.get(), "delimiterBox")->currentText(), longer, "delimiter box");
    editor::AddressEditor* e = editRow(1);
    ASSERT_TRUE(e);
    for (QLineEdit* box : {e->nameBox, e->addressBox, e->readingBox}) expectWhole(box->text(), longer, "address box");
    for (QLineEdit* box : e->detail().boxes()) expectWhole(box->text(), longer, "detail box");
    expectWhole(shownText(e->folderSlotList, 1, 0), longer, "folder slot");
    click(e->saveButton);
    settle();
    ASSERT_FALSE(openWindow<editor::AddressEditor>("AddressEditor"));
    EXPECT_TRUE(messages.shown().isEmpty());
    for (const store::Value& v : form->db().queryFirst(u("SELECT 名前, アドレス, ふりがな FROM メール")))
        expectWhole(v.toText(), longer, "address column");
    expectWhole(scalar(form->db(), u("SELECT キー FROM メール")), longer + u("/"), "folder set");
    for (const store::Value& v : form->db().queryFirst(
             u("SELECT 姓, 名, 携帯電話, サークルネーム, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２ FROM 名簿")))
        expectWhole(v.toText(), longer, "roster column");
    form->close();
    auto db = dir.openDb();
    expectWhole(scalar(*db, u("SELECT 値 FROM パラメータ WHERE コード = 'char'")), longer, "saved delimiter");
}

// Two addresses that differ only after a NUL are two addresses, not a duplicate pair.
TEST_F(HostileSearch, DuplicateViewTellsAddressesApartPastANul) {
    QStringList pair;
    {
        auto db = dir.createDb();
        insertAddress(*db, u("一"), u("a") + QChar(0) + u("b@x.jp"), u("いち"));
        insertAddress(*db, u("二"), u("a") + QChar(0) + u("c@x.jp"), u("に"));
        pair.append(QString::number(insertAddress(*db, u("三"), u("d@x.jp"), u("さん"))));
        pair.append(QString::number(insertAddress(*db, u("四"), u("D@x.jp"), u("よん"))));
    }
    start();
    clickNode(tree, u("rrr0"));
    EXPECT_EQ(listedIds(), pair);
}

}  // namespace
