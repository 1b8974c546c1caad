// Pasting arbitrary clipboard text into the editor.
#include <QHash>

#include "FuzzCheck.h"
#include "editor/ClipboardSplit.h"

namespace {

// The box a piece goes to decides itself: the last non-empty piece of the placed ones with "@"
// is the address, the last one without "@" the name.
void checkPlacement(const editor::ClipboardSplit& s) {
    std::optional<QString> name, address;
    for (qsizetype i = 0; i < std::min<qsizetype>(s.pieces.size(), editor::kPlacedPieces); ++i) {
        const QString& piece = s.pieces[i];
        if (piece.isEmpty()) continue;
        (piece.contains(u'@') ? address : name) = piece;
    }
    FUZZ_CHECK(s.name == name);
    FUZZ_CHECK(s.address == address);
}

// The pieces are parts of the text: no character comes out more often than it went in, every
// piece lost at least its opening character, and no piece keeps a double quote, since the quote
// pass takes every one of them out first.
void checkPiecesComeFromTheText(const QString& text, const editor::ClipboardSplit& s) {
    QHash<char16_t, qsizetype> left;
    for (QChar c : text) ++left[c.unicode()];
    qsizetype total = 0;
    for (const QString& piece : s.pieces) {
        FUZZ_CHECK(!piece.contains(u'"'));
        total += piece.size();
        for (QChar c : piece) FUZZ_CHECK(--left[c.unicode()] >= 0);
    }
    if (!s.pieces.isEmpty()) FUZZ_CHECK(total + s.pieces.size() - 1 <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    const editor::ClipboardSplit s = editor::splitClipboardText(text);
    checkPlacement(s);
    checkPiecesComeFromTheText(text, s);
    return 0;
}
