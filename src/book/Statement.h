#pragma once

#include <QString>
#include <cstddef>

#include "store/Database.h"
#include "store/Value.h"

namespace book {

/// A statement with its bound values, for the queries that are put together from parts.
struct Statement {
    QString sql;
    store::Params params;
};

/// Writes count rows with one INSERT for every perStatement of them, the rest one at a time:
/// many is the INSERT of perStatement rows (see insertOfRows), one that of a single row, and
/// appendRow(i, params) appends the values of row i. Many rows in one statement save the
/// statement's own work for each row (for AUTOINCREMENT, reading and writing the table's counter).
template <class AppendRow>
void insertRows(store::Database& db, size_t count, const QString& many, size_t perStatement, const QString& one,
                AppendRow appendRow) {
    store::Params params;
    size_t done = 0;
    for (; count - done >= perStatement; done += perStatement) {
        params.clear();
        for (size_t i = done; i < done + perStatement; ++i) appendRow(i, params);
        db.execute(many, params);
    }
    for (; done < count; ++done) {
        params.clear();
        appendRow(done, params);
        db.execute(one, params);
    }
}

/// The INSERT of rows rows: the single-row statement one, which ends in its row of parameters
/// ("VALUES(?, ?)"), with that row repeated.
inline QString insertOfRows(const QString& one, size_t rows) {
    const QString row = one.mid(one.lastIndexOf(u'('));
    QString sql = one;
    for (size_t i = 1; i < rows; ++i) sql += u',' + row;
    return sql;
}

}  // namespace book
