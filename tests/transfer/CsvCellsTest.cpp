#include <gtest/gtest.h>

#include "support/Text.h"
#include "transfer/CsvCells.h"
#include "transfer/LineReader.h"

using testing_support::u;

namespace {

// Lines without a quote at the start of a cell read as they always have: split at every comma.
TEST(SplitCells, UnquotedCellsSplitAtEveryCommaAndKeepQuotesAndSpaces) {
    const std::pair<const char*, QStringList> cases[] = {
        {"", {QString()}},
        {"a", {u("a")}},
        {"a,", {u("a"), QString()}},
        {"a,,b", {u("a"), QString(), u("b")}},
        {",", {QString(), QString()}},
        {" a , b ", {u(" a "), u(" b ")}},
        {"a\"b\"c,d\"", {u("a\"b\"c"), u("d\"")}},
        {" \"x,y\"", {u(" \"x"), u("y\"")}},  // the space comes first: not a quoted cell
        {"名前,アドレス", {u("名前"), u("アドレス")}},
    };
    for (const auto& [line, cells] : cases) {
        EXPECT_EQ(transfer::splitCells(u(line)), cells) << line;
        EXPECT_EQ(transfer::splitPlainCells(u(line)), cells) << line;
    }
}

TEST(SplitCells, HasNoLimitOnTheNumberOfCells) {
    QStringList many;
    for (int i = 0; i < 250; ++i) many.append(QString::number(i));
    EXPECT_EQ(transfer::splitCells(many.join(u',')), many);
}

TEST(CsvCells, SlashesBecomeCommasOrFullWidthSlashesAndTheLengthStays) {
    EXPECT_EQ(transfer::slashesToCommas(u("A/B\\C/")), u("A,B\\C,"));
    EXPECT_EQ(transfer::slashesToFullWidth(u("A/B//")), u("A／B／／"));
    EXPECT_EQ(transfer::slashesToFullWidth(u("A\\B")), u("A\\B"));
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
    for (const auto& [in, out] : cases) EXPECT_EQ(transfer::withCsvExtension(u(in)), u(out)) << in;
}

TEST(LineReader, EndsLinesAtCrLfAndCrAndAtLfOnlyInAFileWithoutCr) {
    const std::pair<QByteArray, std::vector<QByteArray>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b\nc", "d"}},  // a spreadsheet's line break inside a cell
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"\n\r", {"\n"}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<QByteArray> got;
        const transfer::FileLines<QByteArrayView> split = transfer::splitLines(QByteArrayView(text));
        for (QByteArrayView line : split.lines) got.push_back(line.toByteArray());
        EXPECT_EQ(split.plainFrom, -1);
        EXPECT_EQ(got, expected) << text.toHex().constData();
    }
}

TEST(LineReader, DecodedTextSplitsTheSameWay) {
    const QString text = u("名前,\"a\r\nb\"\r\nアドレス\n\rふりがな");
    std::vector<QString> got;
    for (QStringView line : transfer::splitLines(QStringView(text)).lines) got.push_back(line.toString());
    EXPECT_EQ(got, (std::vector<QString>{u("名前,\"a\r\nb\""), u("アドレス\n"), u("ふりがな")}));
}

// A cell that begins with a quote runs to the next lone quote: "" inside it is one quote, and
// commas and line breaks inside it are text.
TEST(SplitCells, QuotedCells) {
    const std::pair<const char*, QStringList> cases[] = {
        {"\"佐藤, 次郎\",jiro@example.jp", {u("佐藤, 次郎"), u("jiro@example.jp")}},
        {"\"a\"\"b\",c", {u("a\"b"), u("c")}},
        {"\"\"\"\"", {u("\"")}},
        {"\"\"", {QString()}},
        {"\"\",\"\"", {QString(), QString()}},
        {"\"x\",", {u("x"), QString()}},
        {",\"x\"", {QString(), u("x")}},
        {"\"l1\r\nl2\nl3\rl4\",x", {u("l1\r\nl2\nl3\rl4"), u("x")}},
        {"\" x \",y", {u(" x "), u("y")}},
        {"\"x\"y z,w", {u("xy z"), u("w")}},  // text after the closing quote stays in the cell
        {"\"x\" ,w", {u("x "), u("w")}},
        {"\"x\"\"y\"\"\",\"a,b\",c\"d\"", {u("x\"y\""), u("a,b"), u("c\"d\"")}},
        // A quoted cell that never closes: the line reads as a plain line.
        {"\"a,b", {u("\"a"), u("b")}},
        {"x,\"a\"\",b", {u("x"), u("\"a\"\""), u("b")}},
    };
    for (const auto& [line, cells] : cases) EXPECT_EQ(transfer::splitCells(u(line)), cells) << line;
}

