#include "editor/ClipboardSplit.h"

namespace editor {
namespace {

struct BracketPair {
    QChar open;
    QChar close;
};

// Quotes go first, so brackets inside a quoted display name leave with it.
constexpr BracketPair kPairs[] = {{u'"', u'"'}, {u'<', u'>'}, {u'[', u']'}, {u'(', u')'}};

bool isTrimmedSpace(QChar c) {
    return c == u' ' || c == QChar(0x3000);
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isTrimmedSpace(text[begin])) ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// Takes every part between pair.open and pair.close out of text, left to right, scanning again
// from the start after each cut.
void takeOut(QString& text, const BracketPair& pair, QStringList& pieces) {
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != pair.open) continue;
        const qsizetype start = pos;
        qsizetype end = start + 1;
        while (end < text.size() && text[end] != pair.close) ++end;
        pieces.append(text.mid(start + 1, end - start - 1));
        text = text.left(start) + text.mid(end + 1);
        pos = -1;
    }
}

}  // namespace

ClipboardSplit splitClipboardText(const QString& text) {
    ClipboardSplit result;
    QString rest = text;
    for (const BracketPair& pair : kPairs) takeOut(rest, pair, result.pieces);
    const QString remainder = trimSpaces(rest);
    if (!remainder.isEmpty()) result.pieces.append(remainder);
    const qsizetype placed = std::min<qsizetype>(result.pieces.size(), kPlacedPieces);
    for (qsizetype i = 0; i < placed; ++i) {
        const QString& piece = result.pieces[i];
        if (piece.isEmpty()) continue;
        if (piece.contains(u'@'))
            result.address = piece;
        else
            result.name = piece;
    }
    return result;
}

}  // namespace editor
