/*
 * Checks how pasted text is cut into pieces and which of them become the name and the address. The
 * text in quotes is taken first, then that in angle, square and round brackets, and what remains
 * comes last, trimmed. Of the first ten pieces, one with an @ goes to the address and another
 * non-empty one to the name, a later piece replacing an earlier one. Two tables run through the
 * same parameterized test, and a separate test takes a very long text.
 */
#include <gtest/gtest.h>

#include "record/ClipboardSplit.h"
#include "support/Text.h"

using testing_support::u;

namespace {

// name also becomes part of the test's name, so it must be unique within its table and hold
// letters, digits or underscores only. A nullopt in toName or toAddress says that no piece was
// placed there, which is not the same as an empty text.
struct PasteCase {
    const char* name;
    const char* text;
    QStringList pieces;
    std::optional<QString> toName;
    std::optional<QString> toAddress;
};

// GoogleTest prints a parameter with this operator, so a failure shows the case's name and not the
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PasteCase& c) {
    return os << c.name;
}

class ClipboardSplitCases : public ::testing::TestWithParam<PasteCase> {};

TEST_P(ClipboardSplitCases, PiecesAndWhereTheyGo) {
    const PasteCase& c = GetParam();
    const record::ClipboardSplit s = record::splitClipboardText(u(c.text));
    EXPECT_EQ(s.pieces, c.pieces);
    EXPECT_EQ(s.name, c.toName);
    EXPECT_EQ(s.address, c.toAddress);
}

// The expected pieces of the case with ten short brackets, an address and a remainder. The address
// is the eleventh piece, so it comes too late to be placed.
QStringList manyPieces() {
    QStringList p;
    for (int i = 1; i <= 10; ++i) p.append(QStringLiteral("n%1").arg(i));
    p << u("late@x.jp") << u("残り");
    return p;
}

