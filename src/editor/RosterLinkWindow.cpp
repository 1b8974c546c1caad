#include "editor/RosterLinkWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "book/DetailRecords.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "editor/DetailPanel.h"
#include "record/DetailRecord.h"

namespace editor {
namespace {

using book::kPickColumns;
using book::kSearchColumnCount;
using book::kSearchIdColumn;
using book::searchRoster;
using controls::Kind;
using Ui = RosterLinkControls;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, searchBox,    Kind::TextBox, "",      120,  180, 2295,  270),
    PELLUND_CONTROL(Ui, searchButton, Kind::Button,  "検索", 2520,  120,  615,  375),
    PELLUND_CONTROL(Ui, pickButton,   Kind::Button,  "決定", 4440,  120,  855,  375),
    PELLUND_CONTROL(Ui, resultList,   Kind::Grid,    "",      120,  600, 5175, 4335),
};
// clang-format on

// In the order the search reads the roster; the row's ID, read last, is the model's models::IdRole.
constexpr controls::Grid::Column kColumns[kSearchIdColumn] = {
    {"姓", 750},      {"名", 750},      {"携帯電話", 1350}, {"郵便番号", 900}, {"住所１", 4000},
    {"住所２", 4000}, {"ＴＥＬ", 1350}, {"ＦＡＸ", 1350},   {"備考", 1500},
};
static_assert(kSearchIdColumn == kSearchColumnCount - 1);

}  // namespace

RosterLinkWindow::RosterLinkWindow(QWidget* addressEditor, store::Database& db, DetailPanel& detail)
    : controls::ChildWindow(addressEditor), db_(db), detail_(&detail) {
    controls::setupWindow(this, "RosterLinkWindow", QStringLiteral("詳細情報関連付け"), 5415, 5055);
    controls::buildControls(this, *this, kControls);
    resultList->setColumns(kColumns, true);
    resultList->rows().setKeepsOneRow(true);
    resultList->setSelectByRow(true);
    connect(searchButton, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::search));
    connect(pickButton, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::linkPickedRow));
}

// Before a search, and after one without hits, the list shows one empty row with nothing marked.
void RosterLinkWindow::load() {
    resultList->setRowSource(nullptr);
}

void RosterLinkWindow::markRow(int i) {
    resultList->markRow(i);
}

void RosterLinkWindow::search() {
    const store::Rows hits = searchRoster(db_, searchBox->text());
    std::vector<QStringList> rows;
    std::vector<QVariant> ids;
    rows.reserve(hits.size());
    ids.reserve(hits.size());
    for (const store::Row& hit : hits) {
        // The blank marker shows as the single space it is; only a null leaves a cell empty.
        QStringList cells;
        for (int j = 0; j < kSearchIdColumn; ++j) cells.append(hit[static_cast<size_t>(j)].toText());
        rows.push_back(cells);
        ids.push_back(hit[kSearchIdColumn].toText());
    }
    resultList->setRowSource(std::make_shared<models::RowList>(std::move(rows), std::move(ids)));
    if (!hits.empty()) markRow(0);
}

void RosterLinkWindow::linkPickedRow() {
    const int r = resultList->markStart();
    if (detail_) {
        // Without a hit nothing is marked, and the pick links nothing.
        if (r >= 0) {
            record::DetailFields picked;
            for (int i = 0; i < record::kDetailCount; ++i)
                picked[static_cast<size_t>(i)] = resultList->text(r, kPickColumns[static_cast<size_t>(i)]);
            detail_->setFields(picked);
        }
        detail_->setLink({resultList->id(r).toString(), QString()});
    }
    close();
}

}  // namespace editor
