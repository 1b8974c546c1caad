#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "controls/Tree.h"
#include "editor/AddressEditor.h"
#include "mainwin/AddressListPanel.h"
#include "support/CsvData.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiClicks.h"
#include "support/UiCsvWindows.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"
#include "tree/FolderTree.h"

using namespace testing_support;

namespace {

class FirstDay : public ::testing::Test {
  protected:
    void start() {
        form = startMainWindow(dir);
        ASSERT_TRUE(form->isVisible());
        activate(form.get());
    }
    // Keys reach the shortcuts of the active window only; a window that went may leave none active.
    static void activate(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QStringList listed() const {
        QStringList names;
        for (int r = 1; r < shownRows(form->addressList); ++r) names << shownText(form->addressList, r, 0);
        return names;
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    std::unique_ptr<app::MainWindow> form;
};

// The first start makes the file; two addresses copied at once need no delimiter typed first.
TEST_F(FirstDay, TheFirstCopyOnANewFileWorks) {
    start();
    insertAddress(form->db(), u("佐藤"), u("sato@x.jp"), u("さとう"));
    insertAddress(form->db(), u("鈴木"), u("suzuki@x.jp"), u("すずき"));
    form->list().refreshList();
    click(form->addAllButton);
    click(form->copyButton);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("佐藤 <sato@x.jp> , 鈴木 <suzuki@x.jp> "));
}

// The core job by keys alone on a new file: three people found and picked, the three copied. A
// key right after the typing works on the rows the typing asked for, with no wait and no Enter.
TEST_F(FirstDay, ThreePeopleFoundPickedAndCopiedByKeysAlone) {
    start();
    for (const char* name : {"佐藤", "鈴木", "田中", "加藤", "佐々木"})
        insertAddress(form->db(), u(name), u("%1@x.jp").arg(u(name).size()), u(""));
    insertAddress(form->db(), u("佐藤"), u("sato@x.jp"), u("さとう"));
    insertAddress(form->db(), u("鈴木"), u("suzuki@x.jp"), u("すずき"));
    insertAddress(form->db(), u("田中"), u("tanaka@x.jp"), u("たなか"));
    form->list().refreshList();
    activate(form.get());
    int keys = 0;
    auto press = [&](QKeySequence key, QPushButton* button = nullptr) {
        ++keys;
        QSignalSpy clicked(button ? button : form->searchButton, &QAbstractButton::clicked);
        QTest::keySequence(QApplication::focusWidget(), key);
        if (button) {
            EXPECT_TRUE(!clicked.isEmpty() || clicked.wait(5000)) << key.toString().toStdString();
        }
    };
    for (const char* typed : {"sato", "suzuki", "tanaka"}) {
        press(QKeySequence(Qt::CTRL | Qt::Key_F));
        ASSERT_EQ(QApplication::focusWidget(), form->searchBox);
        QTest::keyClicks(form->searchBox, u(typed));
        keys += static_cast<int>(qstrlen(typed));
        press(QKeySequence(Qt::ALT | Qt::Key_Right), form->addMarkedButton);
    }
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), form->copyButton);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u("佐藤 <sato@x.jp> , 鈴木 <suzuki@x.jp> , 田中 <tanaka@x.jp> "));
    EXPECT_EQ(keys, 23);
}

// Each key presses its button as a click would (the button shown pressed for a moment), and the
// button's tooltip names it.
TEST_F(FirstDay, EachButtonsKeyOpensWhatTheButtonOpens) {
    start();
    struct Case {
        QKeySequence key;
        QPushButton* app::MainWindowControls::*button;
        const char* opens;
    };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), &app::MainWindowControls::newButton, "AddressEditor"},
        {QKeySequence(Qt::CTRL | Qt::Key_I), &app::MainWindowControls::importExportButton, "ImportExportWindow"},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), &app::MainWindowControls::settingsButton, "SettingsWindow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        activate(form.get());
        QPushButton* button = form.get()->*c.button;
        EXPECT_TRUE(button->toolTip().contains(c.key.toString(QKeySequence::NativeText)))
            << button->toolTip().toStdString();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keySequence(form.get(), c.key);
        ASSERT_TRUE(!clicked.isEmpty() || clicked.wait(5000));
        QWidget* opened = openWindow(c.opens);
        ASSERT_TRUE(opened);
        opened->close();
        settle();
        EXPECT_TRUE(form->isEnabled());
    }

    activate(form.get());
    EXPECT_TRUE(form->mailButton->toolTip().contains(u("Ctrl+M")));
    QSignalSpy clicked(form->mailButton, &QAbstractButton::clicked);
    QTest::keySequence(form.get(), QKeySequence(Qt::CTRL | Qt::Key_M));
    ASSERT_TRUE(!clicked.isEmpty() || clicked.wait(5000));
    auto* menu = form->mailButton->findChild<QMenu*>(QStringLiteral("mailMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    menu->close();
}

// After an import the tree shows the groups as folders, and the ungrouped list holds exactly the
// addresses in no folder: a Google file's groups ("* myContacts") have spaces in their names.
class FirstImport : public CsvWindowsTest {};

TEST_F(FirstImport, TheTreeFollowsAnImportAndUngroupedListsOnlyAddressesInNoFolder) {
    controls::Tree* tree = mainWindow->folderTree;
    EXPECT_TRUE(tree::childNodes(tree->nodes(), u("r0")).empty());
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("google.csv", csvTestData("google_utf8_bom.csv")));
    ASSERT_TRUE(window);
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    settle();
    ASSERT_TRUE(mainWindow->isEnabled());
    QStringList shown;
    for (const tree::ChildNode& c : tree::childNodes(tree->nodes(), u("r0"))) shown << c.text;
    QStringList stored;
    for (const store::Row& r : mainWindow->db().query(u("SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID")))
        stored << r[0].toText().section(u'\\', 0, 0);
    stored.removeDuplicates();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(shown, stored) << "the tree right after the import, without a restart";

    clickNode(tree, u("rr0"));
    QStringList ungrouped;
    for (int r = 1; r < shownRows(mainWindow->addressList); ++r) ungrouped << shownText(mainWindow->addressList, r, 0);
    const QString inNoFolder =
        scalar(mainWindow->db(), u("SELECT group_concat(名前, '|') FROM メール WHERE trim(キー) = ''"));
    EXPECT_EQ(ungrouped.join(u'|'), inNoFolder);
    // José's only groups are Google's own ("* myContacts", "* Work"), which become no folders
    // unless the user asks for them.
    EXPECT_EQ(ungrouped, (QStringList{u("既存"), u("José Ñúñez")}));
}

