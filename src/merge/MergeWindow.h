#pragma once

#include <vector>

#include "controls/ChildWindow.h"
#include "undo/Merge.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace controls {
class Grid;
}
namespace mainwin {
class AddressListPanel;
class SelectionPanel;
}  // namespace mainwin
namespace store {
class Database;
}

namespace merge {

/// The controls of MergeWindow, built from its table.
struct MergeControls {
    QLabel* hintLabel = nullptr;
    controls::Grid* compareGrid = nullptr;
    QPushButton* mergeButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// "アドレスの統合": the marked entries side by side, one column each, and a last column with what
/// the merge keeps. A click (or Space) on a cell keeps that entry's value for its line; on the
/// result column's folder line it keeps the union again. "統合" (Enter) merges, "キャンセル"
/// (Escape, the close box) leaves everything as it was.
class MergeWindow : public controls::ChildWindow, public MergeControls {
    Q_OBJECT
  public:
    /// The lines of the grid, in their order.
    enum Line { NameLine, AddressLine, ReadingLine, FoldersLine, DetailLine, IdLine, LineCount };

    MergeWindow(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list,
                mainwin::SelectionPanel& selection, std::vector<undo::MergeCandidate> candidates);

    const undo::MergeChoice& choice() const { return choice_; }
    /// Keeps the value of candidate column (0 for the first entry) on the line; column ==
    /// candidates on the folder line keeps the union.
    void pick(int line, int column);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showChoice();
    void pickCurrent();
    void mergeChosen();
    QString cell(int line, int column) const;

    store::Database& db_;
    mainwin::AddressListPanel& list_;
    mainwin::SelectionPanel& selection_;
    std::vector<undo::MergeCandidate> candidates_;
    undo::MergeChoice choice_;
};

}  // namespace merge
