#include <gtest/gtest.h>

#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvText.h"

using testing_support::u;

namespace {

QByteArray cp932(const QString& text) {
    transfer::Cp932Encoder enc;
    QByteArray out;
    EXPECT_TRUE(enc.tryAppend(text, out)) << text.toStdString();
    return out;
}

TEST(Cp932, UsesTheWindowsCodePage) {
    // "～" is U+FF5E, "①" and "髙" are the NEC and IBM extensions, "\" stays a backslash.
    EXPECT_EQ(cp932(u("～①髙\\~ｱ")), QByteArray("\x81\x60\x87\x40\xFB\xFC\\~\xB1"));
    EXPECT_EQ(cp932(u("山田,a@b.jp")), QByteArray("\x8E\x52\x93\x63,a@b.jp"));
}

TEST(Cp932, CharactersWithoutACodeAreWrittenAsQuestionMarks) {
    transfer::Cp932Encoder enc;
    QByteArray out;
    EXPECT_FALSE(enc.tryAppend(u("é"), out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(enc.appendReplacing(u("aé😀b山"), out), 2);
    EXPECT_EQ(out, QByteArray("a??b\x8E\x52"));
    // A converter that has met a bad character still reports the good ones as good.
    out.clear();
    EXPECT_TRUE(enc.tryAppend(u("ok"), out));
    EXPECT_EQ(enc.appendReplacing(u("ok"), out), 0);
    EXPECT_EQ(out, QByteArray("okok"));
}

TEST(FileEncoding, Utf8OnlyWithAMarkOrValidNonAsciiText) {
    const std::pair<QByteArray, transfer::TextEncoding> cases[] = {
        {"\xEF\xBB\xBF"
         "abc",
         transfer::TextEncoding::Utf8},
        {"\xE5\xB1\xB1,a", transfer::TextEncoding::Utf8},         // 山 in UTF-8
        {"\x8E\x52\x93\x63,a", transfer::TextEncoding::Cp932},    // 山田 in CP932
        {"abc,def", transfer::TextEncoding::Utf8},                // plain ASCII reads the same either way
        {"\xE5\xB1\xB1\x8E\x52", transfer::TextEncoding::Cp932},  // mixed: not valid UTF-8
    };
    for (const auto& [bytes, encoding] : cases)
        EXPECT_EQ(transfer::detectEncoding(bytes), encoding) << bytes.toHex().constData();
}

TEST(FileEncoding, DecodesEitherEncodingIntoLines) {
    transfer::DecodedLines utf8 = transfer::decodeLines("\xEF\xBB\xBF\xE5\xB1\xB1,a\r\n\xE7\x94\xB0\r\n");
    EXPECT_EQ(utf8.lines, (QStringList{u("山,a"), u("田")}));
    EXPECT_EQ(utf8.badLines, 0);
    transfer::DecodedLines sjis = transfer::decodeLines("\x8E\x52,a\r\n\x93\x63\r\n");
    EXPECT_EQ(sjis.lines, (QStringList{u("山,a"), u("田")}));
    EXPECT_EQ(sjis.encoding, transfer::TextEncoding::Cp932);
}

TEST(FileEncoding, UndecodableBytesBecomeReplacementCharactersAndAreCounted) {
    // Line 2 ends in a lone lead byte, line 4 holds a byte that is no character, line 5 a lead byte
    // before a space.
    const QByteArray bytes(
        "ok\r\n\x8E\x52\x82\r\nok\r\n\xFF"
        "a\r\n\x82 b\r\n");
    transfer::DecodedLines d = transfer::decodeLines(bytes);
    EXPECT_EQ(d.encoding, transfer::TextEncoding::Cp932);
    EXPECT_EQ(d.lines, (QStringList{u("ok"), u("山\uFFFD"), u("ok"), u("\uFFFDa"), u("\uFFFD b")}));
    EXPECT_EQ(d.badLines, 3);
    EXPECT_EQ(d.firstBadLine, 2);

    transfer::DecodedLines marked = transfer::decodeLines(
        "\xEF\xBB\xBF"
        "a\n\xE5\xB1\n");
    EXPECT_EQ(marked.encoding, transfer::TextEncoding::Utf8);
    EXPECT_EQ(marked.lines.size(), 2);
    EXPECT_EQ(marked.lines[1].front(), QChar(0xFFFD));
    EXPECT_EQ(marked.badLines, 1);
    EXPECT_EQ(marked.firstBadLine, 2);
}

// Only the one mark at the very start of a file is taken off; a U+FEFF anywhere else is text, and
// stays so whether or not another line of the file holds bytes that do not decode.
TEST(FileEncoding, OnlyTheFirstByteOrderMarkIsRemoved) {
    const QString feff(QChar(0xFEFF));
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray lines = "a\r\n" + mark + "b\r\n" + mark + mark + "\xE5\xB1\xB1\r\n";
    const QStringList expected{u("a"), feff + u("b"), feff + feff + u("山")};
    EXPECT_EQ(transfer::decodeLines(lines).lines, expected);
    EXPECT_EQ(transfer::decodeLines(mark + lines).lines, expected);
    EXPECT_EQ(transfer::decodeLines(mark + lines + "\xFF").lines, expected + QStringList{QString(QChar(0xFFFD))});
    EXPECT_EQ(transfer::decodeLines(mark + mark + "x").lines, QStringList{feff + u("x")});
    EXPECT_EQ(transfer::decodeLines(mark + mark + "x\n\xFF").lines,
              (QStringList{feff + u("x"), QString(QChar(0xFFFD))}));
}

// A UTF-16 file is read through the UTF-8 it turns into; its own mark goes, and a U+FEFF right
// after it stays text there too, in the whole-text reading and in the line-by-line one.
TEST(FileEncoding, Utf16KeepsAMarkAfterItsOwn) {
    const QString feff(QChar(0xFEFF));
    for (const QByteArray& bytes : {QByteArray("\xFF\xFE\xFF\xFE"
                                               "a\0b\0",
                                               8),
                                    QByteArray("\xFE\xFF\xFE\xFF"
                                               "\0a\0b",
                                               8)}) {
        const QStringList expected{feff + u("ab")};
        EXPECT_EQ(transfer::decodeLines(bytes).lines, expected);
        const transfer::CsvFile file = transfer::csvFileOf(bytes);
        ASSERT_EQ(file.lines.size(), 1u);
        EXPECT_EQ(file.lines.front(), expected);
    }
}

}  // namespace
