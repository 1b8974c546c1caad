#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace undo {

// The undo list in the data file: the last steps that took something away, newest last, so they
// survive a restart and a crash. A step is taken back only when every address it moved still
// stands where the step left it; one that something else has moved since (restored or deleted for
// good by hand, trashed, removed by a sync) is cut from the list instead, so an undo never writes
// over a newer change.

/// The kinds of step, as the list stores them.
inline const QString kTrashStep = QStringLiteral("trash");
inline const QString kRestoreStep = QStringLiteral("restore");
inline const QString kClearSelectionStep = QStringLiteral("clear-selection");
inline const QString kMergeStep = QStringLiteral("merge");
inline const QString kImportStep = QStringLiteral("import");
inline const QString kFolderStep = QStringLiteral("folders");

/// The tags (in 名前) of a folder rewrite's rows: a folder set before and after, a folder list
/// path before and after.
inline const QString kSetBefore = QStringLiteral("前");
inline const QString kSetAfter = QStringLiteral("後");
inline const QString kListBefore = QStringLiteral("一覧前");
inline const QString kListAfter = QStringLiteral("一覧後");

/// The rows a merge keeps with its step: the kept address before and after, the address whose
/// sync pairing it took over, and from kMovedEntries on the selection entries it moved to the kept
/// address (see book::moveSelectionEntriesTo).
inline constexpr int kBeforeMerge = 0;
inline constexpr int kAfterMerge = 1;
inline constexpr int kMovedPairing = 2;
inline constexpr int kMovedEntries = 3;

/// How many steps the list keeps.
inline constexpr int kKeptSteps = 20;

/// Records a new step with the addresses it moves, inside the caller's transaction: the steps that
/// were taken back can no longer be done again, and the oldest beyond kKeptSteps go. name is the
/// one address's name, shown in the step's text; empty when there are several.
std::int64_t beginStep(store::Database& db, const QString& kind, const std::vector<std::int64_t>& ids,
                       const QString& name = QString());

/// After the step's addresses came back from the trash: their folders are listed again, so the
/// tree shows a folder that was deleted or renamed meanwhile. Inside the caller's transaction.
void relistFolders(store::Database& db, std::int64_t step);

/// A step as the window offers it.
struct Step {
    std::int64_t number = 0;
    QString kind;
    QString what;            // 「『山田 太郎』の削除」, 「3件の削除」
    std::int64_t count = 0;  // the addresses (or selection entries) it moved
};

/// The step Ctrl+Z takes back (or, when its addresses have moved since, cuts with a word); nothing
/// when the list holds none. Writes nothing.
std::optional<Step> nextUndo(store::Database& db);
/// The step Ctrl+Shift+Z does again, likewise.
std::optional<Step> nextRedo(store::Database& db);
/// 「『山田 太郎』の削除を元に戻す」 / 「『山田 太郎』の削除をやり直す」.
QString undoText(const Step& step);
QString redoText(const Step& step);

enum class Outcome {
    Done,     // the step was taken back (done again)
    Cut,      // something changed its addresses since: the step was cut, nothing else written
    Nothing,  // the list holds no such step
};
/// Takes the newest step back, in one transaction.
Outcome undoLast(store::Database& db, const QDateTime& now);
/// Does the step taken back last again, in one transaction.
Outcome redoNext(store::Database& db, const QDateTime& now);

}  // namespace undo
