#pragma once

// Texts in tests, for logic and window tests alike: Japanese literals spelt as they are, and
// QStrings in failure messages shown as a reader can tell them apart.

#include <QString>
#include <ostream>
#include <string>

namespace testing_support {

/// The UTF-8 literal as a QString.
inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The text as a failure message shows it: what prints as itself is written as UTF-8; control and
/// format characters (NUL, the direction marks), combining marks and halves of surrogate pairs are
/// written by their numbers (\u0301), so texts that look alike are told apart; a long text is cut
/// after 60 characters and its length given.
inline std::string printable(const QString& text) {
    constexpr qsizetype kShown = 60;
    std::string out;
    for (qsizetype i = 0; i < text.size() && i < kShown; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text.mid(i, 2).toStdString();
            ++i;
            continue;
        }
        const QChar::Category kind = c.category();
        const bool byNumber = c.isSurrogate() || kind == QChar::Other_Control || kind == QChar::Other_Format ||
                              kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining ||
                              kind == QChar::Mark_Enclosing;
        if (byNumber)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')).toStdString();
        else
            out += QString(c).toStdString();
    }
    if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

}  // namespace testing_support

// GoogleTest finds a printer by the namespace of the printed type, and QString is in the global one.
// Every test file that compares QStrings includes this header, so each prints them the same way.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << testing_support::printable(text) << '"';
}
