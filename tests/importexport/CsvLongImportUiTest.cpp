#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QtTest/QTest>

#include "importexport/ImportMappingWindow.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "support/UiCsvWindows.h"

using namespace testing_support;

namespace {

// Enough lines for the import to report its progress a few times.
constexpr int kLines = 2500;

QByteArray numberedLines() {
    QByteArray bytes;
    for (int i = 0; i < kLines; ++i) bytes += QStringLiteral("n%1,a%1@x.jp,r%1,G%1\r\n").arg(i).toUtf8();
    return bytes;
}

class LongImport : public CsvWindowsTest {
  protected:
    // Everything an import writes: the addresses, the folder list and the ID counter.
    QStringList everyRow() {
        store::Database& db = mainWindow->db();
        return queryRows(db, u("SELECT * FROM メール ORDER BY ID")) +
               queryRows(db, u("SELECT * FROM コード ORDER BY ID")) +
               queryRows(db, u("SELECT * FROM sqlite_sequence ORDER BY name"));
    }

    importexport::ImportMappingWindow* openMapped() {
        importexport::ImportMappingWindow* window = openMappingWindow(writeFile("long.csv", numberedLines()));
        if (window)
            for (int i = 0; i < 4; ++i) window->mappingBoxes()[static_cast<size_t>(i)]->setCurrentIndex(i + 1);
        return window;
    }

    int stepsSoFar() const { return static_cast<int>(progress.steps().size()); }
};

// Stopped part-way, the import leaves every table as it was and the window open for another try;
// that try imports every line, with its progress climbing to the last one.
TEST_F(LongImport, StoppingTheImportPutsEveryRowBackAndTheWindowStaysForAnotherTry) {
    insertAddress(mainWindow->db(), u("在"), u("z@x.jp"), {}, u("G1/"));
    mainWindow->db().execute(u("INSERT INTO コード (キー,区分) VALUES('G1','メール')"));
    importexport::ImportMappingWindow* window = openMapped();
    ASSERT_TRUE(window);
    EXPECT_TRUE(progress.texts().contains(u("ファイルを読み込んでいます…")));
    const QStringList before = everyRow();
    progress.stopAtStep(stepsSoFar() + 2);  // after 2,000 of the rows
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(everyRow(), before);
    EXPECT_EQ(messages.shown(), QStringList{u("インポートを中止しました。データは変更されていません。")});
    ASSERT_TRUE(window->isVisible());

    const int mark = stepsSoFar();
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(scalar(mainWindow->db(), u("SELECT COUNT(*) FROM メール")).toInt(), kLines + 2);
    const auto steps = progress.steps().mid(mark);
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps.front(), (std::pair<qint64, qint64>{1000, kLines}));
    EXPECT_EQ(steps.back(), (std::pair<qint64, qint64>{kLines, kLines}));
    EXPECT_EQ(progress.texts().back(), u("アドレスをインポートしています…"));
}

// Closing the window while its file is read again, or while it imports, stops the work at the
// next step: nothing waits for the rest of the file, and nothing is written.
TEST_F(LongImport, ClosingTheWindowDuringAReadOrAnImportStopsAtOnce) {
    const QStringList before = everyRow();
    for (bool duringImport : {false, true}) {
        SCOPED_TRACE(duringImport ? "import" : "read");
        importexport::ImportMappingWindow* window = openMapped();
        ASSERT_TRUE(window);
        const int mark = stepsSoFar();
        progress.onStep([&](int n) {
            if (n == mark + 1) window->close();
        });
        if (duringImport)
            QTest::mouseClick(window->okButton, Qt::LeftButton);
        else
            window->encodingBox->setCurrentIndex(2);  // read again as UTF-8
        progress.onStep({});
        EXPECT_EQ(stepsSoFar(), mark + 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(importExport->isEnabled());
        EXPECT_EQ(everyRow(), before);
        EXPECT_TRUE(messages.shown().isEmpty());
        importExport->close();
        settle();
    }
}

TEST_F(LongImport, AFileChangedAfterThePreviewIsNotImported) {
    importexport::ImportMappingWindow* window = openMapped();
    ASSERT_TRUE(window);
    const QStringList before = everyRow();
    QFile f(window->filePath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("late,l@x.jp,r,G\r\n");
    f.close();
    QTest::mouseClick(window->okButton, Qt::LeftButton);
    EXPECT_EQ(everyRow(), before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].contains(u("読み込んだ後に変更されています"))) << messages.shown()[0].toStdString();
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
