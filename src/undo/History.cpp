#include "undo/History.h"

#include "book/Selection.h"
#include "book/Trash.h"
#include "book/UndoLog.h"
#include "store/Database.h"
#include "store/Transaction.h"

namespace undo {
namespace {

QString whatOf(store::Database& db, const book::UndoStep& s) {
    const std::int64_t count = s.kind == kClearSelectionStep
                                   ? static_cast<std::int64_t>(book::undoEntries(db, s.number).size())
                                   : book::undoTargetCount(db, s.number);
    const QString subject = count == 1 && !s.name.trimmed().isEmpty() ? QStringLiteral("『%1』").arg(s.name)
                                                                      : QString::number(count) + QStringLiteral("件");
    if (s.kind == kTrashStep) return subject + QStringLiteral("の削除");
    if (s.kind == kRestoreStep) return subject + QStringLiteral("の復元");
    return QStringLiteral("選択アドレス") + QString::number(count) + QStringLiteral("件の解除");
}

// Where the step's addresses stand once it is done: in the trash after a move there, in the
// address table after a restore. The selection's entries only need their addresses to exist.
bool inPlaceAfterStep(store::Database& db, const book::UndoStep& s) {
    const std::int64_t count = book::undoTargetCount(db, s.number);
    if (s.kind == kTrashStep) return book::stepTargetsInTrash(db, s.number) == count;
    // Entries go back into the selection only while their addresses exist and none is selected
    // again, so no address would stand there twice.
    return book::stepTargetsInAddresses(db, s.number) == count && book::undoTargetsSelected(db, s.number) == 0;
}

bool inPlaceBeforeStep(store::Database& db, const book::UndoStep& s) {
    const std::int64_t count = book::undoTargetCount(db, s.number);
    if (s.kind == kTrashStep) return book::stepTargetsInAddresses(db, s.number) == count;
    if (s.kind == kRestoreStep) return book::stepTargetsInTrash(db, s.number) == count;
    return true;
}

bool canUndo(store::Database& db, const book::UndoStep& s) {
    return s.undone ? inPlaceBeforeStep(db, s) : inPlaceAfterStep(db, s);
}

QString isoUtc(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODate);
}

void takeBack(store::Database& db, const book::UndoStep& s, const QDateTime& now) {
    if (s.kind == kTrashStep)
        book::restoreStepTargets(db, s.number);
    else if (s.kind == kRestoreStep)
        book::trashStepTargets(db, s.number, isoUtc(now));
    else
        book::addToSelection(db, book::undoEntries(db, s.number));
}

void doAgain(store::Database& db, const book::UndoStep& s, const QDateTime& now) {
    if (s.kind == kTrashStep)
        book::trashStepTargets(db, s.number, isoUtc(now));
    else if (s.kind == kRestoreStep)
        book::restoreStepTargets(db, s.number);
    else
        book::removeFromSelection(db, book::undoTargets(db, s.number));
}

std::optional<Step> stepFor(store::Database& db, const std::optional<book::UndoStep>& s) {
    if (!s) return std::nullopt;
    return Step{s->number, s->kind, whatOf(db, *s)};
}

}  // namespace

std::int64_t beginStep(store::Database& db, const QString& kind, const std::vector<std::int64_t>& ids,
                       const QString& name) {
    book::dropUndoneSteps(db);
    const std::int64_t step = book::addUndoStep(db, kind, name);
    book::addUndoTargets(db, step, ids);
    book::keepNewestUndoSteps(db, kKeptSteps);
    return step;
}

std::optional<Step> nextUndo(store::Database& db) {
    return stepFor(db, book::newestDoneStep(db));
}

std::optional<Step> nextRedo(store::Database& db) {
    return stepFor(db, book::lastUndoneStep(db));
}

QString undoText(const Step& step) {
    return step.what + QStringLiteral("を元に戻す");
}

QString redoText(const Step& step) {
    return step.what + QStringLiteral("をやり直す");
}

Outcome undoLast(store::Database& db, const QDateTime& now) {
    store::Transaction tx(db);
    const std::optional<book::UndoStep> s = book::newestDoneStep(db);
    if (!s) return Outcome::Nothing;
    if (!canUndo(db, *s)) {
        book::dropUndoStep(db, s->number);
        tx.commit();
        return Outcome::Cut;
    }
    takeBack(db, *s, now);
    book::setStepUndone(db, s->number, true);
    tx.commit();
    return Outcome::Done;
}

Outcome redoNext(store::Database& db, const QDateTime& now) {
    store::Transaction tx(db);
    const std::optional<book::UndoStep> s = book::lastUndoneStep(db);
    if (!s) return Outcome::Nothing;
    if (!canUndo(db, *s)) {
        book::dropUndoStep(db, s->number);
        tx.commit();
        return Outcome::Cut;
    }
    doAgain(db, *s, now);
    book::setStepUndone(db, s->number, false);
    tx.commit();
    return Outcome::Done;
}

}  // namespace undo
