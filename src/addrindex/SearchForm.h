#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace addrindex {

/// Appends the form in which a text is searched: what a Japanese reader takes for the same
/// character becomes one character. Full-width Latin letters, digits, signs and the ideographic
/// space become their half-width forms; half-width katakana become full-width, their voiced and
/// semi-voiced marks joined to the kana before them; katakana become hiragana; letters become
/// lower case. The noncharacter U+FFFF becomes U+FFFD, so it can separate the fields of one address.
void appendSearchForm(QStringView text, std::vector<char16_t>& out);
QString searchForm(QStringView text);

/// A search typed in rōmaji ("tanaka") as hiragana ("たなか"), so it finds readings written in
/// kana; empty when the search form is not rōmaji or does not turn into kana as a whole.
QString hiraganaOfRomaji(const QString& searchForm);

}  // namespace addrindex
