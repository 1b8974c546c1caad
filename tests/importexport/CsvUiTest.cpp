/*
 * Works the CSV export and import windows with real mouse clicks and checks what comes out: the
 * bytes of the written file, the messages, the rows in the database and which windows are open or
 * enabled. A test queues a file name, and an answer where it wants "Yes", before the click that
 * asks for it, then reads the recorded messages. Import runs through three windows: the main
 * window opens the import/export window, which opens the mapping window once a file has been read,
 * and the window behind stays disabled meanwhile. The database starts with one address, 既存, so the
 * expected counts and exported files include it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/FileDialog.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/Twips.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "support/Cp932.h"
#include "support/Text.h"
#include "support/UiCsvWindows.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"
#include "transfer/CsvText.h"

using namespace testing_support;

namespace {

const QString kExported = u("アドレスデータを全てファイルにエクスポートしました。");
const QString kNoMapping = u("'データの関連付け'が設定されていません。設定してください。");

// Whether a label the user can see in window shows text: the picked path is kept, not shown.
bool showsText(QWidget* window, const QString& text) {
    // findChildren searches the nested widgets too. isVisible is false for a label in a window
    // that is not on screen, so window must be open when this is called, or the answer is false
    // whatever the labels hold.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(text)) return true;
    return false;
}

class CsvWindows : public CsvWindowsTest {
  protected:
    // Asks the database itself, so it tells what was stored whether or not the list on screen has
    // been refreshed; listCount reads the label and shows that the refresh took place.
    int addressCount() { return scalar(mainWindow->db(), u("SELECT COUNT(*) FROM メール")).toInt(); }
    QString listCount() { return find<QLabel>(mainWindow.get(), "countLabel")->text(); }
};

TEST_F(CsvWindows, ImportExportWindowOpensAtTheMainWindowAndClosingItEnablesTheMainWindow) {
    // Moved to a chosen place first, so that the position checks below show the new window
    // following the main window and not a default position.
    controls::moveTwips(mainWindow.get(), 2400, 1800);
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u("インポート／エクスポート"));
    EXPECT_FALSE(mainWindow->isEnabled());
    // Twips are 1/1440 inch, so the tolerance of 15 is one pixel at 96 dpi, room for rounding to
    // whole pixels.
    EXPECT_NEAR(controls::leftTwips(window), 2400, 15);
    EXPECT_NEAR(controls::topTwips(window), 1800, 15);
    EXPECT_EQ(window->exportButton->text(), u("アドレスのエクスポート"));
    EXPECT_EQ(window->exportButton->geometry(), controls::twipsRect(120, 720, 3375, 495));
    EXPECT_EQ(window->importButton->font().family(), u("ＭＳ Ｐゴシック"));
    EXPECT_TRUE(window->importButton->font().bold());
    EXPECT_TRUE(window->importPath().isEmpty());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    window->close();
    EXPECT_TRUE(mainWindow->isEnabled());
}

TEST_F(CsvWindows, ExportWritesEveryAddressTellsTheUserAndCloses) {
    // é has no Shift_JIS code and is written as ? when the user declines UTF-8. In the folder
    // field the slash ends a folder name and the backslash is part of one: A/B\C/ is the two
    // folders A and B\C, which without the detail columns take a cell each.
    insertAddress(mainWindow->db(), u("José"), u("j@x.jp"), u("ほせ"), u("A/B\\C/"));
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    // Queued without an extension, while the file is expected at list.csv: the extension is added
    // on the way.
    dialogs.queueFileName(dir.file(u("list")));
    QTest::mouseClick(window->exportButton, Qt::LeftButton);
    EXPECT_EQ(fileBytes(dir.file(u("list.csv"))), cp932(u("既存,old@x.jp,きそん,\r\nJos?,j@x.jp,ほせ,A,B\\C\r\n")));
    // A list of one entry: the file dialog was opened once, and its four file types are a single
    // string parted by ;; as Qt expects.
    EXPECT_EQ(dialogs.filters(),
              QStringList{u("ＣＳＶファイル（シフトJIS）(*.csv);;ＣＳＶファイル（UTF-8 BOM付き）(*.csv);;"
                            "vCardファイル(*.vcf);;vCardファイル（vCard 3.0・古いプログラム向け）(*.vcf)")});
    // Asked before writing whether to take UTF-8 for the one value Shift_JIS cannot hold: "No".
    ASSERT_EQ(messages.shown().size(), 2);
    // The count is of values that would be lost: José alone, so one.
    EXPECT_TRUE(messages.shown()[0].contains(u("1件"))) << messages.shown()[0].toStdString();
    EXPECT_EQ(messages.shown()[1], kExported);
    EXPECT_FALSE(openWindow<QWidget>("ImportExportWindow"));
    EXPECT_TRUE(mainWindow->isEnabled());
}

// The two ticks give the header line and the detail columns; the folders then share one cell.
TEST_F(CsvWindows, ExportTicksAddTheHeaderAndTheDetailColumns) {
    // Two folders, so that the shared cell has something to join: A/B/ is written as A ::: B. With
    // one cell for the folders the detail columns stay at the same place in each line.
    insertAddress(mainWindow->db(), u("伊藤 博"), u("ito@x.jp"), u("いとう"), u("A/B/"));
    // The detail row is tied to its address by the ID in its メール column; MAX(ID) is the address
    // inserted just above.
    mainWindow->db().execute(u("INSERT INTO 名簿 (姓,名,携帯電話,メール) VALUES('伊藤','博','090',?)"),
                             {scalar(mainWindow->db(), u("SELECT MAX(ID) FROM メール"))});
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    // The header is ticked before the details, because ticking the details disables this box and a
    // click on it would then do nothing.
    QTest::mouseClick(window->headerRowBox, Qt::LeftButton);
    QTest::mouseClick(window->detailColumnsBox, Qt::LeftButton);
    dialogs.queueFileName(dir.file(u("list")));
    QTest::mouseClick(window->exportButton, Qt::LeftButton);
    // Four address columns and nine detail columns make thirteen. 既存 has no detail row, yet its
    // line still carries the empty cells, twelve commas in all, so the columns line up with the
    // header.
    EXPECT_EQ(fileBytes(dir.file(u("list.csv"))),
              cp932(u("名前,アドレス,ふりがな,グループ,姓,名,携帯電話,備考,郵便番号,ＴＥＬ,ＦＡＸ,住所１,住所２\r\n"
                      "既存,old@x.jp,きそん,,,,,,,,,,\r\n伊藤 博,ito@x.jp,いとう,A ::: B,伊藤,博,090,,,,,,\r\n")));
}

// The detail columns are read back by the header line: while they are ticked the header box is
// ticked and held, and unticking them gives it back as the user left it.
TEST_F(CsvWindows, TheDetailColumnsBoxHoldsTheHeaderBox) {
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    for (const bool headerFirst : {false, true}) {
        SCOPED_TRACE(headerFirst ? "header ticked first" : "header left unticked");
        // Set directly to give each pass its starting state; the second pass starts with the box
        // enabled again because the first one unticked the details.
        window->headerRowBox->setChecked(headerFirst);
        QTest::mouseClick(window->detailColumnsBox, Qt::LeftButton);
        EXPECT_TRUE(window->headerRowBox->isChecked());
        EXPECT_FALSE(window->headerRowBox->isEnabled());
        // A click on the held box must not get through: it stays ticked.
        QTest::mouseClick(window->headerRowBox, Qt::LeftButton);
        EXPECT_TRUE(window->headerRowBox->isChecked());
        QTest::mouseClick(window->detailColumnsBox, Qt::LeftButton);
        // The state from before the hold comes back, unticked in the first pass and ticked in the
        // second, so the hold has to remember it and not just clear the box.
        EXPECT_EQ(window->headerRowBox->isChecked(), headerFirst);
        EXPECT_TRUE(window->headerRowBox->isEnabled());
    }
}

// Only a detail field has no Shift_JIS code: the question comes all the same, and "Yes" writes the
// file in UTF-8, header first.
TEST_F(CsvWindows, AnExportWithDetailsAsksAboutTheDetailFieldsToo) {
    // The address fields can all be written in Shift_JIS, so the question can come from the detail
    // row alone.
    const std::int64_t id = insertAddress(mainWindow->db(), u("伊藤"), u("ito@x.jp"), u("いとう"), u("A/"));
    // The first character of the address, 𠮷, lies outside Shift_JIS; the similar 吉 would not raise
    // the question.
    mainWindow->db().execute(u("INSERT INTO 名簿 (姓, 住所１, メール) VALUES ('伊藤', ?, ?)"),
                             {u("𠮷野町"), QString::number(id)});
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    QTest::mouseClick(window->detailColumnsBox, Qt::LeftButton);
    dialogs.queueFileName(dir.file(u("list")));
    // The answer must wait in the queue before the click, since the question is put while the
    // click is still being handled.
    messages.queueAnswer(true);
    QTest::mouseClick(window->exportButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[0].contains(u("1件"))) << messages.shown()[0].toStdString();
    EXPECT_EQ(messages.shown()[1], kExported);
    // The byte order mark comes first, then the text in UTF-8 with 𠮷 whole. The header line is
    // there though its box was never clicked, because the ticked details hold it on.
    EXPECT_EQ(fileBytes(dir.file(u("list.csv"))),
              "\xEF\xBB\xBF" +
                  u("名前,アドレス,ふりがな,グループ,姓,名,携帯電話,備考,郵便番号,ＴＥＬ,ＦＡＸ,住所１,住所２\r\n"
                    "既存,old@x.jp,きそん,,,,,,,,,,\r\n伊藤,ito@x.jp,いとう,A,伊藤,,,,,,,𠮷野町,\r\n")
                      .toUtf8());
}

TEST_F(CsvWindows, ExportCancelledOrUnwritableKeepsTheWindowOpen) {
    importexport::ImportExportWindow* window = openImportExport();
    ASSERT_TRUE(window);
    QTest::mouseClick(window->exportButton, Qt::LeftButton);  // nothing queued: the user cancels
    EXPECT_TRUE(messages.shown().isEmpty());
    // The folders in this path do not exist, so the file cannot be created; the message has to
    // name the full path.
    const QString unwritable = dir.file(u("no/such/folder/list.csv"));
    dialogs.queueFileName(unwritable);
    QTest::mouseClick(window->exportButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(unwritable));
    EXPECT_NE(messages.shown()[0], kExported);
    // The same window is still open, and the main window still disabled behind it, so the user can
    // choose another place at once.
    EXPECT_EQ(openWindow<QWidget>("ImportExportWindow"), window);
    EXPECT_FALSE(mainWindow->isEnabled());
}

// A file of twelve lines: a header and eleven addresses.
QByteArray twelveLines() {
    QString text = u("人物,連絡先,読み方\r\n");  // headers no exporter writes: nothing is picked for the user
    for (int i = 1; i <= 11; ++i) text += u("人%1,p%1@x.jp,ひと\r\n").arg(i);
    return cp932(text);
}

TEST_F(CsvWindows, PreviewCountsTheLinesWithAndWithoutTheHeader) {
    controls::moveTwips(mainWindow.get(), 2400, 1800);
    // The file sits in the test's own folder; openMappingWindow picks it through the import/export
    // window, which the test then reaches as importExport.
    importexport::ImportMappingWindow* mappingWindow = openMappingWindow(writeFile("twelve.csv", twelveLines()));
    ASSERT_TRUE(mappingWindow);
    EXPECT_EQ(mappingWindow->windowTitle(), u("データの関連付け"));
    EXPECT_NEAR(controls::leftTwips(mappingWindow), 2400, 15);
    EXPECT_FALSE(importExport->isEnabled());
    EXPECT_EQ(importExport->importPath(), dir.file(u("twelve.csv")));
    EXPECT_FALSE(showsText(importExport, importExport->importPath()));
    EXPECT_EQ(mappingWindow->filePath(), dir.file(u("twelve.csv")));
    EXPECT_FALSE(showsText(mappingWindow, mappingWindow->filePath()));
    importExport->close();  // the close box of the disabled window does nothing
    EXPECT_TRUE(importExport->isVisible());
    // The header line is a row like the others until the box says otherwise, so the grid has 12
    // rows, and row 11, counted from zero, is the eleventh address.
    EXPECT_EQ(mappingWindow->previewGrid->rows().rowCount(), 12);
    EXPECT_EQ(mappingWindow->previewGrid->rows().columnCount(), 3);
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(11, 1), u("p11@x.jp"));
    // （なし） first, so that any pick can be taken back.
    for (QComboBox* box : mappingWindow->mappingBoxes()) {
        // The three columns and the empty choice make four items. Item n is therefore column n
        // counted from one, named by the cell in the first line: item 2 is 連絡先.
        EXPECT_EQ(box->count(), 4);
        EXPECT_EQ(box->itemText(0), u("（なし）"));
        EXPECT_EQ(box->itemText(2), u("連絡先"));
        EXPECT_EQ(box->currentIndex(), 0);
    }
    EXPECT_EQ(mappingWindow->groupColumnBoxes()[9]->geometry(), controls::twipsRect(3840, 4170, 1695, 300));
    EXPECT_EQ(mappingWindow->groupColumnLabel0->text(), u("グループ１"));
    EXPECT_EQ(mappingWindow->groupColumnLabel9->text(), u("グループ１０"));

    // The colour the model gives for the top row; it is invalid when the model gives none and the
    // row is painted like the data.
    auto rowZeroBack = [mappingWindow](int c) {
        return mappingWindow->previewGrid->model()->index(0, c).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(mappingWindow->lineCountLabel->text(), u("全12件"));
    EXPECT_FALSE(rowZeroBack(2).isValid());
    // Ticking the box takes the first line out of the count, 12 to 11, and shades it like a button
    // across the columns; unticking must undo both.
    QTest::mouseClick(mappingWindow->headerBox, Qt::LeftButton);
    EXPECT_EQ(mappingWindow->lineCountLabel->text(), u("全11件"));
    EXPECT_EQ(rowZeroBack(0), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(rowZeroBack(2), QApplication::palette().color(QPalette::Button));
    QTest::mouseClick(mappingWindow->headerBox, Qt::LeftButton);
    EXPECT_EQ(mappingWindow->lineCountLabel->text(), u("全12件"));
    EXPECT_FALSE(rowZeroBack(1).isValid());
}

TEST_F(CsvWindows, OnlyTheAddressMappedImportsEveryLineAfterTheHeaderAndClosesBothWindows) {
    importexport::ImportMappingWindow* mappingWindow = openMappingWindow(writeFile("twelve.csv", twelveLines()));
    ASSERT_TRUE(mappingWindow);
    QTest::mouseClick(mappingWindow->headerBox, Qt::LeftButton);
    // Item 2 is the second column, the addresses; the name, reading and folder boxes stay at （なし）.
    mappingWindow->addressBox->setCurrentIndex(2);
    QTest::mouseClick(mappingWindow->okButton, Qt::LeftButton);
    EXPECT_EQ(messages.shown(), QStringList{u("11件のアドレスを取り込みました。")});
    // Eleven imported and the one already there; the header line would have made it thirteen.
    EXPECT_EQ(addressCount(), 12);
    // Fields with no column are stored as one space, not as NULL: a NULL in any of the three would
    // make the whole joined text NULL.
    EXPECT_EQ(scalar(mainWindow->db(),
                     u("SELECT 名前 || '|' || ふりがな || '|' || キー FROM メール WHERE アドレス = 'p7@x.jp'")),
              u(" | | "));
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT COUNT(*) FROM メール WHERE アドレス = 'メール'")), u("0"));
    EXPECT_FALSE(openWindow<QWidget>("ImportMappingWindow"));
    EXPECT_FALSE(openWindow<QWidget>("ImportExportWindow"));
    EXPECT_TRUE(mainWindow->isEnabled());
    // The main window's list was read again after the import, with no click from the user.
    EXPECT_EQ(listCount(), u("12件"));
}

TEST_F(CsvWindows, WithoutNameAddressOrReadingMappedNothingIsImported) {
    importexport::ImportMappingWindow* mappingWindow = openMappingWindow(writeFile("twelve.csv", twelveLines()));
    ASSERT_TRUE(mappingWindow);
    // A folder column by itself is not enough: the import wants the name, the address or the
    // reading mapped.
    mappingWindow->groupColumnBoxes()[0]->setCurrentIndex(1);
    QTest::mouseClick(mappingWindow->okButton, Qt::LeftButton);
    EXPECT_EQ(messages.shown(), QStringList{kNoMapping});
    // The same window stays open, so the mapping can be completed and OK pressed again.
    EXPECT_EQ(openWindow<importexport::ImportMappingWindow>("ImportMappingWindow"), mappingWindow);
    EXPECT_EQ(addressCount(), 1);
}

TEST_F(CsvWindows, GroupCellsBecomeFoldersListedOnce) {
    importexport::ImportMappingWindow* mappingWindow =
        openMappingWindow(writeFile("groups.csv", cp932(u("n1,A/B, \r\nn2,A/B, \r\n"))));
    ASSERT_TRUE(mappingWindow);
    mappingWindow->nameBox->setCurrentIndex(1);
    mappingWindow->groupColumnBoxes()[0]->setCurrentIndex(2);
    mappingWindow->groupColumnBoxes()[1]->setCurrentIndex(3);
    // No line here has an address, and this box is what lets such lines in.
    QTest::mouseClick(mappingWindow->keepWithoutAddressBox, Qt::LeftButton);  // names only
    QTest::mouseClick(mappingWindow->okButton, Qt::LeftButton);
    store::Database& db = mainWindow->db();
    // Two lines name the folders but each is listed once. The slash of A/B is stored full-width,
    // because a plain slash ends a folder name in an address's key; the space cell becomes a
    // folder called by one space.
    EXPECT_EQ(
        scalar(db,
               u("SELECT group_concat(キー, '|') FROM (SELECT キー FROM コード WHERE 区分 = 'メール' ORDER BY ID)")),
        u("A／B| "));
    // Each folder is followed by its slash: A／B/ and then the space with its own slash.
    EXPECT_EQ(scalar(db, u("SELECT キー FROM メール WHERE 名前 = 'n2'")), u("A／B/ /"));
}

TEST_F(CsvWindows, LinesWiderThanTheFirstGetColumnsAndMappingItems) {
    importexport::ImportMappingWindow* mappingWindow =
        openMappingWindow(writeFile("wide.csv", cp932(u("a,b,c,\r\nd,e,f,G1,G2\r\n"))));
    ASSERT_TRUE(mappingWindow);
    EXPECT_EQ(mappingWindow->previewGrid->rows().columnCount(), 5);
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(1, 4), u("G2"));
    // The first line has no fifth cell to name the item after, so it is named by its position.
    EXPECT_EQ(mappingWindow->groupColumnBoxes()[1]->itemText(5), u("（5列目）"));
    mappingWindow->nameBox->setCurrentIndex(1);
    // Items 4 and 5 are the columns that hold G1 and G2 in the second line.
    mappingWindow->groupColumnBoxes()[0]->setCurrentIndex(4);
    mappingWindow->groupColumnBoxes()[1]->setCurrentIndex(5);
    QTest::mouseClick(mappingWindow->keepWithoutAddressBox, Qt::LeftButton);  // names only
    QTest::mouseClick(mappingWindow->okButton, Qt::LeftButton);
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT キー FROM メール WHERE 名前 = 'd'")), u("G1/G2/"));
    // The first line has an empty fourth cell and no fifth, so it gets no folder, stored as one
    // space with no slash after it; compare the space cell above, which does make a folder.
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT キー FROM メール WHERE 名前 = 'a'")), u(" "));
}

TEST_F(CsvWindows, EmptyOrMissingFileOpensNoMappingWindow) {
    for (const QString& path : {writeFile("empty.csv", QByteArray()), dir.file(u("missing.csv"))}) {
        // Each pass must find its own message alone, not the one from the file before.
        messages.clear();
        EXPECT_FALSE(openMappingWindow(path));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.shown()[0].contains(path));
        EXPECT_TRUE(importExport->isVisible());
        EXPECT_TRUE(importExport->isEnabled());
        // Closing the window enables the main window again, so the next pass starts from the same
        // state as the first.
        importExport->close();
    }
}

TEST_F(CsvWindows, UndecodableBytesAreReportedBeforeThePreviewOpens) {
    importexport::ImportMappingWindow* mappingWindow =
        openMappingWindow(writeFile("bad.csv", QByteArray("a,b\r\nc,d\r\n\xFF,e\r\n\x82\r\n")));
    ASSERT_TRUE(mappingWindow);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(u("2行"))) << messages.shown()[0].toStdString();
    EXPECT_TRUE(messages.shown()[0].contains(u("3行目")));
    // The bad byte is shown as the replacement character and the line is kept, so the user can
    // find it in the preview.
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(2, 0), u("\uFFFD"));
}

TEST_F(CsvWindows, CancelAndTheCloseBoxLeaveTheDatabaseAlone) {
    importexport::ImportMappingWindow* mappingWindow = openMappingWindow(writeFile("twelve.csv", twelveLines()));
    ASSERT_TRUE(mappingWindow);
    // The address is mapped, so OK would have imported eleven lines; the count at the end shows
    // that neither way out did.
    mappingWindow->addressBox->setCurrentIndex(2);
    QTest::mouseClick(mappingWindow->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(openWindow<QWidget>("ImportMappingWindow"));
    EXPECT_TRUE(importExport->isVisible());
    EXPECT_TRUE(importExport->isEnabled());
    // The import/export window is still open after the cancel, so the second mapping window is
    // opened from it by hand.
    dialogs.queueFileName(dir.file(u("twelve.csv")));
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    mappingWindow = openWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    ASSERT_TRUE(mappingWindow);
    mappingWindow->close();
    EXPECT_TRUE(importExport->isEnabled());
    // The mapping window hands control back one step: the main window waits until the
    // import/export window is closed too.
    EXPECT_FALSE(mainWindow->isEnabled());
    EXPECT_EQ(addressCount(), 1);
}

// A quoted field that the file never closes is named by its line before the preview opens; the
// preview then shows that line and the rest as plain cells.
TEST_F(CsvWindows, AnUnclosedQuoteIsReportedWithItsLine) {
    importexport::ImportMappingWindow* mappingWindow =
        openMappingWindow(writeFile("open.csv", cp932(u("\"山田, 太郎\",y@x.jp\r\n\"佐藤,s@x.jp\r\nn,a\r\n"))));
    ASSERT_TRUE(mappingWindow);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(u("2行目"))) << messages.shown()[0].toStdString();
    EXPECT_EQ(mappingWindow->previewGrid->rows().rowCount(), 3);
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(0, 0), u("山田, 太郎"));
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(1, 0), u("\"佐藤"));
    EXPECT_EQ(mappingWindow->previewGrid->rows().text(2, 1), u("a"));
}

}  // namespace
