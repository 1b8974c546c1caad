/*
 * Checks the text helpers beneath the CSV code: cutting a line into cells, swapping slashes,
 * completing a file name and cutting a buffer into lines. Each case pairs an input with its exact
 * expected output, and neither a database nor a file is touched. The line splitter is run on raw
 * bytes and on decoded text and has to find the same breaks in both.
 */
#include <gtest/gtest.h>

#include "csv/CsvCells.h"
#include "csv/LineReader.h"
#include "support/Text.h"

using testing_support::u;

namespace {

// Quotes do not shield a comma here: the quoted x,y falls into two cells, each keeping one quote.
// An empty line gives one empty cell, not an empty list.
TEST(SplitCells, SplitsAtEveryCommaAndKeepsQuotesAndSpaces) {
    const std::pair<const char*, QStringList> cases[] = {
        {"", {QString()}},
        {"a", {u("a")}},
        {"a,", {u("a"), QString()}},
        {"a,,b", {u("a"), QString(), u("b")}},
        {",", {QString(), QString()}},
        {" a , b ", {u(" a "), u(" b ")}},
        {"\"x,y\",z", {u("\"x"), u("y\""), u("z")}},
        {"名前,アドレス", {u("名前"), u("アドレス")}},
    };
    for (const auto& [line, cells] : cases) EXPECT_EQ(csv::splitCells(u(line)), cells) << line;
}

TEST(SplitCells, HasNoLimitOnTheNumberOfCells) {
    QStringList many;
    for (int i = 0; i < 250; ++i) many.append(QString::number(i));
    EXPECT_EQ(csv::splitCells(many.join(u',')), many);
}

TEST(CsvCells, SlashesBecomeCommasOrFullWidthSlashesAndTheLengthStays) {
    // Both kinds of slash become commas, whereas the full-width variant below widens "/" only and
    // leaves "\" alone.
    EXPECT_EQ(csv::slashesToCommas(u("A/B\\C/")), u("A,B\\C,"));
    EXPECT_EQ(csv::slashesToFullWidth(u("A/B//")), u("A／B／／"));
    EXPECT_EQ(csv::slashesToFullWidth(u("A\\B")), u("A\\B"));
}

// The search is case-sensitive and covers folder names: old.csv/list stays as it is, while
// list.CSV gets a second extension.
TEST(CsvCells, CsvExtensionIsAppendedUnlessTheWholePathHoldsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/list", "/home/u/list.csv"},
        {"/home/u/list.csv", "/home/u/list.csv"},
        {"/home/u/list.CSV", "/home/u/list.CSV.csv"},
        {"/home/u/list.Csv", "/home/u/list.Csv.csv"},
        {"/home/u/old.csv/list", "/home/u/old.csv/list"},
        {"/home/u/list.csvx", "/home/u/list.csvx"},
        {"/home/u/list.txt", "/home/u/list.txt.csv"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(csv::withCsvExtension(u(in)), u(out)) << in;
}

// A line end closes a line instead of separating two, so a trailing one adds no empty line.
TEST(LineReader, EndsLinesAtCrCrLfAndLoneLf) {
    const std::pair<QByteArray, std::vector<QByteArray>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},  // LF ends one line, the CR after it another
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<QByteArray> got;
        for (QByteArrayView line : csv::splitLines(QByteArrayView(text))) got.push_back(line.toByteArray());
        // Hex makes the CR and LF bytes of a failing case readable.
        EXPECT_EQ(got, expected) << text.toHex().constData();
    }
}

TEST(LineReader, DecodedTextSplitsTheSameWay) {
    const QString text = u("名前,a\r\nアドレス\n\rふりがな");
    std::vector<QString> got;
    for (QStringView line : csv::splitLines(QStringView(text))) got.push_back(line.toString());
    EXPECT_EQ(got, (std::vector<QString>{u("名前,a"), u("アドレス"), QString(), u("ふりがな")}));
}

}  // namespace
