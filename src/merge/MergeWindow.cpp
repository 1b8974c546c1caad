/*
 * Lets the user choose, line by line, which candidate's value survives a merge. All picks are held
 * in choice_, which starts as undo::defaultChoice: pick changes it, and showChoice rebuilds the
 * grid's texts from it through cell. The database is written only in mergeChosen, which passes the
 * candidates and the choice to undo::mergeAddresses and then refreshes the selection and the list.
 * Closing the window any other way just drops the choice.
 */
#include "merge/MergeWindow.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "mainwin/AddressListPanel.h"
#include "mainwin/SelectionPanel.h"
#include "models/RowSource.h"

namespace merge {
namespace {

using controls::Kind;
using Ui = MergeControls;

// The width is the grid's 9600 plus a margin of 120 on either side; the cancel button ends at the
// grid's right edge too, 8640 + 1080 = 9720.
constexpr int kWidth = 9840;
constexpr int kHeight = 4200;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, hintLabel,    Kind::Label,  "残す値をクリック（またはSpace）で選びます。●が統合後に残る値です。", 120, 120, 9600, 255),
    PELLUND_CONTROL(Ui, compareGrid,  Kind::Grid,   "",            120,  420, 9600, 3075),
    PELLUND_CONTROL(Ui, mergeButton,  Kind::Button, "統合",        7560, 3660, 1000, 375),
    PELLUND_CONTROL(Ui, cancelButton, Kind::Button, "キャンセル",  8640, 3660, 1080, 375),
};
// clang-format on

const QString kLineNames[] = {QStringLiteral("名前"),     QStringLiteral("メールアドレス"), QStringLiteral("ふりがな"),
                              QStringLiteral("フォルダ"), QStringLiteral("詳細情報"),       QStringLiteral("残すID")};
const QString kChosen = QStringLiteral("● ");

// Tells an entry without a detail record, shown as "（なし）", from one whose record has only empty
// fields, which gives an empty text. Empty fields are skipped, so "A", "", "B" becomes "A B".
QString detailText(const undo::MergeCandidate& c) {
    if (c.detailId.isEmpty()) return QStringLiteral("（なし）");
    QStringList filled;
    for (const QString& f : c.detail)
        if (!f.isEmpty()) filled << f;
    return filled.join(u' ');
}

}  // namespace

// candidates_ is declared before choice_ in the class and so is filled first; defaultChoice must
// read the member, since the parameter has been moved from by then. The choice's values are
// indexes into candidates_, which therefore must not be reordered or shortened while the window
// lives.
MergeWindow::MergeWindow(QWidget* opener, store::Database& db, mainwin::AddressListPanel& list,
                         mainwin::SelectionPanel& selection, std::vector<undo::MergeCandidate> candidates)
    : controls::ChildWindow(opener),
      db_(db),
      list_(list),
      selection_(selection),
      candidates_(std::move(candidates)),
      choice_(undo::defaultChoice(candidates_)) {
    controls::setupWindow(this, "MergeWindow", QStringLiteral("アドレスの統合"), kWidth, kHeight);
    controls::buildControls(this, *this, kControls);
    compareGrid->setAccessibleName(QStringLiteral("統合するアドレスの比較"));
    compareGrid->setAccessibleDescription(hintLabel->text());
    mergeButton->setAccessibleName(QStringLiteral("統合"));
    cancelButton->setAccessibleName(QStringLiteral("キャンセル"));
    mergeButton->setDefault(true);

    // The item column, one column an entry, and the result, sharing the width.
    const int n = static_cast<int>(candidates_.size());
    // Two entries share the width with the result as (9600 - 1400 - 60) / 3 = 2713 each, which
    // makes 9539 in all and stays within the grid's 9600.
    const int each = (9600 - 1400 - 60) / (n + 1);
    std::vector<controls::Grid::Column> columns;
    std::vector<QByteArray> headers;
    headers.push_back(QByteArrayLiteral("項目"));
    for (const undo::MergeCandidate& c : candidates_) headers.push_back("ID " + QByteArray::number(c.id));
    headers.push_back(QStringLiteral("統合後").toUtf8());
    // The columns point into the byte arrays of headers, so headers is complete before the first
    // pointer is taken and must outlive the setColumns call.
    columns.push_back({headers[0].constData(), 1400});
    for (int i = 1; i < static_cast<int>(headers.size()); ++i) columns.push_back({headers[i].constData(), each});
    compareGrid->setColumns(columns, true);
    compareGrid->setSelectByRow(false);

    // Grid column 0 holds the line names, so candidate 0 stands in grid column 1. A click on a
    // name arrives in pick as -1 and is ignored.
    connect(compareGrid, &QAbstractItemView::clicked, this,
            controls::guarded([this](const QModelIndex& i) { pick(i.row(), i.column() - 1); }));
    // Limited to the grid's own focus, so that Space on a focused button still presses that
    // button.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), compareGrid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, controls::guarded(this, &MergeWindow::pickCurrent));
    connect(mergeButton, &QPushButton::clicked, this, controls::guarded(this, &MergeWindow::mergeChosen));
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    setTabOrder(compareGrid, mergeButton);
    setTabOrder(mergeButton, cancelButton);
    // The rows must be in the grid before a current cell can be set; the first one is the name of
    // the first candidate.
    showChoice();
    compareGrid->setCurrentIndex(compareGrid->model()->index(0, 1));
    compareGrid->setFocus();
}