TEST(CsvCells, OnlyCellsWithCommaQuoteCrOrLfAreQuoted) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" ", " "},
        {"山田 太郎", "山田 太郎"},
        {"a\\b/c'd", "a\\b/c'd"},
        {"a,b", "\"a,b\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"a\rb", "\"a\rb\""},
        {"a\nb", "\"a\nb\""},
        {"\r\n", "\"\r\n\""},
    };
    for (const auto& [value, cell] : cases) EXPECT_EQ(transfer::quoteCell(u(value)), u(cell)) << value;
}

// Whatever the values hold, the written line reads back as the same values, and as one line.
TEST(CsvCells, WrittenLinesReadBackAsTheSameValues) {
    const QStringList hostile = {u(""),           u(" "),    u(","),      u("\""),     u("\"\""),
                                 u("\",\""),      u("a,b"),  u("\"a\""),  u("a\"\"b"), u("\r"),
                                 u("\n"),         u("\r\n"), u("x\r\ny"), u(" \"x"),   u("x\" "),
                                 u("佐藤, 次郎"), u(",,,"),  u("\"\"\""), u("\\"),     u("a\n\"b,\r")};
    for (const QString& v : hostile) {
        for (const QStringList& values : {QStringList{v}, QStringList{v, v}, QStringList{u("n"), v, u("r")}}) {
            const QString line = transfer::joinCells(values);
            EXPECT_EQ(transfer::splitCells(line), values) << line.toStdString();
            const QString file = line + u("\r\n") + line + u("\r\n");
            EXPECT_EQ(transfer::splitLines(QStringView(file)).lines.size(), 2u) << line.toStdString();
        }
    }
}

// A quote opens a quoted field only at the start of a cell; a field still open at the end of the
// file sends the rest of the file, from the line it belongs to, to plain reading.
TEST(LineReader, LineBreaksInsideQuotesAreTextAndAnUnclosedFieldIsFound) {
    struct Case {
        QByteArray text;
        std::vector<QByteArray> lines;
        int unclosedQuoteLine;
        qsizetype plainFrom;
    };
    const Case cases[] = {
        {"\"a\r\nb\",c\r\nd", {"\"a\r\nb\",c", "d"}, 0, -1},
        {"\"a\nb\"\nc\n", {"\"a\nb\"", "c"}, 0, -1},
        {"x,\"a\rb\"\r", {"x,\"a\rb\""}, 0, -1},
        {"\"a\"\"\r\nb\"\r\nc", {"\"a\"\"\r\nb\"", "c"}, 0, -1},
        {"a\"b\r\nc\"", {"a\"b", "c\""}, 0, -1},  // not at the start of a cell: text
        {"\"\",x\r\n", {"\"\",x"}, 0, -1},
        {"a\r\nb,\"c\r\nd\r\n", {"a", "b,\"c", "d"}, 2, 1},
        {"\"x\r\ny\"\r\n\"z\r\nw", {"\"x\r\ny\"", "\"z", "w"}, 3, 1},
        {"\"p\r\nq\",r,\"s\r\nt", {"\"p", "q\",r,\"s", "t"}, 2, 0},
        {"a\n\"b\nc", {"a", "\"b", "c"}, 2, 1},
        {"a\r\n\"b\nc\r\n\"\"\r\n", {"a", "\"b\nc", "\"\""}, 2, 1},  // the rest splits at CR only
        {"\"", {"\""}, 1, 0},
    };
    for (const Case& c : cases) {
        const transfer::FileLines<QByteArrayView> split = transfer::splitLines(QByteArrayView(c.text));
        std::vector<QByteArray> got;
        for (QByteArrayView line : split.lines) got.push_back(line.toByteArray());
        EXPECT_EQ(got, c.lines) << c.text.toHex().constData();
        EXPECT_EQ(split.unclosedQuoteLine, c.unclosedQuoteLine) << c.text.toHex().constData();
        EXPECT_EQ(split.plainFrom, c.plainFrom) << c.text.toHex().constData();
    }
}

}  // namespace
