#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "carddav/LocalState.h"

namespace carddav {

/// A new card's UID: a random UUID (version 4), kept in the sync state with the address it was
/// made for. Nothing of the data file goes into it, so a copied data file or a restored backup
/// never gives two different addresses the same UID.
QString newUid();
/// Where a new address goes in the collection: its UID's UUID as the file name.
QString hrefFor(const QString& bookPath, const QString& uid);

/// A vCard as the program keeps it: one address, its first e-mail address, the reading, and its
/// folders from CATEGORIES (at most ten; a "/" inside a folder name, which would end the path in a
/// folder set, becomes "／"). nullopt when the bytes hold no vCard.
struct ServerAddress {
    QString uid;
    AddressData data;
};
std::optional<ServerAddress> readAddress(const QByteArray& vcard);

/// The server's card without the address this program holds (its first e-mail address) when the
/// card holds more than that (phones, postal addresses, notes, further e-mail addresses): what
/// deleting the address leaves on the server. nullopt when nothing else is there, and the card
/// itself goes.
std::optional<QByteArray> withoutAddress(const QByteArray& serverText);

/// A group card (KIND:group, Apple's X-ADDRESSBOOKSERVER-KIND:group): its name and the UIDs of its
/// members (without "urn:uuid:"). nullopt for any other card.
struct GroupCard {
    QString name;
    QStringList members;
};
std::optional<GroupCard> readGroup(const QByteArray& vcard);
/// Files the address into the groups that name its UID as a member, as a file import does: each
/// group's name becomes a last folder, unless the address has it or has ten folders already.
void fileIntoGroups(ServerAddress& address, const QList<GroupCard>& groups);

/// The form in which two addresses count as the same one when a first sync pairs them: each text
/// in compatibility form (full and half width alike), letter case and katakana folded to lower
/// case and hiragana, spaces squeezed, the folders in any order.
QString pairingKey(const AddressData& data);

/// The vCard of an address. Over the server's own text (when it has one) only what the program
/// keeps is replaced: the names, the reading, the first e-mail address and the folders; the
/// lines this program does not know (phones, postal addresses, notes, photos, further e-mail
/// addresses) stay as they were on the server, with their groups and parameters, and a kept
/// field that did not change (the name with its reading, the e-mail address, the folders) keeps
/// the server's own lines: categories beyond ten, a "/" inside one, N as the server split it.
/// detail, when the address is linked to a detail record that has a name, gives N (else N is
/// kept as the server had it while the name is unchanged, else the name is split at its first space).
QByteArray writeAddress(const AddressData& data, const QString& uid, const QByteArray& serverText = {},
                        const std::optional<NameParts>& detail = std::nullopt);

}  // namespace carddav
