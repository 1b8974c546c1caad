// Pasting arbitrary clipboard text into the editor.
#include <QHash>

#include "FuzzCheck.h"
#include "record/ClipboardSplit.h"

namespace {

// The box a piece goes to decides itself: the last non-empty piece of the placed ones with "@"
// is the address, the last one without "@" the name.
void checkPlacement(const record::ClipboardSplit& s) {
    std::optional<QString> name, address;
    for (qsizetype i = 0; i < std::min<qsizetype>(s.pieces.size(), record::kPlacedPieces); ++i) {
        const QString& piece = s.pieces[i];
        if (piece.isEmpty()) continue;
        (piece.contains(u'@') ? address : name) = piece;
    }
    FUZZ_CHECK(s.name == name);
    FUZZ_CHECK(s.address == address);
}

// Every line break of the text as one space each, CR LF included: what the pieces are cut from,
// since a piece's line breaks become spaces and at most as many as the text had.
QString breaksAsSpaces(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The pieces are parts of the text: no character comes out more often than it went in (a line
// break counting as the space it becomes), every piece lost at least its opening character, no
// piece keeps a double quote, since the quote pass takes every one of them out first, and no
// piece keeps a line break.
void checkPiecesComeFromTheText(const QString& text, const record::ClipboardSplit& s) {
    const QString source = breaksAsSpaces(text);
    QHash<char16_t, qsizetype> left;
    for (QChar c : source) ++left[c.unicode()];
    qsizetype total = 0;
    for (const QString& piece : s.pieces) {
        FUZZ_CHECK(!piece.contains(u'"'));
        FUZZ_CHECK(!piece.contains(u'\r') && !piece.contains(u'\n'));
        total += piece.size();
        for (QChar c : piece) FUZZ_CHECK(--left[c.unicode()] >= 0);
    }
    if (!s.pieces.isEmpty()) FUZZ_CHECK(total + s.pieces.size() - 1 <= source.size());
}

// The plain way to take the pieces out: cut each bracketed part out of the text and scan the
// shortened text again from its start. The splitter's single sweep must give the same pieces.
QStringList piecesByCutAndRescan(QString text) {
    constexpr std::pair<char16_t, char16_t> kPairs[] = {{u'"', u'"'}, {u'<', u'>'}, {u'[', u']'}, {u'(', u')'}};
    QStringList pieces;
    for (const auto& [open, close] : kPairs) {
        for (qsizetype pos = 0; pos < text.size(); ++pos) {
            if (text[pos] != QChar(open)) continue;
            qsizetype end = pos + 1;
            while (end < text.size() && text[end] != QChar(close)) ++end;
            pieces.append(breaksAsSpaces(text.mid(pos + 1, end - pos - 1)));
            text = text.left(pos) + text.mid(end + 1);
            pos = -1;
        }
    }
    qsizetype begin = 0, end = text.size();
    const auto space = [](QChar c) {
        return c == u' ' || c == QChar(0x3000) || c == u'\t' || c == u'\r' || c == u'\n';
    };
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    if (end > begin) pieces.append(breaksAsSpaces(text.mid(begin, end - begin)));
    return pieces;
}

// Long texts are left to the other checks: the rescan takes quadratic time.
constexpr qsizetype kLongestCompared = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    const record::ClipboardSplit s = record::splitClipboardText(text);
    checkPlacement(s);
    checkPiecesComeFromTheText(text, s);
    if (text.size() <= kLongestCompared) FUZZ_CHECK(s.pieces == piecesByCutAndRescan(text));
    return 0;
}
