#include "record/ClipboardSplit.h"

namespace record {
namespace {

struct BracketPair {
    QChar open;
    QChar close;
};

// Quotes go first, so brackets inside a quoted display name leave with it.
constexpr BracketPair kPairs[] = {{u'"', u'"'}, {u'<', u'>'}, {u'[', u']'}, {u'(', u')'}};

// A line copied whole from a mail program ends in a line break, and a tab can follow a name
// copied out of a table; neither belongs to a name or an address.
bool isTrimmedSpace(QChar c) {
    return c == u' ' || c == QChar(0x3000) || c == u'\t' || c == u'\r' || c == u'\n';
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isTrimmedSpace(text[begin])) ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// The boxes hold one line: a line break inside a piece (CR LF, CR or LF) becomes one space.
QString joinLines(QString piece) {
    piece.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    piece.replace(u'\r', u' ');
    piece.replace(u'\n', u' ');
    return piece;
}

// Takes every part between pair.open and pair.close out of text, left to right. Each cut leaves
// no opening character before the place of the cut, so going on from there finds what scanning
// the shortened text again from its start would find; one sweep builds what is kept.
void takeOut(QString& text, const BracketPair& pair, QStringList& pieces) {
    if (!text.contains(pair.open)) return;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != pair.open) {
            kept += text[pos];
            continue;
        }
        qsizetype end = pos + 1;
        while (end < text.size() && text[end] != pair.close) ++end;
        pieces.append(joinLines(text.mid(pos + 1, end - pos - 1)));
        pos = end;  // the closing character goes with the piece; a missing one takes the rest
    }
    text = kept;
}

}  // namespace

ClipboardSplit splitClipboardText(const QString& text) {
    ClipboardSplit result;
    QString rest = text;
    for (const BracketPair& pair : kPairs) takeOut(rest, pair, result.pieces);
    const QString remainder = joinLines(trimSpaces(rest));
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

}  // namespace record
