#include "undo/ImportSteps.h"

#include "book/Merging.h"
#include "undo/History.h"

namespace undo {

std::int64_t importStart(store::Database& db) {
    return book::highestAddressId(db);
}

void recordImport(store::Database& db, std::int64_t start) {
    const std::vector<std::int64_t> added = book::addressIdsAbove(db, start);
    if (!added.empty()) beginStep(db, kImportStep, added);
}

}  // namespace undo
