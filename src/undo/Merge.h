#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace undo {

// Merging addresses that stand for one person: one of them is kept, under its own ID, with the
// values chosen line by line; the others go to the trash (so the merge can be taken back whole),
// their selection entries and a sync pairing follow the kept one. Nothing merges by itself: the
// merge window is the only caller.

/// The most folders an address is filed in.
inline constexpr int kMaxFolders = 10;

/// One address as the merge window shows it.
struct MergeCandidate {
    std::int64_t id = 0;
    QString name;
    QString address;
    QString reading;
    QStringList folders;  // the folder paths of its set, in its order
    QString detailId;     // the detail record found for it (linked or naming it); empty when none
    QStringList detail;   // that record's nine fields, empty where blank
    int detailFilled = 0;
};

/// The addresses with these IDs, in ID order; IDs that are no address are left out.
std::vector<MergeCandidate> readCandidates(store::Database& db, std::vector<std::int64_t> ids);

/// What to keep, line by line: the index of the candidate whose value is kept, or for the folders
/// nothing for the union of all of them (cut at kMaxFolders).
struct MergeChoice {
    int keep = 0;  // whose ID
    int name = 0;
    int address = 0;
    int reading = 0;
    std::optional<int> folders;
    std::optional<int> detail;  // whose detail record; nothing when none of them has one
};

/// The longest non-blank name and reading (the first of equal ones), the first's address, the
/// union of the folders, the detail record that holds more, the lowest ID.
MergeChoice defaultChoice(const std::vector<MergeCandidate>& candidates);
/// The folders the choice keeps.
QStringList chosenFolders(const std::vector<MergeCandidate>& candidates, const MergeChoice& choice);

/// Keeps one address with the chosen values and moves the others to the trash, with the selection
/// entries and a sync pairing following the kept one, and records the step on the undo list, all
/// in one transaction. Needs two candidates at least.
void mergeAddresses(store::Database& db, const std::vector<MergeCandidate>& candidates, const MergeChoice& choice,
                    const QDateTime& now);

}  // namespace undo
