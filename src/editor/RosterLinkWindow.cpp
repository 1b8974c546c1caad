#include "editor/RosterLinkWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "book/DetailRecords.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "editor/DetailPanel.h"
#include "editor/DetailRecord.h"

namespace editor {
namespace {

using book::kPickColumns;
using book::kSearchColumnCount;
using book::kSearchIdColumn;
using book::searchRoster;
using controls::ControlSpec;
using controls::Kind;

// clang-format off
const ControlSpec kControls[] = {
    {"searchBox",    Kind::TextBox, "",      120,  180, 2295,  270},
    {"searchButton", Kind::Button,  "検索", 2520,  120,  615,  375},
    {"pickButton",   Kind::Button,  "決定", 4440,  120,  855,  375},
    {"resultList",   Kind::Grid,    "",      120,  600, 5175, 4335},
};
// clang-format on

struct ResultColumn {
    const char* header;
    int width;  // twips
};
// In the order the search reads the roster; the last column carries the row's ID unseen.
const ResultColumn kColumns[kSearchColumnCount] = {
    {"姓", 750},      {"名", 750},      {"携帯電話", 1350}, {"郵便番号", 900}, {"住所１", 4000},
    {"住所２", 4000}, {"ＴＥＬ", 1350}, {"ＦＡＸ", 1350},   {"備考", 1500},    {"", 0},
};

}  // namespace

RosterLinkWindow::RosterLinkWindow(QWidget* addressEditor, store::Database& db, DetailPanel& detail)
    : controls::ChildWindow(addressEditor), db_(db), detail_(&detail) {
    controls::setupWindow(this, "RosterLinkWindow", QStringLiteral("詳細情報関連付け"), 5415, 5055);
    controls::buildControls(this, kControls);
    searchBox = controls::child<QLineEdit>(this, QStringLiteral("searchBox"));
    searchButton = controls::child<QPushButton>(this, QStringLiteral("searchButton"));
    pickButton = controls::child<QPushButton>(this, QStringLiteral("pickButton"));
    resultList = controls::child<controls::Grid>(this, QStringLiteral("resultList"));
    resultList->setFixedRows(1);
    resultList->setCols(kSearchColumnCount);
    resultList->setSelectByRow(true);
    connect(searchButton, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::search));
    connect(pickButton, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::linkPickedRow));
}

void RosterLinkWindow::load() {
    resultList->setRows(2);
    resultList->setRow(0);
    for (int c = 0; c < kSearchColumnCount; ++c) {
        resultList->setCol(c);
        resultList->setColWidth(c, kColumns[c].width);
        resultList->setCellAlignment(1);
        resultList->setText(QString::fromUtf8(kColumns[c].header));
    }
}

void RosterLinkWindow::markRow(int i) {
    if (i >= resultList->rows()) i = resultList->rows() - 1;
    resultList->setRow(i);
    resultList->setCol(0);
    resultList->setColSel(kSearchColumnCount - 1);
}

void RosterLinkWindow::search() {
    const store::Rows hits = searchRoster(db_, searchBox->text());
    resultList->setRows(1);
    if (hits.empty()) {
        resultList->setRows(2);  // one empty row, nothing marked
        return;
    }
    // Hidden while it is filled, so it repaints once.
    resultList->setVisible(false);
    resultList->setRows(static_cast<int>(hits.size()) + 1);
    for (int k = 0; k < static_cast<int>(hits.size()); ++k) {
        const store::Row& hit = hits[static_cast<size_t>(k)];
        // The blank marker shows as the single space it is; only a null leaves a cell empty.
        for (int j = 0; j < kSearchColumnCount; ++j)
            resultList->setTextMatrix(k + 1, j, hit[static_cast<size_t>(j)].toText());
    }
    markRow(1);
    resultList->setVisible(true);
}

void RosterLinkWindow::linkPickedRow() {
    const int r = resultList->row();
    if (detail_) {
        // The header row has no ID in its last cell, so a pick without a hit links nothing.
        if (r != 0) {
            DetailFields picked;
            for (int i = 0; i < kDetailCount; ++i)
                picked[static_cast<size_t>(i)] = resultList->textMatrix(r, kPickColumns[static_cast<size_t>(i)]);
            detail_->setFields(picked);
        }
        detail_->setLink({resultList->textMatrix(r, kSearchIdColumn), QString()});
    }
    close();
}

}  // namespace editor
