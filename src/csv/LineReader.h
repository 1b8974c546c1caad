#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <vector>

namespace csv {

// A line ends at a CR, at a CR LF pair, or at a lone LF (files written on Linux end their lines
// with LF alone). The terminator is not part of the line. A last line without terminator counts
// like any other; a terminator at the very end adds no line, while an empty line before the end
// is a line of its own. An empty text has no lines.

namespace detail {
inline char16_t unit(char c) {
    return static_cast<char16_t>(static_cast<unsigned char>(c));
}
inline char16_t unit(QChar c) {
    return c.unicode();
}
}  // namespace detail

/// The lines of a text, as views into it. Works on raw bytes (QByteArrayView) and on decoded text
/// (QStringView) alike, since CR and LF are the same single unit in both of our encodings.
template <class View>
std::vector<View> splitLines(View text) {
    std::vector<View> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = detail::unit(text[i]);
        if (c != u'\r' && c != u'\n') continue;
        lines.push_back(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && detail::unit(text[i + 1]) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(text.sliced(start));
    return lines;
}

}  // namespace csv
