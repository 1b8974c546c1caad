#pragma once

#include <QString>

#include "store/Value.h"

namespace book {

/// A statement with its bound values, for the queries that are put together from parts.
struct Statement {
    QString sql;
    store::Params params;
};

}  // namespace book
