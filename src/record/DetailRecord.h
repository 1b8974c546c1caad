#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "book/DetailRecords.h"

namespace store {
class Database;
}

namespace record {

/// The editor's nine detail boxes, in box order: 姓, 名, 携帯電話, 備考 (kept in サークルネーム),
/// 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２.
using book::DetailFields;
using book::kDetailCount;

/// Boxes 4 to 8 (postal code, phone, fax and both address lines) belong to the household; they
/// are locked when the record is a spouse's.
inline constexpr int kFirstHouseholdBox = 4;

/// Which roster row the edited address is tied to, as the editor keeps it (empty texts: none).
/// At most one of the two is set.
struct DetailLink {
    QString linked;       // the record the address's own link names, or picked in the link window
    QString referencing;  // a record that names the address by its ID
};

/// A detail record found for an address.
struct LoadedDetail {
    DetailFields fields;  // null and blank values are empty
    DetailLink link;
    bool householdLocked = false;  // found through a reference and 配偶者フラグ is true
};

/// The detail record of an address: the roster row its own link names (rosterLink, empty for
/// none), else the first record that names the address by its ID. nullopt when the
/// link names a missing row, or when no row names the address.
std::optional<LoadedDetail> loadDetail(store::Database& db, std::int64_t addressId, const QString& rosterLink);

/// True when any box holds text; a single space counts.
bool detailsPresent(const DetailFields& fields);
/// The boxes as they are stored: when any box holds text, the empty ones get the blank marker.
DetailFields withBlankMarkers(const DetailFields& fields);

/// What a register does with the detail record.
enum class DetailSave {
    Unlink,            // linked, boxes emptied: the address's link becomes the blank marker
    WriteLinked,       // linked: write the boxes into that row and link it
    ClearReference,    // referencing, boxes emptied: blank the roster column that names the address
    WriteReferencing,  // referencing: write the boxes into that row, the address's link unchanged
    CreateLinked,      // no row yet: make one from the boxes and link it
    Nothing,
};
DetailSave detailSaveAction(const DetailLink& link, bool present);

/// Saves the boxes for the address savedAddressId (as text) by detailSaveAction, in one
/// transaction. fields are taken as given; pass them through withBlankMarkers first.
void saveDetail(store::Database& db, const DetailLink& link, const QString& savedAddressId, const DetailFields& fields);

}  // namespace record
