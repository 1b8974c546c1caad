/*
 * Checks that a CSV file scanned from disk gives the same rows and facts as the same bytes decoded
 * whole in memory. manyLines builds a large text that two of the tests write to a temporary file;
 * wholeFileRows turns the bytes into the expected rows, and scanCsvFile yields an object that
 * hands out cells by row number. The other tests cover the progress callback, stopping from it, a
 * file cut short after the scan, and empty or missing files.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "support/Cp932.h"
#include "support/Text.h"
#include "transfer/CsvCells.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvRows.h"
#include "transfer/CsvText.h"

using namespace testing_support;

namespace {

// The file as the preview read it when it held the whole file in memory: decoded in one piece,
// split into lines, each line split into cells.
std::vector<QStringList> wholeFileRows(const QByteArray& bytes, transfer::EncodingChoice choice,
                                       transfer::TextEncoding* used) {
    const transfer::DecodedLines d = transfer::decodeLines(bytes, choice);
    *used = d.encoding;
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < d.lines.size(); ++i)
        rows.push_back(d.plainFrom >= 0 && i >= d.plainFrom ? transfer::splitPlainCells(d.lines[i])
                                                            : transfer::splitCells(d.lines[i]));
    return rows;
}

// About 2.5 MB of lines, so that lines fall across every read of the file: short and long lines,
// quoted cells holding commas, doubled quotes and line breaks, one cell longer than a whole read,
// and empty lines.
QString manyLines() {
    QString text;
    for (int i = 0; i < 30000; ++i) {
        switch (i % 5) {
            case 0:
                text += u("山田太郎%1,yamada%1@example.jp,やまだ,仕事\\関東,友人\r\n").arg(i);
                break;
            case 1:
                text += u("\"佐藤, 次郎%1\",\"a\"\"b\",\"行1\r\n行2\",x\r\n").arg(i);
                break;
            case 2:
                text += u("\r\n");
                break;
            case 3:
                // The first cell is 0 to 240 characters long: i = 8 gives 40, i = 3 gives 120, and
                // i = 28 leaves it empty. Each ｱ takes one byte in CP932 but three in UTF-8, so
                // line starts fall at different offsets in the two encodings.
                text += QString(i % 7 * 40, u'ｱ') + u(",long%1\r\n").arg(i);
                break;
            default:
                text += u("a,b,c,d,e,f,%1\r\n").arg(i);
        }
        // 20000 is a multiple of 5, so this follows a case 0 line. The closing quote comes only
        // after the line break, which keeps the break inside the huge cell.
        if (i == 20000) text += u("\"") + QString(1200000, u'x') + u("\r\n\",huge\r\n");
    }
    return text;
}

struct Case {
    const char* what;
    QByteArray bytes;
    transfer::EncodingChoice choice;
};

TEST(CsvFileRows, RowsReadBackFromTheFileAreTheRowsOfTheWholeFileRead) {
    const QString text = manyLines();
    QByteArray badByte = cp932(text);
    // Where the two bytes land among the characters does not matter, since the expected rows are
    // computed from the same damaged bytes.
    badByte.insert(500000, "\x81\x20");  // a lead byte without its trail byte
    const Case cases[] = {
        {"CP932", cp932(text), transfer::EncodingChoice::Auto},
        {"CP932 with an undecodable byte", badByte, transfer::EncodingChoice::Auto},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), transfer::EncodingChoice::Auto},
        {"a UTF-8 mark read as CP932", QByteArray("\xEF\xBB\xBF") + cp932(text), transfer::EncodingChoice::Cp932},
        {"a quoted cell left open near the end", cp932(text + u("x,\"open\r\nq,r\r\ns")),
         transfer::EncodingChoice::Auto},
        {"LF lines", cp932(QString(text).replace(u("\r\n"), u("\n"))), transfer::EncodingChoice::Auto},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites this one path. The scan is local to the loop body, so it is gone
        // before the next case replaces the file under it.
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out what QFile still buffers; without it the scan could meet a shorter
        // file than c.bytes.
        f.close();
        transfer::TextEncoding used;
        const std::vector<QStringList> expected = wholeFileRows(c.bytes, c.choice, &used);
        const transfer::CsvFile whole = transfer::csvFileOf(c.bytes, c.choice);

        const transfer::CsvScan scan = transfer::scanCsvFile(path, c.choice);
        ASSERT_EQ(scan.error, transfer::CsvReadError::None);
        const transfer::CsvFileRows& rows = *scan.rows;
        // This must stop the test on a mismatch, because the loops below index expected by the
        // scan's row numbers.
        ASSERT_EQ(rows.rowCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(rows.facts().encoding, used);
        EXPECT_EQ(rows.facts().badLines, whole.badLines);
        EXPECT_EQ(rows.facts().firstBadLine, whole.firstBadLine);
        EXPECT_EQ(rows.facts().unclosedQuoteLine, whole.unclosedQuoteLine);
        EXPECT_EQ(rows.columnCount(), whole.columns);
        EXPECT_EQ(whole.lines, expected);
        // In order, as the import reads them, and backwards, as a user scrolls up the preview.
        for (int r = 0; r < rows.rowCount(); ++r) ASSERT_EQ(rows.cells(r), expected[static_cast<size_t>(r)]) << r;
        // 97 is not a multiple of 5, so the jumps still pass through the different line shapes
        // while reading only about one row in a hundred.
        for (int r = rows.rowCount() - 1; r >= 0; r -= 97) ASSERT_EQ(rows.cells(r), expected[static_cast<size_t>(r)]);
    }
}

TEST(CsvFileRows, ProgressClimbsToTheWholeFileAndFalseStopsTheReading) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp932(manyLines()));
    f.close();
    std::vector<qint64> seen;
    qint64 whole = 0;
    ASSERT_EQ(transfer::scanCsvFile(path, transfer::EncodingChoice::Auto,
                                    [&](qint64 done, qint64 total) {
                                        seen.push_back(done);
                                        whole = total;
                                        return true;
                                    })
                  .error,
              transfer::CsvReadError::None);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // f is closed by now, so size() asks the file system for the length on disk.
    EXPECT_EQ(whole, f.size());
    EXPECT_EQ(seen.back(), whole);

    int asked = 0;
    const transfer::CsvScan stopped =
        transfer::scanCsvFile(path, transfer::EncodingChoice::Auto, [&](qint64, qint64) { return ++asked < 3; });
    EXPECT_EQ(stopped.error, transfer::CsvReadError::Stopped);
    // The callback answers true twice and false on the third call; a count of exactly 3 shows it
    // is not asked again after false.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(stopped.rows);
}

TEST(CsvFileRows, AFileThatChangesAfterTheReadingIsNoticed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a,b\r\nc,d\r\n");
    // Flushed rather than closed, as f is resized below; the scan has to find all 10 bytes.
    f.flush();
    const transfer::CsvScan scan = transfer::scanCsvFile(path);
    ASSERT_TRUE(scan.rows);
    EXPECT_TRUE(scan.rows->unchanged());
    // Four bytes leave "a,b\r", while the second row began at byte 5.
    f.resize(4);
    EXPECT_FALSE(scan.rows->unchanged());
    EXPECT_EQ(scan.rows->cells(1), QStringList());  // no longer in the file: no made-up cells
}

TEST(CsvFileRows, AnEmptyOrMissingFileHasNoRows) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("empty.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(transfer::scanCsvFile(f.fileName()).error, transfer::CsvReadError::Empty);
    EXPECT_EQ(transfer::scanCsvFile(dir.filePath(QStringLiteral("none.csv"))).error,
              transfer::CsvReadError::CannotOpen);
}

}  // namespace
