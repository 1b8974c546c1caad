/*
 * Tests the CSV mapping window and the export beside it: preview colours, columns picked from
 * known headers, encoding detection and re-reading, message icons, and the question asked before
 * an export loses characters. Each test writes or names a file in the temporary directory, opens
 * the windows through the fixture and clicks as a user would. File names and answers are queued
 * before the click that needs them, and messages are recorded until cleared. The database already
 * holds one address, 既存, so queries on imported rows use ID > 1.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/FileDialog.h"
#include "controls/Grid.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "support/CsvData.h"
#include "support/Text.h"
#include "support/UiCsvWindows.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"
#include "transfer/CsvText.h"

using namespace testing_support;
using controls::MessageIcon;

namespace {

class MappingWindow : public CsvWindowsTest {};

// ---- palette and icons ----

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    // Button has a colour that no other role here shares, so a cell showing it can only have taken
    // it from this role.
    p.setColor(QPalette::Button, QColor(60, 60, 70));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return p;
}

// Restores the application's colours however the test ends.
struct PaletteScope {
    QPalette saved = QApplication::palette();
    ~PaletteScope() { QApplication::setPalette(saved); }
};

TEST_F(MappingWindow, HeaderRowFollowsThePaletteAndAPlainFirstRowKeepsTheGridBackground) {
    // Has to be created before setPalette, since it saves the palette current at its construction.
    PaletteScope scope;
    QApplication::setPalette(darkPalette());
    importexport::ImportMappingWindow* window = openMappingWindow(writeFile("a.csv", "who,where\r\nA,a@x.jp\r\n"));
    ASSERT_TRUE(window);
    // A cell without a background of its own gives an empty variant, which converts to an invalid
    // QColor. Invalid therefore means that the grid's normal background shows through.
    auto back = [window](int r, int c) {
        return window->previewGrid->model()->index(r, c).data(Qt::BackgroundRole).value<QColor>();
    };
    // Unticked, the first row is drawn like every other row: light text on the dark base.
    EXPECT_FALSE(back(0, 0).isValid());
    EXPECT_FALSE(back(0, 1).isValid());
    QTest::mouseClick(window->headerBox, Qt::LeftButton);
    EXPECT_EQ(back(0, 1), QColor(60, 60, 70));
    EXPECT_FALSE(back(1, 1).isValid());

    // The desktop's colours change while the window is open: the header row follows.
    QPalette other = darkPalette();
    // Only the Button role changes, so a header colour stored when the box was ticked would still
    // be (60, 60, 70) and fail below.
    other.setColor(QPalette::Button, QColor(200, 190, 150));
    QApplication::setPalette(other);
    QCoreApplication::processEvents();  // the change reaches the windows through the event loop
    EXPECT_EQ(back(0, 0), QColor(200, 190, 150));
    QTest::mouseClick(window->headerBox, Qt::LeftButton);
    EXPECT_FALSE(back(0, 0).isValid());
}

TEST_F(MappingWindow, FailuresCarryTheWarningOrCriticalIconAndResultsTheInformationIcon) {
    // Three failures in a row, with the icons collected in click order: a file that does not exist
    // is critical, an empty file is a warning, and an export into a folder that does not exist is
    // critical.
    ASSERT_TRUE(openImportExport());
    dialogs.queueFileName(dir.file(u("missing.csv")));
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    dialogs.queueFileName(writeFile("empty.csv", ""));
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    dialogs.queueFileName(dir.file(u("no/such/folder/out.csv")));
    QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
    EXPECT_EQ(messages.icons(),
              (QList<MessageIcon>{MessageIcon::Critical, MessageIcon::Warning, MessageIcon::Critical}))
        << messages.shown().join(u'|').toStdString();

    messages.clear();
    // These header names are not recognised, so no column is picked and the import has nothing to
    // work with.
    dialogs.queueFileName(writeFile("a.csv", "who,where\r\n"));
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    importexport::ImportMappingWindow* window = openWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    ASSERT_TRUE(window);
    QTest::mouseClick(window->okButton, Qt::LeftButton);  // nothing mapped
    ASSERT_EQ(messages.icons(), QList<MessageIcon>{MessageIcon::Warning});
    // The refused import leaves the window open, so the test closes it before going on to the
    // export.
    window->close();

    messages.clear();
    dialogs.queueFileName(dir.file(u("out.csv")));
    QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
    EXPECT_EQ(messages.icons(), QList<MessageIcon>{MessageIcon::Information});
}

// ---- known headers ----

TEST_F(MappingWindow, KnownHeadersArePickedAndTheUserCanStillChangeEverything) {
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("google.csv", csvTestData("google_utf8_bom.csv")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->headerBox->isChecked());
    EXPECT_EQ(window->lineCountLabel->text(), u("全2件"));
    EXPECT_EQ(window->previewGrid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              window->palette().color(QPalette::Button));
    EXPECT_EQ(window->nameBox->currentText(), u("Name"));
    EXPECT_EQ(window->addressBox->currentText(), u("E-mail 1 - Value"));
    EXPECT_EQ(window->readingBox->currentText(), u("Yomi Name"));
    EXPECT_EQ(window->groupColumnBoxes()[0]->currentText(), u("Group Membership"));
    // The file has one group column, so the second group box stays on its empty entry.
    EXPECT_EQ(window->groupColumnBoxes()[1]->currentText(), u("（なし）"));

    // The user takes the family name instead and imports the header line too; its two address
    // cells give two addresses.
    window->nameBox->setCurrentIndex(window->nameBox->findText(u("Family Name")));
    QTest::mouseClick(window->headerBox, Qt::LeftButton);
    // Unticking the header box turns the header into an ordinary line, so the count goes from 2 to
    // 3.
    EXPECT_EQ(window->lineCountLabel->text(), u("全3件"));
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(messages.shown(), QStringList{u("4件のアドレスを取り込みました。\n詳細情報を3件作りました。\n"
                                              "新しいフォルダを2件作りました。")});
    // Three lines give four addresses: the header line yields Family Name twice, once for each
    // address cell, and the other two lines yield one each.
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT group_concat(名前, '|') FROM メール WHERE ID > 1")),
              u("Family Name|Family Name|佐藤|Ñúñez"));
}

// A box the window filled from the header is emptied with （なし）; an ASCII file is named so.
TEST_F(MappingWindow, APrefilledBoxCanBeEmptiedAndAnAsciiFileIsNamed) {
    importexport::ImportMappingWindow* window = openMappingWindow(
        writeFile("ascii.csv",
                  "Name,E-mail 1 - Value,Yomi Name,Group Membership\r\nAnn,ann@x.jp,ann,* myContacts ::: Friends\r\n"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->encodingBox->currentText(), u("自動判定（ASCII）"));
    EXPECT_EQ(window->readingBox->currentText(), u("Yomi Name"));
    window->readingBox->setCurrentIndex(window->readingBox->findText(u("（なし）")));
    // Index 0 is the empty entry. The file does hold a reading and a group, so the blanks expected
    // in the last two columns show that the emptied boxes were obeyed.
    window->groupColumnBoxes()[0]->setCurrentIndex(0);
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(queryRows(mainWindow->db(), u("SELECT 名前,アドレス,ふりがな,キー FROM メール WHERE ID > 1")),
              QStringList{u("Ann|ann@x.jp| | ")});
}

TEST_F(MappingWindow, OurOwnExportIsMappedWithEveryFolderColumnAndNoHeader) {
    // The first line has four cells and the second has five. The fifth column must still be
    // offered and mapped, which means the width cannot be taken from the first line alone.
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("own.csv", "n1,a@x.jp,r1,F1\r\nn2,b@x.jp,r2,F1,F2\r\n"));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->headerBox->isChecked());
    EXPECT_EQ(window->lineCountLabel->text(), u("全2件"));
    EXPECT_EQ(window->groupColumnBoxes()[1]->currentText(), u("（5列目）"));
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    // Both folder cells of n2 end up in one key, each followed by a slash: F1 and F2 become
    // F1/F2/.
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT キー FROM メール WHERE 名前 = 'n2'")), u("F1/F2/"));
}

// ---- encoding ----

TEST_F(MappingWindow, TheEncodingBoxShowsWhatWasDetectedAndReadsTheFileAgainWhenChanged) {
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("phone.csv", csvTestData("phone_halfwidth_kana_cp932.csv")));
    ASSERT_TRUE(window);
    QComboBox* box = window->encodingBox;
    // Entry 0 is automatic detection and carries the detected encoding in its text; the fixed
    // encodings follow at 1 and 2.
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), u("自動判定（シフトJIS）"));
    EXPECT_EQ(box->itemText(1), u("シフトJIS"));
    EXPECT_EQ(box->itemText(2), u("UTF-8"));
    EXPECT_EQ(window->previewGrid->rows().text(1, 1), u("ﾐｷ"));
    EXPECT_EQ(window->readingBox->currentText(), u("Furigana"));

    // The user changes a pick, then the encoding: the preview is read again, the pick stays.
    window->nameBox->setCurrentIndex(2);
    box->setCurrentIndex(2);
    // The half-width ﾐｷ is stored as the bytes D0 B7, which are also valid UTF-8 for the single
    // letter з. The wrong encoding thus shows as a changed cell, not as an unreadable line.
    EXPECT_EQ(window->previewGrid->rows().text(1, 1), u("з"));
    EXPECT_EQ(window->nameBox->currentIndex(), 2);
    EXPECT_TRUE(window->headerBox->isChecked());
    EXPECT_EQ(window->lineCountLabel->text(), u("全3件"));
    // Back to detection before importing, so the readings saved below must come from the latest
    // read and not from the UTF-8 one.
    box->setCurrentIndex(0);
    EXPECT_EQ(box->currentText(), u("自動判定（シフトJIS）"));
    // Row 0 of the preview is the header line, so row 3 is the last of the three data lines.
    EXPECT_EQ(window->previewGrid->rows().text(3, 1), u("ﾏｲ"));
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT group_concat(ふりがな, '|') FROM メール WHERE ID > 1")),
              u("ﾐｷ|ﾅｵ|ﾏｲ"));
    // The whole list is compared, so neither of the two re-reads may have shown a message.
    EXPECT_EQ(messages.shown(), QStringList{u("3件のアドレスを取り込みました。")});
}

TEST_F(MappingWindow, ReadingAFileInTheWrongEncodingWarnsAboutTheLinesItCannotRead) {
    importexport::ImportMappingWindow* window =
        openMappingWindow(writeFile("cards.csv", csvTestData("cards_cp932.csv")));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->previewGrid->rows().text(1, 0), u("山田 太郎"));
    EXPECT_TRUE(messages.shown().isEmpty());
    // Unlike the kana file above, these Shift_JIS bytes do not form valid UTF-8, so the re-read
    // has to report three lines.
    window->encodingBox->setCurrentIndex(2);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(u("3行"))) << messages.shown()[0].toStdString();
    EXPECT_EQ(messages.icons(), QList<MessageIcon>{MessageIcon::Warning});
    // The warning does not close the window, so the user can choose another encoding.
    EXPECT_EQ(openWindow<importexport::ImportMappingWindow>("ImportMappingWindow"), window);

    importexport::ImportMappingWindow* other = nullptr;
    window->close();
    other = openMappingWindow(writeFile("tb.csv", csvTestData("thunderbird_utf8.csv")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->encodingBox->currentText(), u("自動判定（UTF-8）"));
    EXPECT_EQ(other->previewGrid->rows().text(2, 2), u("Anna Müller"));
}

// ---- export encodings ----

TEST_F(MappingWindow, ExportAsksBeforeShiftJisWouldLoseCharactersAndOffersUtf8) {
    // The two rows fail in different fields: here the name has characters outside Shift_JIS, while
    // below the name ﾐｷ～① exists in Windows code page 932 and only the reading does not. The
    // question must count both, and not the 既存 row.
    insertAddress(mainWindow->db(), u("É𠮷😀"), u("e@x.jp"), u("えー"), u("旅/"));
    insertAddress(mainWindow->db(), u("ﾐｷ～①"), u("m@x.jp"), u("😀"));
    ASSERT_TRUE(openImportExport());
    dialogs.queueFileName(dir.file(u("asked.csv")));
    // Accepts the offer, so the file is written as UTF-8 although Shift_JIS was the choice in the
    // dialog.
    messages.queueAnswer(true);
    QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[0].contains(u("2件"))) << messages.shown()[0].toStdString();
    EXPECT_EQ(messages.icons()[0], MessageIcon::Warning);
    EXPECT_EQ(messages.shown()[1], u("アドレスデータを全てファイルにエクスポートしました。"));
    // The expected file starts with the UTF-8 byte order mark. Folder 旅/ is written without its
    // slash, and a row without a folder still ends with the comma of its empty cell.
    const QByteArray utf8 =
        "\xEF\xBB\xBF" + u("既存,old@x.jp,きそん,\r\nÉ𠮷😀,e@x.jp,えー,旅\r\nﾐｷ～①,m@x.jp,😀,\r\n").toUtf8();
    EXPECT_EQ(fileBytes(dir.file(u("asked.csv"))), utf8);
    // A finished export closes the window, so it has to be opened again for the second half.
    EXPECT_FALSE(openWindow<QWidget>("ImportExportWindow"));

    // Picked in the dialog, UTF-8 needs no question; Shift_JIS without such values asks nothing either.
    messages.clear();
    ASSERT_TRUE(openImportExport());
    // The 1 selects UTF-8 in the file dialog. The result must match the first file byte for byte,
    // whichever way UTF-8 was reached.
    dialogs.queueFileName(dir.file(u("picked.csv")), 1);
    QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
    EXPECT_EQ(messages.shown(), QStringList{u("アドレスデータを全てファイルにエクスポートしました。")});
    EXPECT_EQ(fileBytes(dir.file(u("picked.csv"))), utf8);
}

}  // namespace
