#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "transfer/CsvExport.h"
#include "vcard/Card.h"

namespace store {
class Database;
}

namespace transfer {

/// The card of every address, in ID order: FN and N from the name (N split at its first space,
/// family first), the address as EMAIL, the reading, the folder paths as CATEGORIES and a UID made
/// from the ID. From the address's detail record (the one its own link names, else the first that
/// names the address): 姓 and 名 as N (in place of the name's split), 携帯電話, ＴＥＬ and ＦＡＸ as
/// phones, 郵便番号, 住所１ and 住所２ as ADR, 備考 as NOTE, and the other address the record names as
/// a linked e-mail. Blank markers and nulls are no values.
/// Database failures throw store::Error.
std::vector<vcard::Card> addressCards(store::Database& db);
/// The same cards handed to take one by one.
void forEachAddressCard(store::Database& db, const std::function<void(vcard::Card&&)>& take);

/// Writes addressCards() to path (taken as it is) as vCard 4.0 or 3.0, UTF-8 with CR LF. The file
/// is written under a temporary name and renamed over path only when it is complete; lines counts
/// the cards. Database failures throw store::Error.
ExportResult exportVCards(store::Database& db, const QString& path, vcard::Version version = vcard::Version::V40);

/// The path the vCard export writes to: ".vcf" is appended unless the name ends in ".vcf" (in any case).
QString withVcfExtension(const QString& path);

}  // namespace transfer
