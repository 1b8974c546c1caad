#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "carddav/LocalState.h"

namespace carddav {

/// The UID this data file gives one of its addresses: a name-based UUID of the file's own sync
/// name and the address's ID, so it never changes, and two data files never share one.
QString uidFor(const QString& device, std::int64_t id);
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

/// The vCard of an address. Over the server's own text (when it has one) only what the program
/// keeps is replaced: the names, the reading, the first e-mail address and the folders; the
/// lines this program does not know (phones, postal addresses, notes, photos, further e-mail
/// addresses) stay as they were on the server.
QByteArray writeAddress(const AddressData& data, const QString& uid, const QByteArray& serverText = {});

}  // namespace carddav