const PasteCase kCases[] = {
    {"QuotedNameAndAddress",
     "\"山田 太郎\" <taro@example.jp>",
     {u("山田 太郎"), u("taro@example.jp")},
     u("山田 太郎"),
     u("taro@example.jp")},
    {"BareNameAndAddress",
     "山田 太郎 <taro@example.jp>",
     {u("taro@example.jp"), u("山田 太郎")},
     u("山田 太郎"),
     u("taro@example.jp")},
    {"BareAddress", "taro@example.jp", {u("taro@example.jp")}, std::nullopt, u("taro@example.jp")},
    {"PlainText", "山田 太郎", {u("山田 太郎")}, u("山田 太郎"), std::nullopt},
    {"EmptyText", "", {}, std::nullopt, std::nullopt},
    {"OnlySpaces", "  　 ", {}, std::nullopt, std::nullopt},
    {"TwoAddressesAndAComma", "<a@x.jp>, <b@y.jp>", {u("a@x.jp"), u("b@y.jp"), u(",")}, u(","), u("b@y.jp")},
    {"MissingClosingBracket",
     "山田 <taro@example.jp",
     {u("taro@example.jp"), u("山田")},
     u("山田"),
     u("taro@example.jp")},
    {"EmptyBracketsTakeAnEntryAndPlaceNothing", "山田 <>", {QString(), u("山田")}, u("山田"), std::nullopt},
    {"QuotedNameWithAtIsOverwrittenByTheAddress",
     "\"taro@old.jp\" <taro@new.jp>",
     {u("taro@old.jp"), u("taro@new.jp")},
     std::nullopt,
     u("taro@new.jp")},
    {"BracketsInsideQuotesStayInTheName",
     "\"山田 (営業) <代表>\" <y@x.jp>",
     {u("山田 (営業) <代表>"), u("y@x.jp")},
     u("山田 (営業) <代表>"),
     u("y@x.jp")},
    {"AllFourPairsInPassOrder", "(c) [b] <a@x.jp> \"d\"", {u("d"), u("a@x.jp"), u("b"), u("c")}, u("c"), u("a@x.jp")},
    {"FullWidthSpacesAreTrimmedFromTheRemainder",
     "　山田　太郎　 <taro@example.jp>",
     {u("taro@example.jp"), u("山田　太郎")},
     u("山田　太郎"),
     u("taro@example.jp")},
    {"BracketedPiecesAreNotTrimmed", "< a@x.jp >", {u(" a@x.jp ")}, std::nullopt, u(" a@x.jp ")},
    // Twelve pieces: all are taken out, only the first ten are placed.
    {"MoreThanElevenPieces", "<n1><n2><n3><n4><n5><n6><n7><n8><n9><n10><late@x.jp> 残り", manyPieces(), u("n10"),
     std::nullopt},
    {"RemainderAsEleventhPieceIsNotPlaced", "<><><><><><><><><><>山田", QStringList(10, QString()) << u("山田"),
     std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Paste, ClipboardSplitCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long text full of brackets (a whole address list copied at once) is taken apart whole. (Cutting
// each piece out and scanning again from the start froze the editor for many seconds on a text
// this long; BM_SplitClipboardText measures the sweep.)
TEST(ClipboardSplit, LongTextFullOfBracketsIsTakenApartWhole) {
    constexpr int kAddresses = 20000;
    QString text;
    for (int i = 0; i < kAddresses; ++i) text += QStringLiteral("\"名前%1\" <user%1@example.jp>, (memo) ").arg(i);
    const record::ClipboardSplit s = record::splitClipboardText(text);
    // Each round adds a quoted name, an address and a memo, which makes 3 * 20000 pieces, and the
    // leftover commas together form one more.
    ASSERT_EQ(s.pieces.size(), 3 * kAddresses + 1);
    EXPECT_EQ(s.pieces[kAddresses - 1], QStringLiteral("名前%1").arg(kAddresses - 1));
    // Pieces are grouped by kind of bracket, not by their place in the text: all names come first,
    // so the first address has index 20000.
    EXPECT_EQ(s.pieces[kAddresses], u("user0@example.jp"));
    EXPECT_EQ(s.pieces[3 * kAddresses - 1], u("memo"));
    EXPECT_EQ(s.pieces.last().count(u','), kAddresses);
    // The ten placed pieces are the names 0 to 9, of which the last stays. The addresses begin far
    // behind them, so none is placed.
    EXPECT_EQ(s.name, u("名前9"));
    EXPECT_EQ(s.address, std::nullopt);
}

// Text copied from a mail program or a table brings line breaks and tabs along; none of them may
// reach a box, and a line break inside a piece would split a name over two lines.
const PasteCase kLineBreakCases[] = {
    {"WholeLineWithLf",
     "\"鈴木 一郎\" <ichiro@example.jp>\n",
     {u("鈴木 一郎"), u("ichiro@example.jp")},
     u("鈴木 一郎"),
     u("ichiro@example.jp")},
    {"WholeLineWithCrLf",
     "\"鈴木 一郎\" <ichiro@example.jp>\r\n",
     {u("鈴木 一郎"), u("ichiro@example.jp")},
     u("鈴木 一郎"),
     u("ichiro@example.jp")},
    {"TabsAndBreaksAroundTheRemainder",
     "\t\r\n鈴木 一郎\t<ichiro@example.jp>\t\r",
     {u("ichiro@example.jp"), u("鈴木 一郎")},
     u("鈴木 一郎"),
     u("ichiro@example.jp")},
    {"BareAddressWithLf", "ichiro@example.jp\n", {u("ichiro@example.jp")}, std::nullopt, u("ichiro@example.jp")},
    {"OnlyBreaksAndTabs", "\r\n\t\n", {}, std::nullopt, std::nullopt},
    {"BreakInsideTheRemainderBecomesASpace", "鈴木\r\n一郎\n", {u("鈴木 一郎")}, u("鈴木 一郎"), std::nullopt},
    {"BreaksInsideBracketedPiecesBecomeSpaces",
     "\"鈴木\n一郎\" <ichiro@\rexample.jp>",
     {u("鈴木 一郎"), u("ichiro@ example.jp")},
     u("鈴木 一郎"),
     u("ichiro@ example.jp")},
    {"TabInsideAPieceStays", "\"鈴木\t一郎\"", {u("鈴木\t一郎")}, u("鈴木\t一郎"), std::nullopt},
    {"BracketedPieceIsStillNotTrimmed",
     "<\tichiro@example.jp\n>",
     {u("\tichiro@example.jp ")},
     std::nullopt,
     u("\tichiro@example.jp ")},
};

// The second table goes through the same test body under its own prefix. Its cases show that CR,
// LF or the pair CR LF turns into one space inside a piece, while a tab there is kept. At the ends
// of the remainder both are trimmed away, but a bracketed piece keeps its tab and the space made
// from its line break.
INSTANTIATE_TEST_SUITE_P(LineBreaks, ClipboardSplitCases, ::testing::ValuesIn(kLineBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
