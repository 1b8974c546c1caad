/*
 * Checks copyText against a table: a row gives the entries, the delimiter and the address-only
 * flag, plus either the line expected back or the message that refuses the copy. One loop runs the
 * rows and compares message, copied() and text. With names shown, an entry is written as name,
 * space, bracketed address and a closing space, so a delimiter comes after that space and a line
 * ends with it.
 */
#include <gtest/gtest.h>

#include "mainwin/CopyText.h"
#include "support/Text.h"

using mainwin::copyText;
using mainwin::SelectionEntry;

namespace {

const SelectionEntry kYamada{QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")};
const SelectionEntry kSato{QStringLiteral("佐藤"), QStringLiteral("sato@example.com")};
// The name is a single space, not an empty string. The format adds its own space after the name,
// so the line starts with two.
const SelectionEntry kNoName{QStringLiteral(" "), QStringLiteral("anon@example.net")};

// A row fills either text or message and leaves the other empty. The loop takes an empty message
// to mean that copied() must be true, so a refusal needs its message here.
struct CopyCase {
    const char* what;
    std::vector<SelectionEntry> entries;
    QString delimiter;
    bool addressOnly;
    QString text;     // expected line, when copied
    QString message;  // expected message, when not
};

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
        SCOPED_TRACE(c.what);
        const mainwin::CopyOutcome out = copyText(c.entries, c.delimiter, c.addressOnly);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.copied(), c.message.isEmpty());
        EXPECT_EQ(out.text, c.text);
    }
}

}  // namespace
