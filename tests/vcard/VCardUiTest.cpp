// vCard in the import and export windows: the filters, the preview and mapping of a .vcf file, the
// import, and the export in 4.0 and 3.0.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "controls/Grid.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "mainwin/AddressListPanel.h"
#include "support/GridCells.h"
#include "support/Text.h"
#include "support/UiCsvWindows.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

using namespace testing_support;

namespace {

// An empty subclass: the tests get a suite name of their own while the set-up of CsvWindowsTest
// applies unchanged.
class VCardWindows : public CsvWindowsTest {};

// Gives the sample as bytes rather than as a path, so that a test can write it out again under
// another name, as phone_sjis_21.vcf becomes phone.txt below.
QByteArray sample(const char* name) {
    return fileBytes(QStringLiteral(PELLUND_VCARD_DATA "/") + QString::fromUtf8(name));
}

QStringList listedNames(mainwin::AddressListPanel& list) {
    QStringList names;
    for (int r = 0; r < shownRows(list.addressList); ++r) names.append(shownText(list.addressList, r, 0));
    return names;
}

// One preview row a card; its two addresses become two addresses with one detail record, and the
// summary says what came in.
TEST_F(VCardWindows, ImportShowsOneRowPerCardMappedAndImportsOnOk) {
    importexport::ImportMappingWindow* window = openMappingWindow(writeFile("contacts.vcf", sample("google.vcf")));
    ASSERT_TRUE(window);
    EXPECT_EQ(dialogs.filters(), QStringList{u("アドレス帳ファイル (*.csv *.vcf *.vcard);;ＣＳＶファイル(*.csv);;"
                                               "vCardファイル(*.vcf *.vcard)")});
    EXPECT_EQ(window->previewLabel->text(), u("vCardプレビュー"));
    EXPECT_TRUE(window->headerBox->isChecked());
    EXPECT_FALSE(window->headerBox->isVisible());  // a card file always has its header row
    EXPECT_EQ(window->lineCountLabel->text(), u("全2件"));
    EXPECT_EQ(window->previewGrid->rows().text(1, 2), u("taro@example.com ::: t.yamada@example.co.jp"));
    EXPECT_EQ(window->nameBox->currentText(), u("名前"));
    EXPECT_EQ(window->addressBox->currentText(), u("アドレス"));
    EXPECT_EQ(window->readingBox->currentText(), u("ふりがな"));
    EXPECT_EQ(window->groupColumnBoxes()[0]->currentText(), u("グループ"));
    EXPECT_EQ(window->groupColumnBoxes()[1]->currentText(), u("（なし）"));
    EXPECT_TRUE(window->detailBox->isEnabled());
    EXPECT_EQ(window->detailLabel->text(), u("詳細情報に入れる項目：姓・名・携帯電話・備考・郵便番号・ＴＥＬ・ＦＡＸ・"
                                             "住所１・住所２（名前が空なら姓＋名）"));
    EXPECT_TRUE(window->detailLabel->toolTip().startsWith(u("姓←姓\n名←名\n")))
        << window->detailLabel->toolTip().toStdString();
    // Unticked, the label says the fields stay empty.
    QTest::mouseClick(window->detailBox, Qt::LeftButton);
    EXPECT_TRUE(window->detailLabel->text().contains(u("（取り込まない）")));
    QTest::mouseClick(window->detailBox, Qt::LeftButton);
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(messages.shown(), QStringList{u("3件のアドレスを取り込みました。\n詳細情報を2件作りました。\n"
                                              "新しいフォルダを3件作りました。")});
    EXPECT_FALSE(openWindow<QWidget>("ImportMappingWindow"));
    EXPECT_FALSE(openWindow<QWidget>("ImportExportWindow"));
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(queryRows(mainWindow->db(), u("SELECT 名前,アドレス,ふりがな,キー FROM メール WHERE ID > 1 ORDER BY ID")),
              (QStringList{u("山田 太郎|taro@example.com|やまだ たろう|myContacts/友人/テニス,ゴルフ/"),
                           u("山田 太郎|t.yamada@example.co.jp|やまだ たろう|myContacts/友人/テニス,ゴルフ/"),
                           u("John Smith|john.smith@example.org| |myContacts/")}));
    EXPECT_TRUE(listedNames(mainWindow->list()).contains(u("John Smith")))
        << listedNames(mainWindow->list()).join(u'|').toStdString();
}

// A file picked under the CSV filter is still read as vCard when it is one; the phone's Shift_JIS is
// detected, and the encoding box reads it again as the user says.
TEST_F(VCardWindows, FeaturePhoneFileByContentAndTheEncodingBox) {
    importexport::ImportMappingWindow* window = openMappingWindow(writeFile("phone.txt", sample("phone_sjis_21.vcf")));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->encodingBox->currentText(), u("自動判定（シフトJIS）"));
    EXPECT_EQ(window->previewGrid->rows().text(1, 1), u("高橋 健"));
    EXPECT_EQ(window->previewGrid->rows().text(1, 3), u("ﾀｶﾊｼ ｹﾝ"));
    window->encodingBox->setCurrentIndex(2);  // UTF-8; every name line of the file names its CHARSET
    EXPECT_EQ(window->previewGrid->rows().text(2, 1), u("伊藤 順子"));
    EXPECT_EQ(window->lineCountLabel->text(), u("全2件"));
}

