#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <vector>

namespace csv {

// The lines of a CSV file, where a line is one row of cells: a field that begins with a double
// quote runs to the next lone quote, so a line break inside it is text and does not end the line.
//
// Outside quotes a line ends at CR LF or at a lone CR. A lone LF ends a line only in a file that
// holds no CR at all (files from Linux and macOS); in a file with CRs it is text, as spreadsheets
// write a line break inside a cell. The terminator is not part of the line. A last line without
// terminator counts like any other; a terminator at the very end adds no line, while an empty line
// before the end is a line of its own. An empty text has no lines.
//
// A quoted field that is still open at the end of the file cannot be read as meant. The file is
// then read from the start of that field's line on as plain lines, where a quote is text and
// every line end ends a line, as files without quoting have always been read.

namespace detail {
inline char16_t unit(char c) {
    return static_cast<char16_t>(static_cast<unsigned char>(c));
}
inline char16_t unit(QChar c) {
    return c.unicode();
}
}  // namespace detail

template <class View>
struct FileLines {
    std::vector<View> lines;
    /// The number (from 1, counted by the file's line ends) of the file line on which a quoted
    /// field opens that is not closed before the end of the file; 0 when every quoted field closes.
    int unclosedQuoteLine = 0;
    /// The index of the first line read as a plain line, the one that holds that field; -1 when
    /// there is none.
    qsizetype plainFrom = -1;
};

/// The lines of a text, as views into it. Works on raw bytes (QByteArrayView) and on decoded text
/// (QStringView) alike: a quote, a comma, CR and LF are the same single unit in both of our
/// encodings and never part of a longer character.
template <class View>
FileLines<View> splitLines(View text) {
    FileLines<View> out;
    const qsizetype n = text.size();
    bool lfEnds = true;
    for (qsizetype i = 0; i < n && lfEnds; ++i) lfEnds = detail::unit(text[i]) != u'\r';
    auto at = [&text](qsizetype i) { return detail::unit(text[i]); };
    // The length of the line end at i (1 or 2), or 0 when i holds no line end.
    auto lineEnd = [&](qsizetype i) -> qsizetype {
        const char16_t c = at(i);
        if (c == u'\r') return i + 1 < n && at(i + 1) == u'\n' ? 2 : 1;
        return c == u'\n' && lfEnds ? 1 : 0;
    };

    qsizetype i = 0;
    int fileLine = 1;  // the file line that i stands on
    while (i < n) {
        const qsizetype start = i;
        const int startLine = fileLine;
        bool fieldStart = true;
        bool unclosed = false;
        qsizetype endLength = 0;
        while (i < n) {
            if (fieldStart && at(i) == u'"') {
                const int openLine = fileLine;
                qsizetype j = i + 1;
                for (;; ++j) {
                    if (j >= n) {
                        unclosed = true;
                        out.unclosedQuoteLine = openLine;
                        break;
                    }
                    if (at(j) == u'"') {
                        if (j + 1 < n && at(j + 1) == u'"') {
                            ++j;
                            continue;
                        }
                        break;
                    }
                    if (const qsizetype e = lineEnd(j)) {
                        ++fileLine;
                        j += e - 1;
                    }
                }
                if (unclosed) break;
                i = j + 1;
                fieldStart = false;
                continue;
            }
            if (at(i) == u',') {
                fieldStart = true;
                ++i;
                continue;
            }
            fieldStart = false;
            if ((endLength = lineEnd(i)) != 0) break;
            ++i;
        }
        if (unclosed) {
            i = start;
            fileLine = startLine;
            break;
        }
        out.lines.push_back(text.sliced(start, i - start));
        i += endLength;
        ++fileLine;
    }
    if (i < n) out.plainFrom = static_cast<qsizetype>(out.lines.size());
    while (i < n) {
        const qsizetype start = i;
        qsizetype endLength = 0;
        while (i < n && (endLength = lineEnd(i)) == 0) ++i;
        out.lines.push_back(text.sliced(start, i - start));
        i += endLength;
    }
    return out;
}

}  // namespace csv
