/*
 * Derives a card's display name and splits or rejoins texts at their first space.
 */
#include "vcard/Card.h"

namespace vcard {

QString nameOf(const Card& card) {
    if (!card.formattedName.isEmpty()) return card.formattedName;
    QStringList parts;
    for (const QString& part : {card.familyName, card.givenName})
        if (!part.isEmpty()) parts.append(part);
    return parts.join(u' ');
}

SpaceSplit splitAtSpace(const QString& text) {
    const qsizetype space = text.indexOf(u' ');
    if (space < 0) return {text, QString(), false};
    // "A B C" gives A and "B C"; "A " gives an empty given part, where only hasGiven preserves the
    // space.
    return {text.left(space), text.mid(space + 1), true};
}

QString joinAtSpace(const SpaceSplit& split) {
    return split.hasGiven ? split.family + u' ' + split.given : split.family;
}

}  // namespace vcard