// What a screen reader reads: every control that takes the focus has a name of words (no glyph,
// no blank) and a description, no two controls of a window share a name, and the captions are the
// buddies of their boxes.
QStringList unnamedOrShared(QWidget* window) {
    QStringList faults;
    QSet<QString> names;
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->focusPolicy() == Qt::NoFocus || w->isHidden()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        const bool words = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
        if (!words) faults << w->objectName() + u(" is named \"") + name + QChar(u'"');
        if (a->text(QAccessible::Description).trimmed().isEmpty()) faults << w->objectName() + u(" has no description");
        if (names.contains(name)) faults << w->objectName() + u(" shares the name ") + name;
        names.insert(name);
    }
    return faults;
}

TEST_F(FirstDay, EveryControlOfTheMainWindowAndTheEditorHasANameOfItsOwn) {
    start();
    insertAddress(form->db(), u("佐藤"), u("sato@x.jp"), u("さとう"));
    form->list().refreshList();
    EXPECT_EQ(unnamedOrShared(form.get()), QStringList());
    const std::pair<QWidget*, const char*> named[] = {
        {form->addAllButton, "すべて選択に追加"},  {form->searchBox, "アドレス検索"},
        {form->delimiterBox, "区切り記号"},        {form->addressOnlyBox, "アドレスのみコピー"},
        {form->addressList, "メールアドレス一覧"},
    };
    for (const auto& [control, name] : named)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), u(name));
    EXPECT_EQ(form->searchCaption->buddy(), form->searchBox);
    // A row's ID is no column of the lists, so no reader reads a hidden number.
    EXPECT_EQ(form->addressList->model()->columnCount(), 2);
    EXPECT_EQ(form->selectionList->model()->columnCount(), 1);
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(form->importExportButton)->text(QAccessible::Description).isEmpty());

    doubleClickRow(form->addressList, 1);
    auto* e = openWindow<editor::AddressEditor>("AddressEditor");
    ASSERT_TRUE(e);
    EXPECT_EQ(unnamedOrShared(e), QStringList());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(e->deleteButton)->text(QAccessible::Name), u("アドレスを削除"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(e->deleteFolderButton)->text(QAccessible::Name),
              u("フォルダを削除"));
    EXPECT_EQ(e->nameCaption->buddy(), e->nameBox);
    for (QPushButton* glyph : {e->fileInFolderButton, e->removeFromFolderButton, e->pasteButton})
        EXPECT_FALSE(glyph->toolTip().isEmpty()) << glyph->objectName().toStdString();
    e->close();
    settle();
}

// Two entries of one name are told apart by the address in their tooltips; an empty selection
// shows no marked row.
TEST_F(FirstDay, TheSelectionShowsEachAddressAndAnEmptyOneNoMark) {
    start();
    EXPECT_TRUE(form->selectionList->selectionModel()->selectedIndexes().isEmpty());
    insertAddress(form->db(), u("佐藤"), u("sato@a.jp"), u("さとう"));
    insertAddress(form->db(), u("佐藤"), u("sato@b.jp"), u("さとう"));
    form->list().refreshList();
    click(form->addAllButton);
    ASSERT_EQ(shownRows(form->selectionList), 2);
    QStringList tips;
    for (int row = 0; row < 2; ++row) {
        const QRect r = visibleRowRect(form->selectionList, row);
        QHelpEvent help(QEvent::ToolTip, r.center(), form->selectionList->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(form->selectionList->viewport(), &help);
        tips << QToolTip::text();
    }
    EXPECT_EQ(tips, (QStringList{u("sato@a.jp"), u("sato@b.jp")}));
    click(form->removeAllButton);
    EXPECT_TRUE(form->selectionList->selectionModel()->selectedIndexes().isEmpty());
}

}  // namespace
