/*
 * Checks the mailto URL that mailUrl builds from the selected recipients for the To, Cc or Bcc
 * field. A table gives the entries, the field and the address-only switch, and one loop compares
 * the whole URL. Names are first quoted as a mail header needs and then percent-encoded, so the
 * expected texts show both steps.
 */
#include <gtest/gtest.h>

#include "recipients/MailUrl.h"

using recipients::mailUrl;
using recipients::RecipientField;
using recipients::SelectionEntry;

namespace {

struct UrlCase {
    const char* what;
    std::vector<SelectionEntry> entries;
    RecipientField field;
    bool addressOnly;
    const char* url;
};

// The order of the two steps shows in a name with a comma: it becomes "Yamada, Taro" in quotes,
// then %22Yamada,%20Taro%22. Entries are joined by a plain comma, and the signs @, + and : stay
// readable. Unlike the copied text, no space follows the closing bracket, and a blank name drops
// the brackets too.
const UrlCase kCases[] = {
    {"a plain name and its address",
     {{"Taro", "taro@example.jp"}},
     RecipientField::To,
     false,
     "mailto:?to=Taro%20%3Ctaro@example.jp%3E"},
    {"a name with a comma is quoted before it is encoded",
     {{"Yamada, Taro", "taro@example.jp"}},
     RecipientField::To,
     false,
     "mailto:?to=%22Yamada,%20Taro%22%20%3Ctaro@example.jp%3E"},
    {"quotes and backslashes in a name are escaped, then encoded",
     {{"Taro \"T\" C:\\x", "taro@example.jp"}},
     RecipientField::Cc,
     false,
     "mailto:?cc=%22Taro%20%5C%22T%5C%22%20C:%5C%5Cx%22%20%3Ctaro@example.jp%3E"},
    {"a Japanese name goes as UTF-8",
     {{"山田", "yamada@example.jp"}},
     RecipientField::Bcc,
     false,
     "mailto:?bcc=%E5%B1%B1%E7%94%B0%20%3Cyamada@example.jp%3E"},
    {"two addresses only, joined by a comma",
     {{"Taro", "taro@example.jp"}, {"佐藤", "sato@example.com"}},
     RecipientField::Cc,
     true,
     "mailto:?cc=taro@example.jp,sato@example.com"},
    {"a blank name gives the address alone",
     {{" ", "anon@example.net"}, {"Taro", "taro@example.jp"}},
     RecipientField::To,
     false,
     "mailto:?to=anon@example.net,Taro%20%3Ctaro@example.jp%3E"},
    {"characters that would end the header value or the URL are encoded",
     {{"", "a+b&c=d?e#f%g@example.jp"}},
     RecipientField::To,
     true,
     "mailto:?to=a+b%26c%3Dd%3Fe%23f%25g@example.jp"},
};

TEST(MailUrl, Cases) {
    for (const UrlCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The URL is compared whole, so a changed field name, separator or letter case in an
        // escape such as %3C also fails.
        EXPECT_EQ(mailUrl(c.entries, c.field, c.addressOnly), QString::fromUtf8(c.url));
    }
}

}  // namespace
