#include "csv/ImportMappingWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include "controls/FixedDialog.h"
#include "controls/Guard.h"
#include "controls/Grid.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "csv/CsvImport.h"
#include "csv/ImportExportWindow.h"
#include "mainwin/AddressListPanel.h"
#include "store/Error.h"

namespace csv {
namespace {

using controls::ControlSpec;
using controls::Family;
using controls::Kind;

constexpr controls::FontSpec kLabel{Family::Gothic, 9.75, false};
constexpr controls::FontSpec kLabelBold{Family::Gothic, 9.75, true};
constexpr Qt::Alignment kRight = Qt::AlignRight;

// clang-format off
const ControlSpec kControls[] = {
    {"Label1(1)",   Kind::Label,      "ＣＳＶプレビュー",  120,  120, 1455,  255, kLabelBold},
    {"Label1(15)",  Kind::Label,      "",                 2640,  120, 1455,  255, kLabelBold, kRight},
    {"Check1",      Kind::CheckBox,   "ヘッダ有り",       4440,  120, 1095,  255},
    {"Label2",      Kind::StateLabel, "",                  120,  360, 5415,  255, kLabel},
    {"MSFlexGrid1", Kind::Grid,       "",                  120,  390, 5415, 1575},
    {"Label1(5)",   Kind::Label,      "データの関連付け",  120, 2070, 2655,  255, {Family::Gothic, 12, false}},
    {"Label1(2)",   Kind::Label,      "名前",              120, 2400,  855,  255, kLabelBold, kRight},
    {"Label1(3)",   Kind::Label,      "アドレス",          120, 2760,  855,  255, kLabelBold, kRight},
    {"Label1(4)",   Kind::Label,      "ふりがな",          120, 3120,  855,  255, kLabelBold, kRight},
    {"Label1(6)",   Kind::Label,      "グループ０",        120, 3480,  855,  255, kLabel, kRight},
    {"Label1(7)",   Kind::Label,      "グループ１",        120, 3840,  855,  255, kLabel, kRight},
    {"Label1(8)",   Kind::Label,      "グループ２",        120, 4200,  855,  255, kLabel, kRight},
    {"Label1(9)",   Kind::Label,      "グループ３",        120, 4560,  855,  255, kLabel, kRight},
    {"Label1(10)",  Kind::Label,      "グループ４",       2880, 2400,  855,  255, kLabel, kRight},
    {"Label1(11)",  Kind::Label,      "グループ５",       2880, 2760,  855,  255, kLabel, kRight},
    {"Label1(12)",  Kind::Label,      "グループ６",       2880, 3120,  855,  255, kLabel, kRight},
    {"Label1(13)",  Kind::Label,      "グループ７",       2880, 3480,  855,  255, kLabel, kRight},
    {"Label1(14)",  Kind::Label,      "グループ８",       2880, 3840,  855,  255, kLabel, kRight},
    {"Label1(16)",  Kind::Label,      "グループ９",       2880, 4200,  855,  255, kLabel, kRight},
    {"Combo1(0)",   Kind::ListCombo,  "",                 1080, 2370, 1695,  300},
    {"Combo1(1)",   Kind::ListCombo,  "",                 1080, 2730, 1695,  300},
    {"Combo1(2)",   Kind::ListCombo,  "",                 1080, 3090, 1695,  300},
    {"Combo1(3)",   Kind::ListCombo,  "",                 1080, 3450, 1695,  300},
    {"Combo1(4)",   Kind::ListCombo,  "",                 1080, 3810, 1695,  300},
    {"Combo1(5)",   Kind::ListCombo,  "",                 1080, 4170, 1695,  300},
    {"Combo1(6)",   Kind::ListCombo,  "",                 1080, 4530, 1695,  300},
    {"Combo1(7)",   Kind::ListCombo,  "",                 3840, 2370, 1695,  300},
    {"Combo1(8)",   Kind::ListCombo,  "",                 3840, 2730, 1695,  300},
    {"Combo1(9)",   Kind::ListCombo,  "",                 3840, 3090, 1695,  300},
    {"Combo1(10)",  Kind::ListCombo,  "",                 3840, 3450, 1695,  300},
    {"Combo1(11)",  Kind::ListCombo,  "",                 3840, 3810, 1695,  300},
    {"Combo1(12)",  Kind::ListCombo,  "",                 3840, 4170, 1695,  300},
    {"Command1",    Kind::Button,     "Ｏ　Ｋ",           3240, 4560, 1095,  375},
    {"Command2",    Kind::Button,     "キャンセル",       4440, 4560, 1095,  375},
};
// clang-format on

constexpr int kPreviewColumnWidth = 1500;

const QString kNoMapping = QStringLiteral("'データの関連付け'が設定されていません。設定してください。");

QString readFailure(const CsvRead& read, const QString& path) {
    if (read.error == CsvReadError::Empty) return QStringLiteral("ファイル「%1」にはデータがありません。").arg(path);
    return QStringLiteral("ファイル「%1」を開けませんでした（%2）。").arg(path, read.reason);
}

}  // namespace

ImportMappingWindow::ImportMappingWindow(ImportExportWindow& importExport, store::Database& db, mainwin::AddressListPanel& list)
    : ChildWindow(&importExport), importExport_(importExport), db_(db), list_(list) {
    controls::setupWindow(this, "ImportMappingWindow", QStringLiteral("データの関連付け"), 5655, 5055);
    controls::makeFixedDialog(this, &importExport);
    controls::buildControls(this, kControls);
    for (int i = 1; i <= 16; ++i)
        Label1[static_cast<size_t>(i)] = controls::child<QLabel>(this, QStringLiteral("Label1(%1)").arg(i));
    for (int i = 0; i < 13; ++i)
        Combo1[static_cast<size_t>(i)] = controls::child<QComboBox>(this, QStringLiteral("Combo1(%1)").arg(i));
    Check1 = controls::child<QCheckBox>(this, QStringLiteral("Check1"));
    Label2 = controls::child<QLabel>(this, QStringLiteral("Label2"));
    MSFlexGrid1 = controls::child<controls::Grid>(this, QStringLiteral("MSFlexGrid1"));
    Command1 = controls::child<QPushButton>(this, QStringLiteral("Command1"));
    Command2 = controls::child<QPushButton>(this, QStringLiteral("Command2"));
    MSFlexGrid1->setFixedRows(0);
    connect(Check1, &QCheckBox::toggled, this, controls::guarded(this, &ImportMappingWindow::check1Click));
    connect(Command1, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::command1Click));
    connect(Command2, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::command2Click));
}

