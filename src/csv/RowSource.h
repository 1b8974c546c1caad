#pragma once

#include "controls/RowSource.h"

namespace csv {

/// The preview shows and the import reads the same rows that the windows' tables show.
using controls::RowList;
using controls::RowSource;

}  // namespace csv
