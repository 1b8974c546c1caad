/*
 * Marks off an import by address ID: the caller takes importStart before adding addresses and
 * hands it to recordImport afterwards.
 */
#include "undo/ImportSteps.h"

#include "book/Merging.h"
#include "undo/History.h"

namespace undo {

std::int64_t importStart(store::Database& db) {
    return book::highestAddressId(db);
}

void recordImport(store::Database& db, std::int64_t start) {
    beginStepAbove(db, kImportStep, start);
}

}  // namespace undo