bool ImportMappingWindow::load() {
    Label2->setText(importExport_.Label1->text());
    const CsvRead read = readCsvFile(Label2->text());
    if (read.error != CsvReadError::None) {
        controls::msgOk(&importExport_, readFailure(read, Label2->text()));
        return false;
    }
    const CsvFile& file = read.file;
    if (file.badLines > 0)
        controls::msgOk(&importExport_, QStringLiteral("読み取れない文字を含む行が%1行あります（最初は%2行目）。\n"
                                                "読み取れない部分は「\uFFFD」で表示します。")
                                     .arg(file.badLines)
                                     .arg(file.firstBadLine));
    fillMappingBoxes(file);
    fillPreview(file);
    check1Click();
    return true;
}

void ImportMappingWindow::fillMappingBoxes(const CsvFile& file) {
    const QStringList items = mappingItems(file);
    for (QComboBox* box : Combo1) {
        box->addItems(items);
        box->setCurrentIndex(-1);  // no pick until the user makes one
    }
}

void ImportMappingWindow::fillPreview(const CsvFile& file) {
    lineCount_ = static_cast<int>(file.lines.size());
    controls::Grid* grid = MSFlexGrid1;
    grid->setCols(file.columns);
    grid->setRows(lineCount_);
    for (int c = 0; c < file.columns; ++c) grid->setColWidth(c, kPreviewColumnWidth);
    // The grid is hidden while it is filled so it repaints once.
    const bool wasVisible = grid->isVisibleTo(this);
    grid->setVisible(false);
    for (int r = 0; r < lineCount_; ++r) {
        const QStringList& cells = file.lines[static_cast<size_t>(r)];
        for (int c = 0; c < cells.size(); ++c) grid->setTextMatrix(r, c, cells[c]);
    }
    grid->setVisible(wasVisible);
}

void ImportMappingWindow::check1Click() {
    const bool header = Check1->isChecked();
    const QColor back = header ? QApplication::palette().color(QPalette::Button) : QColor(255, 255, 255);
    controls::Grid* grid = MSFlexGrid1;
    grid->setRow(0);
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setCol(c);
        grid->setCellBackColor(back);
    }
    grid->setCol(0);
    Label1[15]->setText(QStringLiteral("全%1件").arg(header ? lineCount_ - 1 : lineCount_));
}

ImportMapping ImportMappingWindow::mapping() const {
    ImportMapping m;
    for (int i = 0; i < ImportMapping::kBoxes; ++i)
        m.column[static_cast<size_t>(i)] = Combo1[static_cast<size_t>(i)]->currentIndex();
    return m;
}

void ImportMappingWindow::command1Click() {
    const ImportMapping m = mapping();
    if (!mapsNameAddressOrReading(m)) {
        controls::msgOk(this, kNoMapping);
        return;
    }
    const int first = Check1->isChecked() ? 1 : 0;
    if (!runImport(m, first, lineCount_ - 1)) return;
    QWidget* mainWindow = importExport_.opener();
    close();         // enables ImportExportWindow
    importExport_.close();  // enables the main window
    list_.refreshList();
    if (mainWindow) mainWindow->setEnabled(true);
}

// A long import shows its progress; the dialog appears only when the work runs longer than a second.
bool ImportMappingWindow::runImport(const ImportMapping& m, int first, int last) {
    QProgressDialog progress(QStringLiteral("アドレスをインポートしています…"), QString(), 0,
                             std::max(last - first + 1, 1), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setCancelButton(nullptr);
    progress.setValue(0);
    controls::Grid* grid = MSFlexGrid1;
    try {
        importAddresses(
            db_, [grid](int r, int c) { return grid->textMatrix(r, c); }, first, last, m,
            [&progress](int done, int) { progress.setValue(done); });
    } catch (const store::Error& e) {
        progress.reset();
        controls::msgOk(this, QStringLiteral("インポートできませんでした（%1）。\nデータは変更されていません。")
                                  .arg(QString::fromStdString(e.what())));
        return false;
    }
    return true;
}

void ImportMappingWindow::command2Click() {
    close();
}

}  // namespace csv
