#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "store/Value.h"

namespace store {
class Database;
}

namespace transfer {

/// The detail records an export reads, by ID, and for each address ID the first record that
/// names it; read once for a whole export.
class DetailLookup {
  public:
    /// Each record's row as book::recordsForCards reads it.
    explicit DetailLookup(store::Database& db);

    /// The record of an address: the one its link (予備１) names, else the first that names the
    /// address by its ID; nullptr when there is none.
    const store::Row* recordFor(const store::Value& addressId, const store::Value& link) const;
    /// The address IDs a record names (its メール and 携帯メール), in that order.
    static QStringList namedAddressIds(const store::Row& record);
    /// The address IDs some record names.
    QStringList namedAddresses() const { return namingRecord_.keys(); }

  private:
    QHash<QString, store::Row> byId_;
    QHash<QString, QString> namingRecord_;
};

/// An ID as text, the way the database compares it with an integer column: "012" names row 12;
/// the empty text for no number.
QString idKey(const store::Value& v);

}  // namespace transfer