TEST_F(VCardWindows, EmptyVCardFileIsRefusedWithAMessage) {
    ASSERT_TRUE(openImportExport());
    // The file name has to be queued before the click, since the click is what asks for it. The
    // content holds no BEGIN:VCARD line, so there are no cards to offer despite the .vcf ending.
    dialogs.queueFileName(writeFile("none.vcf", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    QTest::mouseClick(importExport->importButton, Qt::LeftButton);
    EXPECT_FALSE(openWindow<QWidget>("ImportMappingWindow"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(u("データがありません"))) << messages.shown()[0].toStdString();
}

TEST_F(VCardWindows, ExportWritesVersion4OrOnRequest3) {
    for (const auto& [filter, version] :
         {std::pair{importexport::kVCard40Filter, "VERSION:4.0"}, {importexport::kVCard30Filter, "VERSION:3.0"}}) {
        messages.clear();
        ASSERT_TRUE(openImportExport());
        dialogs.queueFileName(dir.file(QStringLiteral("list%1").arg(filter)), filter);
        QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
        const QByteArray bytes = fileBytes(dir.file(QStringLiteral("list%1.vcf").arg(filter)));
        EXPECT_TRUE(bytes.startsWith(QByteArray("BEGIN:VCARD\r\n") + version + "\r\n")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains(u("\r\nFN:既存\r\n").toUtf8()));
        EXPECT_TRUE(bytes.contains(u("\r\nX-PHONETIC-LAST-NAME:きそん\r\n").toUtf8()));
        EXPECT_EQ(messages.shown(), QStringList{u("アドレスデータを全てファイルにエクスポートしました。")});
        EXPECT_FALSE(openWindow<QWidget>("ImportExportWindow"));
    }
    // A name ending in .vcf under a CSV filter is a vCard 4.0 file too.
    ASSERT_TRUE(openImportExport());
    dialogs.queueFileName(dir.file(u("named.VCF")), 0);
    QTest::mouseClick(importExport->exportButton, Qt::LeftButton);
    EXPECT_TRUE(fileBytes(dir.file(u("named.VCF"))).startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    EXPECT_EQ(dialogs.filters().front().split(QStringLiteral(";;")).mid(2),
              (QStringList{u("vCardファイル(*.vcf)"), u("vCardファイル（vCard 3.0・古いプログラム向け）(*.vcf)")}));
}

}  // namespace
