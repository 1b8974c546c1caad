/*
 * Reads addresses as merge candidates, proposes which value to keep for each field, and carries
 * the merge out. A MergeChoice holds indexes into the candidate vector, so the same vector, in the
 * same order, must go to defaultChoice, chosenFolders and mergeAddresses. The merge writes its
 * snapshots under the fixed row numbers of History.h, from which undo and redo there rebuild
 * either side.
 */
#include "undo/Merge.h"

#include <stdexcept>

#include "book/Addresses.h"
#include "book/DetailRecords.h"
#include "book/Merging.h"
#include "book/Trash.h"
#include "store/Blank.h"
#include "store/Database.h"
#include "store/Transaction.h"
#include "tree/FolderPath.h"
#include "undo/History.h"

namespace undo {
namespace {

// The record the editor would show: the address's own link first, then one that names it.
void readDetail(store::Database& db, const QString& rosterLink, MergeCandidate& c) {
    store::Row row = store::isNullOrBlank(rosterLink) ? store::Row() : book::linkedDetailRow(db, rosterLink);
    // Also reached when the link is set but finds no record, so a dangling link does not hide a
    // record that names the address.
    if (row.empty()) row = book::referencingDetailRow(db, QString::number(c.id));
    if (row.empty()) return;
    c.detailId = row[book::kDetailIdColumn].toText();
    for (int i = 0; i < book::kDetailCount; ++i) {
        c.detail << store::fieldText(row[static_cast<size_t>(i)]).trimmed();
        // Blank fields stay in the list to keep the positions; only the filled ones are counted,
        // for defaultChoice to compare.
        if (!c.detail.last().isEmpty()) ++c.detailFilled;
    }
}

// The first of the longest non-blank texts.
template <class Field>
int longest(const std::vector<MergeCandidate>& candidates, Field field) {
    // Lengths are compared trimmed and must be strictly greater to win: 3, 5, 5 gives index 1. If
    // all are blank, or there are no candidates, the result is 0.
    int best = 0;
    for (int i = 1; i < static_cast<int>(candidates.size()); ++i)
        if ((candidates[i].*field).trimmed().size() > (candidates[best].*field).trimmed().size()) best = i;
    return best;
}

}  // namespace

std::vector<MergeCandidate> readCandidates(store::Database& db, std::vector<std::int64_t> ids) {
    // std::unique drops only neighbouring duplicates, so the sort must come first. It also puts
    // the lowest ID at index 0, the default for keep and address in MergeChoice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<MergeCandidate> candidates;
    for (std::int64_t id : ids) {
        const store::Row row = book::addressSnapshot(db, id);
        if (row.empty()) continue;
        MergeCandidate c;
        c.id = id;
        c.name = store::fieldText(row[1]);
        c.address = store::fieldText(row[2]);
        c.reading = store::fieldText(row[3]);
        c.folders = tree::namedFolderPaths(store::fieldText(row[4]));
        readDetail(db, row[5].toText(), c);
        candidates.push_back(std::move(c));
    }
    return candidates;
}

MergeChoice defaultChoice(const std::vector<MergeCandidate>& candidates) {
    MergeChoice choice;
    choice.name = longest(candidates, &MergeCandidate::name);
    choice.reading = longest(candidates, &MergeCandidate::reading);
    // The first candidate with a record is taken even if all its fields are blank; a later one
    // must have more filled fields. Counts of 4, 6 and 6 choose index 1.
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
        if (!candidates[i].detailId.isEmpty() &&
            (!choice.detail || candidates[i].detailFilled > candidates[*choice.detail].detailFilled))
            choice.detail = i;
    return choice;
}

QStringList chosenFolders(const std::vector<MergeCandidate>& candidates, const MergeChoice& choice) {
    if (choice.folders) return candidates.at(static_cast<size_t>(*choice.folders)).folders.mid(0, kMaxFolders);
    QStringList all;
    // Paths keep the order in which they first appear, so the cut drops the last ones: 8 folders
    // and 5 more, 2 of them shared, make 11, and the eleventh is left out.
    for (const MergeCandidate& c : candidates)
        for (const QString& path : c.folders)
            if (!all.contains(path) && all.size() < kMaxFolders) all << path;
    return all;
}

void mergeAddresses(store::Database& db, const std::vector<MergeCandidate>& candidates, const MergeChoice& choice,
                    const QDateTime& now) {
    if (candidates.size() < 2) throw std::invalid_argument("a merge needs two addresses");
    // An index outside the candidates throws std::out_of_range instead of reading past the vector.
    const auto at = [&](int i) -> const MergeCandidate& { return candidates.at(static_cast<size_t>(i)); };
    const std::int64_t keepId = at(choice.keep).id;
    std::vector<std::int64_t> others;
    for (const MergeCandidate& c : candidates)
        if (c.id != keepId) others.push_back(c.id);

    store::Transaction tx(db);
    // Read afresh inside the transaction, because the address may have changed or gone since the
    // candidates were read.
    const store::Row before = book::addressSnapshot(db, keepId);
    if (before.empty()) throw std::invalid_argument("the address to keep is gone");
    // The step must exist before the moves below: they find the other addresses as its targets,
    // and the snapshots are filed under its number.
    const std::int64_t step = beginStep(db, kMergeStep, others, at(choice.name).name);
    // Starting from a copy keeps the ID, and the present detail link when no record is chosen.
    store::Row after = before;
    after[1] = store::orBlank(at(choice.name).name);
    after[2] = store::orBlank(at(choice.address).address);
    after[3] = store::orBlank(at(choice.reading).reading);
    after[4] = store::orBlank(tree::folderSetOf(chosenFolders(candidates, choice)));
    // The chosen record is linked directly, which the editor prefers to a record naming the address.
    if (choice.detail) after[5] = at(*choice.detail).detailId;
    book::addUndoSnapshot(db, step, kBeforeMerge, before);
    // Undo compares the stored address with this row and cuts the step if they differ, so it must
    // be exactly what is written next.
    book::addUndoSnapshot(db, step, kAfterMerge, after);
    book::writeAddressSnapshot(db, after);
    book::moveSelectionEntriesTo(db, step, keepId, kMovedEntries);
    // The kept address takes over a card of the others when it has none, so the server's copy is
    // changed in place; the others' cards go from the server as deleted addresses do.
    if (!book::hasSyncPairing(db, keepId))
        if (const std::optional<std::int64_t> paired = book::firstPairedTarget(db, step)) {
            book::moveSyncPairing(db, *paired, keepId);
            // Only the ID of the former owner is needed; movePairing takes the kept address from
            // the kAfterMerge row. Without this row, undo leaves pairings alone.
            book::addUndoSnapshot(db, step, kMovedPairing, {*paired, {}, {}, {}, {}, {}});
        }
    // Comes after the pairing has moved, so the card taken over is no longer tied to an address
    // going to the trash.
    book::trashStepTargets(db, step, now);
    tx.commit();
}

}  // namespace undo