// The text of one cell, where column counts candidates from 0 and the value n means the result.
// The callers keep line and column in range; the default branches serve IdLine.
QString MergeWindow::cell(int line, int column) const {
    const int n = static_cast<int>(candidates_.size());
    if (column == n) {  // the result
        switch (line) {
            case NameLine:
                return candidates_[choice_.name].name;
            case AddressLine:
                return candidates_[choice_.address].address;
            case ReadingLine:
                return candidates_[choice_.reading].reading;
            case FoldersLine:
                // An unset folder choice means the union of the folders, marked here with "（すべて）".
                return (choice_.folders ? QString() : QStringLiteral("（すべて）")) +
                       undo::chosenFolders(candidates_, choice_).join(QStringLiteral("、"));
            case DetailLine:
                return choice_.detail ? detailText(candidates_[*choice_.detail]) : QStringLiteral("（なし）");
            default:
                return QString::number(candidates_[choice_.keep].id);
        }
    }
    const undo::MergeCandidate& c = candidates_[column];
    switch (line) {
        case NameLine:
            return (choice_.name == column ? kChosen : QString()) + c.name;
        case AddressLine:
            return (choice_.address == column ? kChosen : QString()) + c.address;
        case ReadingLine:
            return (choice_.reading == column ? kChosen : QString()) + c.reading;
        case FoldersLine:
            // The folder and detail choices may be unset; an empty optional equals no column, so
            // then no candidate carries the mark on that line.
            return (choice_.folders == column ? kChosen : QString()) + c.folders.join(QStringLiteral("、"));
        case DetailLine:
            return (choice_.detail == column ? kChosen : QString()) + detailText(c);
        default:
            return (choice_.keep == column ? kChosen : QString()) + QString::number(c.id);
    }
}

// Rebuilds every row, because one pick moves the mark and changes the result column as well. Two
// candidates give six rows of four cells: the line's name, both entries and the result.
void MergeWindow::showChoice() {
    std::vector<QStringList> rows;
    for (int line = 0; line < LineCount; ++line) {
        QStringList cells{kLineNames[line]};
        for (int c = 0; c <= static_cast<int>(candidates_.size()); ++c) cells << cell(line, c);
        rows.push_back(cells);
    }
    compareGrid->rows().replaceTexts(std::make_shared<models::RowList>(std::move(rows)));
}

void MergeWindow::pick(int line, int column) {
    const int n = static_cast<int>(candidates_.size());
    if (line < 0 || line >= LineCount || column < 0 || column > n) return;
    // The result column has nothing of its own to pick, except that its folder line goes back to
    // the union.
    if (column == n) {
        if (line == FoldersLine) choice_.folders.reset();
        showChoice();
        return;
    }
    switch (line) {
        case NameLine:
            choice_.name = column;
            break;
        case AddressLine:
            choice_.address = column;
            break;
        case ReadingLine:
            choice_.reading = column;
            break;
        case FoldersLine:
            choice_.folders = column;
            break;
        case DetailLine:
            // An entry without a record keeps none.
            if (candidates_[column].detailId.isEmpty())
                choice_.detail.reset();
            else
                choice_.detail = column;
            break;
        // Only IdLine is left here, as the range check above has turned away LineCount and beyond.
        default:
            choice_.keep = column;
    }
    showChoice();
}

// The grid and the buttons leave Enter to the window: it merges, as "統合" does; Escape closes.
void MergeWindow::keyPressEvent(QKeyEvent* event) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. The early return
    // keeps the base class from acting on the same key press again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (cancelButton->hasFocus())
            close();
        else
            controls::guarded(this, &MergeWindow::mergeChosen)();
        return;
    }
    controls::ChildWindow::keyPressEvent(event);
}

void MergeWindow::pickCurrent() {
    const QModelIndex i = compareGrid->currentIndex();
    // Without a current cell Space does nothing.
    if (i.isValid()) pick(i.row(), i.column() - 1);
}

// The merge comes first so that both refreshes read its outcome. If it throws, the lines after it
// are skipped and the window stays open with the choice intact.
void MergeWindow::mergeChosen() {
    undo::mergeAddresses(db_, candidates_, choice_, QDateTime::currentDateTimeUtc());
    selection_.refreshSelection();
    list_.refreshList();
    close();
}

}  // namespace merge
