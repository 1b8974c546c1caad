#pragma once

// The node mirror (the table that keeps the folder tree's nodes) as text.

#include <QString>
#include <QStringList>

#include "store/Database.h"

namespace testing_support {

/// Every row of the node mirror as "key:text", in the order the rows were written.
inline QStringList mirrorRows(store::Database& db) {
    QStringList out;
    for (const store::Row& r : db.query(QStringLiteral("SELECT 予備１, 予備２ FROM 予備１ ORDER BY rowid")))
        out.append(r[0].toText() + u':' + r[1].toText());
    return out;
}

}  // namespace testing_support
