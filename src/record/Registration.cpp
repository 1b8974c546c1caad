#include "record/Registration.h"

#include "book/Addresses.h"
#include "store/Transaction.h"
#include "undo/FolderSteps.h"

namespace record {

std::optional<Registered> registerAddress(store::Database& db, const Registration& r) {
    store::Transaction tx(db);
    const std::optional<QString> folderSet = collectFolderSet(db, r.slots);
    if (!folderSet) return std::nullopt;  // the transaction takes back the rows of the slots before
    AddressFields fields = r.fields;
    fields.folderSet = *folderSet;
    Registered done;
    if (r.editedId) {
        done.id = *r.editedId;
        book::updateAddress(db, done.id, fields);
    } else {
        done.id = book::addAddress(db, fields);
    }
    saveDetail(db, r.detailLink, QString::number(done.id), withBlankMarkers(r.detail));
    // A folder rewrite can be taken back: the sets and the folder list before it go with its step.
    const bool editsFolders = !tree::readRenameLog(db).empty();
    const undo::FolderState before = editsFolders ? undo::folderState(db) : undo::FolderState();
    done.folders = tree::carryFolderEdits(db, r.leafPaths);
    if (editsFolders) undo::recordFolderRewrite(db, before);
    tx.commit();
    return done;
}

}  // namespace record
