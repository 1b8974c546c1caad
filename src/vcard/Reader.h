#pragma once

#include <QByteArrayView>
#include <functional>
#include <vector>

#include "vcard/Card.h"

namespace vcard {

/// Every card of a file (2.1, 3.0 or 4.0; one card or thousands), in file order. Lines outside
/// BEGIN:VCARD and END:VCARD are ignored; a card nested in another (a 2.1 AGENT) belongs to the
/// outer one and is not read; a last card without END:VCARD is read up to the end of the file.
/// Lines without a CHARSET are read in fileCharset. Never fails: what cannot be read is left out.
/// A group card (KIND:group, or Apple's X-ADDRESSBOOKSERVER-KIND:group) is not returned: each card it
/// names as a MEMBER (by UID, with or without "urn:uuid:") gets the group's name as a last folder,
/// unless its folders hold that name already.
std::vector<Card> readCards(QByteArrayView bytes, Charset fileCharset = Charset::Utf8);

/// The same cards handed to take one by one, so a long file's cards need not all be held at once.
/// A file that may hold group cards is read whole first, as readCards reads it.
void forEachCard(QByteArrayView bytes, Charset fileCharset, const std::function<void(Card&&)>& take);

/// The bytes cut into about `wanted` pieces at lines BEGIN:VCARD that follow a line END:VCARD, to
/// be read on threads of their own with readPiece; the whole bytes as one piece when the file may
/// hold group cards, which name cards of other pieces.
std::vector<QByteArrayView> cardPieces(QByteArrayView bytes, size_t wanted);
/// Appends the cards of a piece, in order, as forEachCard reads them. False when the piece ends
/// inside a card: the file then nests or leaves open cards across the cut, the pieces do not read
/// as the whole does, and the caller reads the whole instead.
bool readPiece(QByteArrayView piece, Charset fileCharset, std::vector<Card>& cards);

/// Whether the bytes look like a vCard file: the first line that is not empty is BEGIN:VCARD.
bool looksLikeVCard(QByteArrayView bytes);

}  // namespace vcard
