#include "editor/RosterLinkWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "editor/DetailPanel.h"
#include "editor/DetailRecord.h"

namespace editor {
namespace {

using controls::ControlSpec;
using controls::Kind;

// clang-format off
const ControlSpec kControls[] = {
    {"Text1",       Kind::TextBox, "",      120,  180, 2295,  270},
    {"Command1",    Kind::Button,  "検索", 2520,  120,  615,  375},
    {"Command2",    Kind::Button,  "決定", 4440,  120,  855,  375},
    {"MSFlexGrid1", Kind::Grid,    "",      120,  600, 5175, 4335},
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
    Text1 = controls::child<QLineEdit>(this, QStringLiteral("Text1"));
    Command1 = controls::child<QPushButton>(this, QStringLiteral("Command1"));
    Command2 = controls::child<QPushButton>(this, QStringLiteral("Command2"));
    MSFlexGrid1 = controls::child<controls::Grid>(this, QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setCols(kSearchColumnCount);
    MSFlexGrid1->setSelectByRow(true);
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::command1Click));
    connect(Command2, &QPushButton::clicked, this, controls::guarded(this, &RosterLinkWindow::command2Click));
}

void RosterLinkWindow::load() {
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setRow(0);
    for (int c = 0; c < kSearchColumnCount; ++c) {
        MSFlexGrid1->setCol(c);
        MSFlexGrid1->setColWidth(c, kColumns[c].width);
        MSFlexGrid1->setCellAlignment(1);
        MSFlexGrid1->setText(QString::fromUtf8(kColumns[c].header));
    }
}

void RosterLinkWindow::markRow(int i) {
    if (i >= MSFlexGrid1->rows()) i = MSFlexGrid1->rows() - 1;
    MSFlexGrid1->setRow(i);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(kSearchColumnCount - 1);
}

void RosterLinkWindow::command1Click() {
    const store::Rows hits = searchRoster(db_, Text1->text());
    MSFlexGrid1->setRows(1);
    if (hits.empty()) {
        MSFlexGrid1->setRows(2);  // one empty row, nothing marked
        return;
    }
    // Hidden while it is filled, so it repaints once.
    MSFlexGrid1->setVisible(false);
    MSFlexGrid1->setRows(static_cast<int>(hits.size()) + 1);
    for (int k = 0; k < static_cast<int>(hits.size()); ++k) {
        const store::Row& hit = hits[static_cast<size_t>(k)];
        // The blank marker shows as the single space it is; only a null leaves a cell empty.
        for (int j = 0; j < kSearchColumnCount; ++j)
            MSFlexGrid1->setTextMatrix(k + 1, j, hit[static_cast<size_t>(j)].toText());
    }
    markRow(1);
    MSFlexGrid1->setVisible(true);
}

void RosterLinkWindow::command2Click() {
    const int r = MSFlexGrid1->row();
    if (detail_) {
        // The header row has no ID in its last cell, so a pick without a hit links nothing.
        if (r != 0) {
            DetailFields picked;
            for (int i = 0; i < kDetailCount; ++i)
                picked[static_cast<size_t>(i)] = MSFlexGrid1->textMatrix(r, kPickColumns[static_cast<size_t>(i)]);
            detail_->setFields(picked);
        }
        detail_->setLink({MSFlexGrid1->textMatrix(r, kSearchIdColumn), QString()});
    }
    close();
}

}  // namespace editor
