#pragma once

#include <QPointer>

#include "controls/ChildWindow.h"

class QLineEdit;
class QPushButton;

namespace controls {
class Grid;
}
namespace store {
class Database;
}

namespace editor {

class DetailPanel;

/// The controls of RosterLinkWindow, built from its table.
struct RosterLinkControls {
    QLineEdit* searchBox = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* pickButton = nullptr;
    controls::Grid* resultList = nullptr;
};

/// "詳細情報関連付け": searches the roster and ties the edited address to the picked row by
/// filling the editor's detail boxes and its link.
class RosterLinkWindow : public controls::ChildWindow, public RosterLinkControls {
    Q_OBJECT
  public:
    /// addressEditor is the editor, disabled while this window is open; detail is its detail section.
    RosterLinkWindow(QWidget* addressEditor, store::Database& db, DetailPanel& detail);

    /// Prepares the result grid's header. Call before open().
    void load();
    /// Marks row i (from 0, the first hit) across every column; i is clamped to the last row.
    void markRow(int i);

  private:
    /// "検索": fills the result list with the roster rows that contain the search text.
    void search();
    /// "決定": ties the address to the current result row and closes.
    void linkPickedRow();

    store::Database& db_;
    QPointer<DetailPanel> detail_;
};

}  // namespace editor
