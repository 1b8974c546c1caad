#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <vector>

namespace transfer {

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

/// Whether a lone LF ends a line in this text: only when the text holds no CR at all.
template <class View>
bool lfEndsLines(View text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (detail::unit(text[i]) == u'\r') return false;
    return true;
}

/// The lines of a text one at a time, as views into it, so that a caller can report progress and
/// stop between lines. Works on raw bytes (QByteArrayView) and on decoded text (QStringView) alike:
/// a quote, a comma, CR and LF are the same single unit in both of our encodings and never part of
/// a longer character.
template <class View>
class LineSplitter {
  public:
    /// lfEnds as lfEndsLines(text) says; a caller that reads a big file finds it in pieces.
    LineSplitter(View text, bool lfEnds) : text_(text), n_(text.size()), lfEnds_(lfEnds) {}
    explicit LineSplitter(View text) : LineSplitter(text, lfEndsLines(text)) {}

    /// The next line, or false at the end of the text.
    bool next(View& line) {
        if (i_ >= n_) return false;
        if (plainFrom_ < 0 && nextQuoted(line)) return true;
        const qsizetype start = i_;
        qsizetype endLength = 0;
        while (i_ < n_ && (endLength = lineEnd(i_)) == 0) ++i_;
        line = text_.sliced(start, i_ - start);
        i_ += endLength;
        ++count_;
        return true;
    }

    /// Where the next line starts: how much of the text has been read.
    qsizetype position() const { return i_; }
    /// See FileLines: known once next() has reached that line.
    int unclosedQuoteLine() const { return unclosedQuoteLine_; }
    qsizetype plainFrom() const { return plainFrom_; }

  private:
    char16_t at(qsizetype i) const { return detail::unit(text_[i]); }
    // The length of the line end at i (1 or 2), or 0 when i holds no line end.
    qsizetype lineEnd(qsizetype i) const {
        const char16_t c = at(i);
        if (c == u'\r') return i + 1 < n_ && at(i + 1) == u'\n' ? 2 : 1;
        return c == u'\n' && lfEnds_ ? 1 : 0;
    }

    // Reads a line in which a quoted field keeps its line breaks. False when a quoted field of the
    // line is never closed: the text from this line on is then read as plain lines.
    bool nextQuoted(View& line) {
        const qsizetype start = i_;
        const int startLine = fileLine_;
        bool fieldStart = true;
        qsizetype endLength = 0;
        while (i_ < n_) {
            if (fieldStart && at(i_) == u'"') {
                const int openLine = fileLine_;
                qsizetype j = i_ + 1;
                for (;; ++j) {
                    if (j >= n_) {
                        unclosedQuoteLine_ = openLine;
                        plainFrom_ = count_;
                        i_ = start;
                        fileLine_ = startLine;
                        return false;
                    }
                    if (at(j) == u'"') {
                        if (j + 1 < n_ && at(j + 1) == u'"') {
                            ++j;
                            continue;
                        }
                        break;
                    }
                    if (const qsizetype e = lineEnd(j)) {
                        ++fileLine_;
                        j += e - 1;
                    }
                }
                i_ = j + 1;
                fieldStart = false;
                continue;
            }
            if (at(i_) == u',') {
                fieldStart = true;
                ++i_;
                continue;
            }
            fieldStart = false;
            if ((endLength = lineEnd(i_)) != 0) break;
            ++i_;
        }
        line = text_.sliced(start, i_ - start);
        i_ += endLength;
        ++fileLine_;
        ++count_;
        return true;
    }

    View text_;
    qsizetype n_;
    bool lfEnds_;
    qsizetype i_ = 0;
    int fileLine_ = 1;  // the file line that i_ stands on
    qsizetype count_ = 0;
    int unclosedQuoteLine_ = 0;
    qsizetype plainFrom_ = -1;
};

/// The lines of a text, as views into it (see LineSplitter).
template <class View>
FileLines<View> splitLines(View text) {
    FileLines<View> out;
    LineSplitter<View> splitter(text);
    View line;
    while (splitter.next(line)) out.lines.push_back(line);
    out.unclosedQuoteLine = splitter.unclosedQuoteLine();
    out.plainFrom = splitter.plainFrom();
    return out;
}

}  // namespace transfer
