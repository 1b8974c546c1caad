#pragma once

#include <QString>

namespace store {

// LIKE patterns are made only here. The text placed in a pattern is matched literally: the
// wildcards % and _ and the escape character itself are escaped, and every statement that uses
// one of these patterns says  LIKE ? ESCAPE '\'.

/// The text with %, _ and \ escaped for a LIKE ... ESCAPE '\' pattern.
QString likeEscape(const QString& text);
/// Matches every value that begins with text.
QString likeBegins(const QString& text);
/// Matches every value that contains text.
QString likeContains(const QString& text);

}  // namespace store
