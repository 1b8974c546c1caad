#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

#include "store/Value.h"

struct sqlite3;

namespace store {

// How texts go into the data file and compare inside statements. SQLite's own LIKE and NOCASE
// read a text only up to its first NUL, so "a<NUL>b" would match every pattern that "a" matches;
// and its LIKE refuses patterns longer than 50,000 bytes, which a full search box exceeds. The
// connection therefore uses these two, which read every byte and otherwise behave as SQLite's:
// the case of Latin letters is ignored, every other character is compared exactly.

/// The UTF-8 bytes stored for a text. Half a surrogate pair has no UTF-8 form; it becomes the
/// replacement character U+FFFD (Qt would make it a "?", which a search for "?" then finds).
QByteArray storedUtf8(const QString& text);
/// The same as a value to bind.
inline StoredText storedText(const QString& text) {
    QByteArray utf8 = storedUtf8(text);
    const qsizetype size = utf8.size();
    return {std::move(utf8), 0, size};
}

/// pattern LIKE text over whole UTF-8 byte strings: "%" any run of characters, "_" one
/// character, the escape character (0 for none) makes the next pattern character literal.
bool likeMatches(std::string_view pattern, std::string_view text, char32_t escape);

/// NOCASE over whole byte strings: Latin letters folded to lower case, then byte order, then length.
int nocaseCompare(std::string_view a, std::string_view b);

/// Installs likeMatches as LIKE (with and without ESCAPE) and nocaseCompare as NOCASE on the connection.
void installTextRules(sqlite3* db);

}  // namespace store
