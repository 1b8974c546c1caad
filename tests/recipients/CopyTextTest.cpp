/*
 * Checks the line of text that copyText builds from the selected recipients, and the message it
 * gives when it cannot build one. Two tables drive the tests: one varies the entries, the
 * delimiter and the address-only switch, the other varies a single name to see when it is quoted.
 * A last test combines quoting with a delimiter. An outcome holds either text or a message, and
 * the tests compare the unused one as empty.
 */
#include <gtest/gtest.h>

#include "recipients/CopyText.h"
#include "support/Text.h"

using recipients::copyText;
using recipients::SelectionEntry;

namespace {

const SelectionEntry kYamada{QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")};
const SelectionEntry kSato{QStringLiteral("佐藤"), QStringLiteral("sato@example.com")};
// A name of one space is the blank marker for an empty name. It is copied as it stands, so the
// space before the bracket comes on top of it and the line begins with two spaces.
const SelectionEntry kNoName{QStringLiteral(" "), QStringLiteral("anon@example.net")};

// Set text or message and leave the other empty: the loop compares both, and it derives the
// expected copied() from the message being empty.
struct CopyCase {
    const char* what;
    std::vector<SelectionEntry> entries;
    QString delimiter;
    bool addressOnly;
    QString text;     // expected line, when copied
    QString message;  // expected message, when not
};

// With names, an entry is written as name, space, bracketed address and one more space, and the
// delimiter follows that last space. For two entries and a comma this gives "> ," between them and
// "> " at the end. In the address-only form there are no extra spaces. The delimiter is required
// from two entries on, and an empty selection is reported before a missing delimiter is.
const CopyCase kCases[] = {
    {"two entries with a comma end with the space after '>'",
     {kYamada, kSato},
     ",",
     false,
     "山田 太郎 <yamada@example.jp> ,佐藤 <sato@example.com> ",
     ""},
    {"two entries, addresses only", {kYamada, kSato}, ",", true, "yamada@example.jp,sato@example.com", ""},
    {"one entry needs no delimiter", {kYamada}, "", false, "山田 太郎 <yamada@example.jp> ", ""},
    {"one entry, address only, no delimiter", {kSato}, "", true, "sato@example.com", ""},
    {"one entry gets no delimiter at its end", {kSato}, "; ", true, "sato@example.com", ""},
    {"a delimiter of several characters stands whole between entries only",
     {kYamada, kSato, kNoName},
     "; ",
     true,
     "yamada@example.jp; sato@example.com; anon@example.net",
     ""},
    {"a delimiter is taken as typed, not as a pattern",
     {kSato, kSato},
     "\\%",
     true,
     "sato@example.com\\%sato@example.com",
     ""},
    {"a blank-marker name gives two spaces before '<'", {kNoName}, ",", false, "  <anon@example.net> ", ""},
    {"order of selection is kept, duplicates included",
     {kSato, kYamada, kSato},
     "、",
     true,
     "sato@example.com、yamada@example.jp、sato@example.com",
     ""},
    {"nothing selected", {}, ",", false, "", "メールアドレスが設定されていません。\n設定してください。"},
    {"nothing selected, no delimiter either",
     {},
     "",
     true,
     "",
     "メールアドレスが設定されていません。\n設定してください。"},
    {"two entries without a delimiter",
     {kYamada, kSato},
     "",
     false,
     "",
     "メールアドレスが複数設定されています。\n区切り記号を入力してください"},
    {"two addresses without a delimiter",
     {kYamada, kSato},
     "",
     true,
     "",
     "メールアドレスが複数設定されています。\n区切り記号を入力してください"},
};

TEST(CopyText, Cases) {
    for (const CopyCase& c : kCases) {
        // The trace puts the case's description into a failure message. As the checks are EXPECTs,
        // one failing case does not hide those after it.
        SCOPED_TRACE(c.what);
        const recipients::CopyOutcome out = copyText(c.entries, c.delimiter, c.addressOnly);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.copied(), c.message.isEmpty());
        EXPECT_EQ(out.text, c.text);
    }
}

// A name with a character that ends or splits a recipient is quoted, so a mail program reads one
// recipient with the whole name; every other name stands as it is.
struct NameCase {
    // The name as stored, before any quoting.
    QString name;
    QString line;  // the copy line of that one entry with the address taro@example.jp
};

// Inside the quotes, a quote or backslash gets a backslash before it, so C:\Taro is copied as
// "C:\\Taro". The Japanese comma, the apostrophe, the hyphen and the full stop do not trigger
// quoting. An empty name leaves one space before the bracket, and the blank marker leaves two.
const NameCase kNameCases[] = {
    {"Yamada, Taro", "\"Yamada, Taro\" <taro@example.jp> "},
    {"Yamada; Taro", "\"Yamada; Taro\" <taro@example.jp> "},
    {"Taro (Sales)", "\"Taro (Sales)\" <taro@example.jp> "},
    {"<Taro>", "\"<Taro>\" <taro@example.jp> "},
    {"taro@home", "\"taro@home\" <taro@example.jp> "},
    {"Re: Taro", "\"Re: Taro\" <taro@example.jp> "},
    {"[Taro]", "\"[Taro]\" <taro@example.jp> "},
    {"Taro \"Tiger\" Yamada", "\"Taro \\\"Tiger\\\" Yamada\" <taro@example.jp> "},
    {"C:\\Taro", "\"C:\\\\Taro\" <taro@example.jp> "},
    {"山田、太郎", "山田、太郎 <taro@example.jp> "},
    {"山田 太郎", "山田 太郎 <taro@example.jp> "},
    {"O'Brien-Smith.Jr", "O'Brien-Smith.Jr <taro@example.jp> "},
    {" ", "  <taro@example.jp> "},
    {"", " <taro@example.jp> "},
};

TEST(CopyText, NamesThatWouldSplitARecipientAreQuoted) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name.toStdString());
        // One entry needs no delimiter, so the empty one passed here does not lead to a message.
        EXPECT_EQ(copyText({{c.name, QStringLiteral("taro@example.jp")}}, QString(), false).text, c.line);
    }
}

TEST(CopyText, QuotingLeavesTheDelimiterAndTheAddressOnlyFormAlone) {
    const std::vector<SelectionEntry> entries = {{QStringLiteral("Yamada, Taro"), QStringLiteral("taro@example.jp")},
                                                 kSato};
    // The comma in the name lies inside quotes and the delimiter outside, so the line still reads
    // as two recipients. Without names there is nothing to quote, and the addresses are joined
    // directly.
    EXPECT_EQ(copyText(entries, QStringLiteral(","), false).text,
              QStringLiteral("\"Yamada, Taro\" <taro@example.jp> ,佐藤 <sato@example.com> "));
    EXPECT_EQ(copyText(entries, QStringLiteral(","), true).text, QStringLiteral("taro@example.jp,sato@example.com"));
}

}  // namespace
