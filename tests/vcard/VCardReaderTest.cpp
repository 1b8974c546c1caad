// Reading content lines as other programs write them: folding, escapes, quoted-printable, charsets,
// parameters in any letter case, grouped properties, and where each reading field comes from.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <functional>

#include "support/Text.h"
#include "vcard/ContentLine.h"
#include "vcard/Reader.h"

namespace {

using testing_support::u;
using vcard::Card;
using vcard::Charset;

// The literals in this file are UTF-8, so the Shift_JIS cases get their bytes here. 表 becomes 0x95
// 0x5C, for example: its second byte is the code of a backslash, which a reader that looks for
// escapes byte by byte would take for one.
QByteArray cp932(const char* utf8) {
    QStringEncoder enc("CP932");
    return enc.encode(QString::fromUtf8(utf8));
}

// The card made of these lines between BEGIN:VCARD and END:VCARD.
Card cardOf(const QByteArray& lines, Charset charset = Charset::Utf8) {
    // The lines passed in must end with a line end of their own, or END:VCARD would run on as part
    // of the last value and close nothing.
    const std::vector<Card> cards = vcard::readCards("BEGIN:VCARD\r\n" + lines + "END:VCARD\r\n", charset);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns a Card. A blank card then stands in, so that front() is not called on an empty
    // vector.
    EXPECT_EQ(cards.size(), 1u);
    return cards.empty() ? Card() : cards.front();
}

// One row of the table: the lines of a single card, and the one text taken from that card to be
// compared. The charset stands last with a default, so only a row about a file that is not UTF-8
// names it.
struct LineCase {
    const char* what;
    QByteArray lines;
    std::function<QString(const Card&)> field;
    QString expected;
    Charset charset = Charset::Utf8;
};

QString fn(const Card& c) {
    return c.formattedName;
}
// Unlike fn, which shows FN alone, this gives the name after the fallback: a card with only
// N:山田;太郎;;; reads as 山田 太郎.
QString name(const Card& c) {
    return vcard::nameOf(c);
}
QString reading(const Card& c) {
    return c.reading;
}
// Joining with a bar puts count and order into the one comparison: an empty EMAIL that was kept
// between two others would show as w@x||h@x.
QString emails(const Card& c) {
    return c.emails.join(u'|');
}
QString folders(const Card& c) {
    return c.folders.join(u'|');
}
// The kind is shown as its enumerator's number, so the expected texts depend on the order of
// vcard::Phone::Kind: a CELL line gives 0, HOME or WORK 1 and FAX 2. Reordering that enum breaks
// these rows though the reading is unchanged.
QString phones(const Card& c) {
    QStringList out;
    for (const vcard::Phone& p : c.phones)
        out.append(QStringLiteral("%1=%2").arg(static_cast<int>(p.kind)).arg(p.number));
    return out.join(u'|');
}

class PropertyLines : public testing::TestWithParam<LineCase> {};

TEST_P(PropertyLines, ReadAs) {
    const LineCase& c = GetParam();
    // The row's lines become a card, and the row's own function picks the field. Both sides pass
    // through the same printable(), so they stay comparable.
    EXPECT_EQ(testing_support::printable(c.field(cardOf(c.lines, c.charset))), testing_support::printable(c.expected))
        << c.what;
}

// clang-format off
const LineCase kLineCases[] = {
    {"folded with a space", "FN:Yamada\r\n  Taro\r\n", fn, u("Yamada Taro")},
    {"folded with a tab, LF line ends", "FN:Yam\n\tada\n", fn, u("Yamada")},
    {"folded inside a UTF-8 character", "FN:\xE5\xB1\r\n \xB1\xE7\x94\xB0\r\n", fn, u("山田")},
    {"lone CR line ends", "FN:A\rEMAIL:a@x\r", emails, u("a@x")},
    {"escapes in text", "FN:a\\,b\\;c\\\\d\\ne\\Nf\r\n", fn, u("a,b;c\\d\ne\nf")},
    {"unknown escape stays", "FN:C:\\temp\r\n", fn, u("C:\\temp")},
    {"N when FN is missing", "N:山田;太郎;;;\r\n", name, u("山田 太郎")},
    {"N with escaped semicolon", "N:a\\;b;c\r\n", name, u("a;b c")},
    {"quoted-printable with soft breaks",
     "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=B1=B1=\r\n=E7=94=B0 =\r\n=E5=A4=AA=E9=83=8E\r\n", fn, u("山田 太郎")},
    {"2.1 bare QUOTED-PRINTABLE in lower case", "fn;charset=utf-8;quoted-printable:=41=3d=42\r\n", fn, u("A=B")},
    {"CHARSET=SHIFT_JIS on a UTF-8 file", "FN;CHARSET=SHIFT_JIS:" + cp932("表示") + "\r\n", fn, u("表示")},
    {"Shift_JIS file, trail byte 0x5C before ;",
     "N:" + cp932("ソ") + ";" + cp932("表") + "\r\n", name, u("ソ 表"), Charset::Cp932},
    {"Shift_JIS quoted-printable",
     "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=89=D4=8E=71;;;\r\n", name, u("山田 花子")},
    {"grouped properties", "item1.EMAIL;type=INTERNET;type=pref:a@x\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n", emails,
     u("a@x")},
    {"every EMAIL in order", "EMAIL;TYPE=work:w@x\r\nEMAIL:\r\nEMAIL;TYPE=home:h@x\r\n", emails, u("w@x|h@x")},
    {"our linked e-mail is not an address", "EMAIL:a@x\r\nEMAIL;X-PELLUND-LINKED=TRUE:b@x\r\n", emails, u("a@x")},
    {"CATEGORIES, escaped comma and nesting", "CATEGORIES:会社\\\\営業,A\\,B\r\nCATEGORIES:友人\r\n", folders,
     u("会社\\営業|A,B|友人")},
    {"CATEGORIES with a bare backslash", "CATEGORIES:会社\\営業,,x\r\n", folders, u("会社\\営業|x")},
    {"phonetic names", "X-PHONETIC-FIRST-NAME:たろう\r\nX-PHONETIC-LAST-NAME:やまだ\r\n", reading, u("やまだ たろう")},
    {"phonetic last name only", "X-PHONETIC-LAST-NAME:やまだ\r\n", reading, u("やまだ")},
    {"phonetic first name only", "X-PHONETIC-FIRST-NAME:たろう\r\n", reading, u("たろう")},
    {"phonetic before SORT-STRING", "SORT-STRING:z\r\nX-PHONETIC-LAST-NAME:やまだ\r\n", reading, u("やまだ")},
    {"SORT-STRING", "VERSION:3.0\r\nSORT-STRING:やまだ たろう\r\n", reading, u("やまだ たろう")},
    {"SORT-AS on N, quoted, two parts", "N;SORT-AS=\"やまだ,たろう\":山田;太郎;;;\r\n", reading, u("やまだ たろう")},
    {"SORT-AS with caret escapes", "N;sort-as=\"a^'b^^\":x;;;;\r\n", reading, u("a\"b^")},
    {"SORT-STRING before SORT-AS", "N;SORT-AS=b:x\r\nSORT-STRING:a\r\n", reading, u("a")},
    {"SOUND;X-IRMC-N", "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:" + cp932("ﾔﾏﾀﾞ;ﾀﾛｳ;;;") + "\r\n", reading, u("ﾔﾏﾀﾞ ﾀﾛｳ")},
    {"SOUND of another kind is no reading", "SOUND;TYPE=BASIC:abc\r\n", reading, QString()},
    {"2.1 phone types", "VERSION:2.1\r\nTEL;CELL;VOICE:090\r\nTEL;FAX:03\r\nTEL;HOME:04\r\n", phones, u("0=090|2=03|1=04")},
    {"4.0 phone types quoted, tel URI",
     "VERSION:4.0\r\nTEL;TYPE=\"cell,voice\";VALUE=uri:tel:+81-90\r\nTEL;VALUE=text;TYPE=FAX:tel:1\r\n", phones,
     u("0=+81-90|2=tel:1")},
    {"3.0 number that starts with tel: is text", "VERSION:3.0\r\nTEL;TYPE=WORK:tel:5\r\n", phones, u("1=tel:5")},
    {"colon inside a quoted parameter", "N;SORT-AS=\"a:b\":x\r\n", reading, u("a:b")},
    {"line without a colon is skipped", "garbage\r\nFN:ok\r\n", fn, u("ok")},
    {"a value that starts with U+FEFF keeps it", "FN:\xEF\xBB\xBFok\r\n", fn, QChar(0xFEFF) + u("ok")},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Lines, PropertyLines, testing::ValuesIn(kLineCases));

// The card inside AGENT is neither counted nor allowed to replace the outer FN, and the last card
// is given although the file stops before its END:VCARD.
TEST(VCardFile, CardsInOrderNestedAgentAndUnendedLast) {
    const QByteArray file =
        "\xEF\xBB\xBF"
        "junk before\r\n"
        "BEGIN:VCARD\r\nFN:one\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:agent\r\nEND:VCARD\r\nEMAIL:1@x\r\nEND:VCARD\r\n"
        "\r\n"
        "begin:vcard\r\nfn:two\r\nend:vcard\r\n"
        "BEGIN:VCARD\r\nFN:three\r\n";
    const std::vector<Card> cards = vcard::readCards(file);
    // ASSERT, because the lines below index the vector.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].formattedName, u("one"));
    // This EMAIL stands after the inner END:VCARD, so it is found only if that line closes the
    // inner card and leaves the outer one open.
    EXPECT_EQ(cards[0].emails, QStringList{u("1@x")});
    EXPECT_EQ(cards[1].formattedName, u("two"));
    EXPECT_EQ(cards[2].formattedName, u("three"));
}

TEST(VCardFile, LooksLikeVCard) {
    // A byte order mark and a blank line may come before the first card, and letter case does not
    // count.
    EXPECT_TRUE(
        vcard::looksLikeVCard("\xEF\xBB\xBF\r\n"
                              "begin:VCARD\r\n"));
    // The literal is split after \xBF because the B of BEGIN is a hex digit and would be read as
    // part of the escape.
    EXPECT_TRUE(
        vcard::looksLikeVCard("\xEF\xBB\xBF"
                              "BEGIN:VCARD\n"));
    // A card further down is not enough: other text comes first here, as in a CSV file.
    EXPECT_FALSE(vcard::looksLikeVCard("名前,アドレス\r\nBEGIN:VCARD\r\n"));
    EXPECT_FALSE(vcard::looksLikeVCard(""));
}

// The property name comes back in capitals and the group without its dot. Both spellings of the
// TYPE parameter add to one set of types, and the quoted "voice,pref" counts as two.
TEST(ContentLine, ParametersAndGroup) {
    const vcard::Property p =
        vcard::parseProperty("item2.tel;Type=Cell;TYPE=\"voice,pref\";X-Y=z;HOME:1", Charset::Utf8);
    EXPECT_EQ(p.group, "item2");
    EXPECT_EQ(p.name, "TEL");
    EXPECT_TRUE(p.hasType(u"CELL"));
    EXPECT_TRUE(p.hasType(u"voice"));
    EXPECT_TRUE(p.hasType(u"pref"));
    EXPECT_TRUE(p.hasType(u"home"));  // a bare 2.1 parameter is a type
    EXPECT_EQ(p.values("X-Y"), QStringList{u("z")});
    EXPECT_EQ(p.value, "1");
}

TEST(ContentLine, QuotedPrintableKeepsBrokenSequences) {
    // Only =41 is a whole sequence and becomes A. In =4= the second digit is missing, zz are no
    // hex digits and nothing follows the last equals sign, so those bytes stay as written.
    EXPECT_EQ(vcard::decodeQuotedPrintable("a=41=4=zz="), QByteArray("aA=4=zz="));
}

}  // namespace
