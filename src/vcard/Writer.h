#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "vcard/Card.h"

namespace vcard {

/// Appends one card in UTF-8 with CR LF line ends, lines folded at 75 octets (never inside a
/// character). Written: VERSION (4.0, or 3.0 on request; 2.1 is written as 3.0), UID, FN, N from
/// familyName and givenName (with SORT-AS from the reading in 4.0), the reading as SORT-STRING (3.0)
/// and as X-PHONETIC-LAST-NAME / X-PHONETIC-FIRST-NAME split at its first space, every EMAIL, the
/// linked e-mail addresses, TEL, ADR, CATEGORIES, ORG and NOTE. Empty values are not written, except FN, which
/// vCard requires. Reading the result with readCards() gives the card back (card.version aside), as
/// long as its texts hold no CR and its e-mail addresses, phone numbers and folders are not empty.
void appendCard(QByteArray& out, const Card& card, Version version = Version::V40);
QByteArray writeCard(const Card& card, Version version = Version::V40);

/// A content line folded as the writer folds it: the first physical line holds at most 75 octets,
/// each further one a space and at most 74 more, each ending in CR LF.
void appendFolded(QByteArray& out, QByteArrayView line);

/// The UID of an address of this program: a name-based UUID (version 5) of its ID, as a URN, so
/// every export of the address gives the same UID.
QString uidForAddress(qint64 addressId);

}  // namespace vcard
