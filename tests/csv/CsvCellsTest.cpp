#include <gtest/gtest.h>

#include "csv/CsvCells.h"
#include "csv/LineReader.h"

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

TEST(Parm, SplitsAtEveryCommaAndKeepsQuotesAndSpaces) {
    const std::pair<const char*, QStringList> cases[] = {
        {"", {QString()}},
        {"a", {u8("a")}},
        {"a,", {u8("a"), QString()}},
        {"a,,b", {u8("a"), QString(), u8("b")}},
        {",", {QString(), QString()}},
        {" a , b ", {u8(" a "), u8(" b ")}},
        {"\"x,y\",z", {u8("\"x"), u8("y\""), u8("z")}},
        {"名前,アドレス", {u8("名前"), u8("アドレス")}},
    };
    for (const auto& [line, cells] : cases) EXPECT_EQ(csv::splitCells(u8(line)), cells) << line;
}

TEST(Parm, HasNoLimitOnTheNumberOfCells) {
    QStringList many;
    for (int i = 0; i < 250; ++i) many.append(QString::number(i));
    EXPECT_EQ(csv::splitCells(many.join(u',')), many);
}

TEST(CsvCells, SlashesBecomeCommasOrFullWidthSlashesAndTheLengthStays) {
    EXPECT_EQ(csv::slashesToCommas(u8("A/B\\C/")), u8("A,B\\C,"));
    EXPECT_EQ(csv::slashesToFullWidth(u8("A/B//")), u8("A／B／／"));
    EXPECT_EQ(csv::slashesToFullWidth(u8("A\\B")), u8("A\\B"));
}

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
    for (const auto& [in, out] : cases) EXPECT_EQ(csv::withCsvExtension(u8(in)), u8(out)) << in;
}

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
        EXPECT_EQ(got, expected) << text.toHex().constData();
    }
}

TEST(LineReader, DecodedTextSplitsTheSameWay) {
    const QString text = u8("名前,a\r\nアドレス\n\rふりがな");
    std::vector<QString> got;
    for (QStringView line : csv::splitLines(QStringView(text))) got.push_back(line.toString());
    EXPECT_EQ(got, (std::vector<QString>{u8("名前,a"), u8("アドレス"), QString(), u8("ふりがな")}));
}

}  // namespace
