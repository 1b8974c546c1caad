/*
 * Reads the detail records once into two hashes, one from record ID to row and one from address ID
 * to the first record naming it, and answers each lookup from these.
 */
#include "transfer/DetailLookup.h"

#include "book/DetailRecords.h"
#include "store/Blank.h"
#include "store/Database.h"

namespace transfer {
namespace {

// The columns of book::recordsForCards that name addresses.
constexpr int kMailColumn = 7;
constexpr int kMobileMailColumn = 8;

}  // namespace

QString idKey(const store::Value& v) {
    bool ok = false;
    const qint64 id = v.toText().trimmed().toLongLong(&ok);
    return ok ? QString::number(id) : QString();
}

DetailLookup::DetailLookup(store::Database& db) {
    for (store::Row& row : book::recordsForCards(db)) {
        const QString id = row[0].toText();
        for (const QString& addressId : namedAddressIds(row))
            if (!namingRecord_.contains(addressId)) namingRecord_.insert(addressId, id);
        // Moved in last, because namedAddressIds above still reads the row.
        byId_.insert(id, std::move(row));
    }
}

QStringList DetailLookup::namedAddressIds(const store::Row& record) {
    QStringList ids;
    for (int column : {kMailColumn, kMobileMailColumn})
        if (const QString id = idKey(record[static_cast<size_t>(column)]); !id.isEmpty()) ids.append(id);
    return ids;
}

const store::Row* DetailLookup::recordFor(const store::Value& addressId, const store::Value& link) const {
    if (byId_.isEmpty()) return nullptr;
    const QString linked = store::fieldText(link);
    // A link with any text decides alone: when it is no number or names no stored record, the
    // result is nullptr, and the record naming the address is not tried.
    const QString id = linked.isEmpty() ? namingRecord_.value(addressId.toText()) : idKey(link);
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &*it;
}

}  // namespace transfer
