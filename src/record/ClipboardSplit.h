#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace record {

/// What a text pasted into the editor yields: the pieces in the order they were taken out (the
/// bracketed parts pass by pass, then the trimmed remainder), and the texts for the name box and
/// the address box. A box that receives no piece keeps what it holds (nullopt).
struct ClipboardSplit {
    QStringList pieces;
    std::optional<QString> name;
    std::optional<QString> address;
};

/// How many leading pieces are placed into the boxes; later pieces are taken out but dropped.
inline constexpr int kPlacedPieces = 10;

/// Takes the text apart: first every part in double quotes, then in <>, [], (), each removed
/// from the text as it is found (an opening character without its closing one takes the rest of
/// the text); what is left, trimmed of spaces, full-width spaces, tabs and line breaks, is the last
/// piece when it is not empty. A line break left inside any piece becomes a space. Of the first ten pieces, each
/// non-empty one goes to the address when it holds "@" and to the name otherwise; a later piece overwrites an earlier
/// one.
ClipboardSplit splitClipboardText(const QString& text);

}  // namespace record
