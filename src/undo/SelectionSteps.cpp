/*
 * Empties the selection in a way that can be undone. The entries are read and filed under a new
 * step before the selection is cleared, all in one transaction.
 */
#include "undo/SelectionSteps.h"

#include "book/Selection.h"
#include "book/UndoLog.h"
#include "store/Transaction.h"
#include "undo/History.h"

namespace undo {

void clearSelection(store::Database& db) {
    store::Transaction tx(db);
    const std::vector<book::ListedAddress> entries = book::selectionAsListed(db);
    if (!entries.empty()) {
        std::vector<std::int64_t> ids;
        ids.reserve(entries.size());
        for (const book::ListedAddress& e : entries) ids.push_back(e.id);
        // The step gets the IDs as targets, which undo checks, and the full entries, from which it
        // refills the selection.
        const std::int64_t step = beginStep(db, kClearSelectionStep, ids);
        book::addUndoEntries(db, step, entries);
    }
    // The book:: qualifier matters: without it the function would call itself.
    book::clearSelection(db);
    tx.commit();
}

}  // namespace undo
