/*
 * Shows the rows of a picked file in a grid, lets the user assign its columns to the fields of an
 * address, and writes the rows to the database. load() takes the path from importExport_ and hands
 * over to showFile(), which the encoding box enters again for each new choice. showFile() refills
 * the mapping boxes and the grid, then sets the picks, and paints the header row last. From then
 * on the grid and lineCount_ stand for the file: importLines() takes the picks from the boxes and
 * the text from the grid, without reading the file again.
 */
#include "csv/ImportMappingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "controls/FixedDialog.h"
#include "controls/Grid.h"
#include "controls/Guard.h"
#include "controls/HiddenWhile.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "csv/CsvImport.h"
#include "csv/ImportExportWindow.h"
#include "csv/KnownHeaders.h"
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
    {"previewLabel",      Kind::Label,      "ＣＳＶプレビュー",  120,  120, 1455,  255, kLabelBold},
    {"lineCountLabel",    Kind::Label,      "",                 2640,  120, 1455,  255, kLabelBold, kRight},
    {"headerBox",         Kind::CheckBox,   "ヘッダ有り",       4440,  120, 1095,  255},
    {"previewGrid",       Kind::Grid,       "",                  120,  390, 5415, 1575},
    {"mappingLabel",      Kind::Label,      "データの関連付け",  120, 2070, 2655,  255, {Family::Gothic, 12, false}},
    {"encodingBox",       Kind::ListCombo,  "",                 2880, 2040, 2655,  300},
    {"nameLabel",         Kind::Label,      "名前",              120, 2400,  855,  255, kLabelBold, kRight},
    {"addressLabel",      Kind::Label,      "アドレス",          120, 2760,  855,  255, kLabelBold, kRight},
    {"readingLabel",      Kind::Label,      "ふりがな",          120, 3120,  855,  255, kLabelBold, kRight},
    {"groupColumnLabel0", Kind::Label,      "グループ０",        120, 3480,  855,  255, kLabel, kRight},
    {"groupColumnLabel1", Kind::Label,      "グループ１",        120, 3840,  855,  255, kLabel, kRight},
    {"groupColumnLabel2", Kind::Label,      "グループ２",        120, 4200,  855,  255, kLabel, kRight},
    {"groupColumnLabel3", Kind::Label,      "グループ３",        120, 4560,  855,  255, kLabel, kRight},
    {"groupColumnLabel4", Kind::Label,      "グループ４",       2880, 2400,  855,  255, kLabel, kRight},
    {"groupColumnLabel5", Kind::Label,      "グループ５",       2880, 2760,  855,  255, kLabel, kRight},
    {"groupColumnLabel6", Kind::Label,      "グループ６",       2880, 3120,  855,  255, kLabel, kRight},
    {"groupColumnLabel7", Kind::Label,      "グループ７",       2880, 3480,  855,  255, kLabel, kRight},
    {"groupColumnLabel8", Kind::Label,      "グループ８",       2880, 3840,  855,  255, kLabel, kRight},
    {"groupColumnLabel9", Kind::Label,      "グループ９",       2880, 4200,  855,  255, kLabel, kRight},
    {"nameBox",           Kind::ListCombo,  "",                 1080, 2370, 1695,  300},
    {"addressBox",        Kind::ListCombo,  "",                 1080, 2730, 1695,  300},
    {"readingBox",        Kind::ListCombo,  "",                 1080, 3090, 1695,  300},
    {"groupColumnBox0",   Kind::ListCombo,  "",                 1080, 3450, 1695,  300},
    {"groupColumnBox1",   Kind::ListCombo,  "",                 1080, 3810, 1695,  300},
    {"groupColumnBox2",   Kind::ListCombo,  "",                 1080, 4170, 1695,  300},
    {"groupColumnBox3",   Kind::ListCombo,  "",                 1080, 4530, 1695,  300},
    {"groupColumnBox4",   Kind::ListCombo,  "",                 3840, 2370, 1695,  300},
    {"groupColumnBox5",   Kind::ListCombo,  "",                 3840, 2730, 1695,  300},
    {"groupColumnBox6",   Kind::ListCombo,  "",                 3840, 3090, 1695,  300},
    {"groupColumnBox7",   Kind::ListCombo,  "",                 3840, 3450, 1695,  300},
    {"groupColumnBox8",   Kind::ListCombo,  "",                 3840, 3810, 1695,  300},
    {"groupColumnBox9",   Kind::ListCombo,  "",                 3840, 4170, 1695,  300},
    {"okButton",          Kind::Button,     "Ｏ　Ｋ",           3240, 4560, 1095,  375},
    {"cancelButton",      Kind::Button,     "キャンセル",       4440, 4560, 1095,  375},
};
// clang-format on

constexpr int kPreviewColumnWidth = 1500;

// Shown by importLines() when mapsNameAddressOrReading() turns the picks down.
const QString kNoMapping = QStringLiteral("'データの関連付け'が設定されていません。設定してください。");

// Names both the fixed items of the encoding box and the detected encoding, so the two read alike.
// Whatever is not Utf8 is called Shift_JIS.
QString encodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("シフトJIS");
}

// An empty file has its own text; other errors carry the reader's reason. Path and reason go into
// one arg() call because chained calls would also replace a "%2" that happens to stand in the
// path.
QString readFailure(const CsvRead& read, const QString& path) {
    if (read.error == CsvReadError::Empty) return QStringLiteral("ファイル「%1」にはデータがありません。").arg(path);
    return QStringLiteral("ファイル「%1」を開けませんでした（%2）。").arg(path, read.reason);
}

}  // namespace

// The controls must be built before they can be looked up by name, and the signals are connected
// last. Adding items to the empty encodingBox can move its index from -1 to 0, which after the
// connect would start rereadInEncoding() before there is a path to read.
ImportMappingWindow::ImportMappingWindow(ImportExportWindow& importExport, store::Database& db,
                                         mainwin::AddressListPanel& list)
    : ChildWindow(&importExport), importExport_(importExport), db_(db), list_(list) {
    controls::setupWindow(this, "ImportMappingWindow", QStringLiteral("データの関連付け"), 5655, 5055);
    controls::makeFixedDialog(this, &importExport);
    controls::buildControls(this, kControls);
    lineCountLabel = controls::child<QLabel>(this, QStringLiteral("lineCountLabel"));
    nameBox = controls::child<QComboBox>(this, QStringLiteral("nameBox"));
    addressBox = controls::child<QComboBox>(this, QStringLiteral("addressBox"));
    readingBox = controls::child<QComboBox>(this, QStringLiteral("readingBox"));
    // The number at the end of the control's name is the group number and also the index in
    // groupColumnBoxes.
    for (int i = 0; i < 10; ++i)
        groupColumnBoxes[static_cast<size_t>(i)] =
            controls::child<QComboBox>(this, QStringLiteral("groupColumnBox%1").arg(i));
    headerBox = controls::child<QCheckBox>(this, QStringLiteral("headerBox"));
    previewGrid = controls::child<controls::Grid>(this, QStringLiteral("previewGrid"));
    encodingBox = controls::child<QComboBox>(this, QStringLiteral("encodingBox"));
    // In the order of EncodingChoice; the first item also names the encoding it found.
    encodingBox->addItems(
        {QStringLiteral("自動判定"), encodingName(TextEncoding::Cp932), encodingName(TextEncoding::Utf8)});
    encodingBox->setToolTip(QStringLiteral("ファイルの文字コード"));
    okButton = controls::child<QPushButton>(this, QStringLiteral("okButton"));
    cancelButton = controls::child<QPushButton>(this, QStringLiteral("cancelButton"));
    // Without a fixed row the file's first line is an ordinary row 0, header or not, so grid rows
    // and file lines share one numbering.
    previewGrid->setFixedRows(0);
    connect(headerBox, &QCheckBox::toggled, this, controls::guarded(this, &ImportMappingWindow::showHeader));
    connect(encodingBox, &QComboBox::currentIndexChanged, this,
            controls::guarded(this, &ImportMappingWindow::rereadInEncoding));
    connect(okButton, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::importLines));
    connect(cancelButton, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::cancel));
}

// The position in the array is the index in ImportMapping::column, and the methods that read or
// set picks rely on it.
std::array<QComboBox*, 13> ImportMappingWindow::mappingBoxes() const {
    // Guards the literal sizes here: three single boxes, then groups from index 3, so group 0
    // lands at 3 and group 9 at 12. Another layout of ImportMapping would make the copy leave a
    // gap or run over the end.
    static_assert(ImportMapping::kBoxes == 13 && ImportMapping::kFirstGroup == 3);
    std::array<QComboBox*, 13> boxes{nameBox, addressBox, readingBox};
    std::copy(groupColumnBoxes.begin(), groupColumnBoxes.end(), boxes.begin() + ImportMapping::kFirstGroup);
    return boxes;
}

// The reader is kept, not used once: showFile() calls it again at each change of encoding, so
// whatever it captures must live as long as this window.
void ImportMappingWindow::setRowReader(RowReader reader, const QString& previewTitle) {
    rowReader_ = std::move(reader);
    controls::child<QLabel>(this, QStringLiteral("previewLabel"))->setText(previewTitle);
}

// The path is copied, so later readings stay with this file. This window is not open yet, so
// messages go to importExport_ as their parent.
bool ImportMappingWindow::load() {
    filePath_ = importExport_.importPath();
    return showFile(EncodingChoice::Auto, &importExport_);
}

// Reads the file in the encoding chosen and shows it. Picks the user made stay when the file is
// read again in another encoding; a first reading starts from the guessed mapping.
bool ImportMappingWindow::showFile(EncodingChoice choice, QWidget* messageParent) {
    const CsvRead read = rowReader_ ? rowReader_(filePath_, choice) : readCsvFile(filePath_, choice);
    // A failed reading returns before a box or cell is touched, so the preview, the picks and
    // lineCount_ stay as they were.
    if (read.error != CsvReadError::None) {
        controls::msgOk(
            messageParent, readFailure(read, filePath_),
            read.error == CsvReadError::Empty ? controls::MessageIcon::Warning : controls::MessageIcon::Critical);
        return false;
    }
    const CsvFile& file = read.file;
    // Unreadable characters and an unclosed quote only warn; the file is still shown. Both line
    // numbers count from 1, and 0 in unclosedQuoteLine means there is none.
    if (file.badLines > 0)
        controls::msgOk(messageParent,
                        QStringLiteral("読み取れない文字を含む行が%1行あります（最初は%2行目）。\n"
                                       "読み取れない部分は「\uFFFD」で表示します。")
                            .arg(file.badLines)
                            .arg(file.firstBadLine),
                        controls::MessageIcon::Warning);
    if (file.unclosedQuoteLine > 0)
        controls::msgOk(messageParent,
                        QStringLiteral("%1行目の「\"」で始まる項目が、ファイルの終わりまでに閉じられていません。\n"
                                       "この項目を含む行から後は、「\"」を普通の文字として読み込みます。")
                            .arg(file.unclosedQuoteLine),
                        controls::MessageIcon::Warning);
    // Must come before fillMappingBoxes(), which empties the boxes.
    const ImportMapping picked = mapping();
    // One filled box is enough to keep the picks, and guessed ones count too. If the first reading
    // gave no guess and the user picked nothing, all thirteen are -1 and the next reading guesses
    // afresh, so header names that become readable in another encoding are still recognised.
    const bool keepPicks = std::any_of(picked.column.begin(), picked.column.end(), [](int c) { return c >= 0; });
    fillMappingBoxes(file);
    fillPreview(file);
    showEncoding(choice, file.encoding);
    if (keepPicks)
        restorePicks(picked);
    else
        prefillMapping(guessMapping(file));
    // Comes last because it needs the cells and lineCount_ from fillPreview() and the header box
    // as prefillMapping() leaves it.
    showHeader();
    return true;
}

// Another encoding can split the lines into fewer columns. A pick the box no longer offers becomes
// no pick: with four items, column 3 is kept and column 5 turns into -1. An empty box stays empty,
// as -1 passes the test unchanged.
void ImportMappingWindow::restorePicks(const ImportMapping& picked) {
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    for (int i = 0; i < ImportMapping::kBoxes; ++i) {
        QComboBox* box = boxes[static_cast<size_t>(i)];
        const int column = picked.column[static_cast<size_t>(i)];
        box->setCurrentIndex(column < box->count() ? column : -1);
    }
}

// The box names the encoding the preview was read in: the detected one under 自動判定.
void ImportMappingWindow::showEncoding(EncodingChoice choice, TextEncoding used) {
    // An index set from code must not count as the user's choice, or rereadInEncoding() would read
    // the file again from within showFile().
    const QSignalBlocker quiet(encodingBox);
    encodingBox->setItemText(0, QStringLiteral("自動判定（%1）").arg(encodingName(used)));
    encodingBox->setCurrentIndex(static_cast<int>(choice));
}

// A box without a current item reports -1, which is no EncodingChoice. The result of showFile() is
// not needed, since the window is already open and the user has been told of a failure.
void ImportMappingWindow::rereadInEncoding(int index) {
    if (index < 0) return;
    showFile(static_cast<EncodingChoice>(index), this);
}

// The boxes start from what the file's header names or its layout say; the user may change
// every pick, and the header box, before "Ｏ　Ｋ".
void ImportMappingWindow::prefillMapping(const MappingGuess& guess) {
    // Without a guess the boxes stay empty, as fillMappingBoxes() left them, and the header box
    // keeps its state.
    if (!guess.found()) return;
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    // For a first line "Group,Name,E-mail" the guess holds column 1 for the name, 2 for the
    // address and 0 for group 0, so boxes 0, 1 and 3 are set to 1, 2 and 0.
    for (int i = 0; i < ImportMapping::kBoxes; ++i)
        boxes[static_cast<size_t>(i)]->setCurrentIndex(guess.mapping.column[static_cast<size_t>(i)]);
    const QSignalBlocker quiet(headerBox);  // load() colours the header row once, afterwards
    headerBox->setChecked(guess.header);
}

// All boxes get the same items, and an item's index serves as the column number. Adding items to
// an empty QComboBox selects the first one, so without the reset to -1 each field would seem
// mapped to column 0.
void ImportMappingWindow::fillMappingBoxes(const CsvFile& file) {
    const QStringList items = mappingItems(file);
    for (QComboBox* box : mappingBoxes()) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);  // no pick until the user makes one
    }
}

void ImportMappingWindow::fillPreview(const CsvFile& file) {
    // The range of the import and the count in the label are both worked out from this number.
    lineCount_ = static_cast<int>(file.lines.size());
    controls::Grid* grid = previewGrid;
    grid->clear();  // a file read again in another encoding leaves no text of the first reading
    grid->setCols(file.columns);
    grid->setRows(lineCount_);
    for (int c = 0; c < file.columns; ++c) grid->setColWidth(c, kPreviewColumnWidth);
    const controls::HiddenWhile hidden(grid);
    for (int r = 0; r < lineCount_; ++r) {
        const QStringList& cells = file.lines[static_cast<size_t>(r)];
        // Runs to the length of this line, not to file.columns: in a file of five columns, a line
        // of three cells leaves the last two blank.
        for (int c = 0; c < cells.size(); ++c) grid->setTextMatrix(r, c, cells[c]);
    }
}

// The header row takes the button colour of the window's palette; a plain row keeps the grid's
// background, so its text stays readable on a dark palette too.
void ImportMappingWindow::showHeader() {
    const bool header = headerBox->isChecked();
    controls::Grid* grid = previewGrid;
    const QColor back = header ? palette().color(QPalette::Button) : QColor();
    grid->setRow(0);
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setCol(c);
        grid->setCellBackColor(back);
    }
    // The loop above moved the grid's current cell to the last column; this takes it back to the
    // first.
    grid->setCol(0);
    // A header line is not an address: twelve lines count as 11 with the box ticked and as 12
    // without, the same rows that importLines() passes on.
    lineCountLabel->setText(QStringLiteral("全%1件").arg(header ? lineCount_ - 1 : lineCount_));
}

// currentIndex() is the column number, or -1 for a box without a pick. Two boxes may name the same
// column; nothing here prevents it.
ImportMapping ImportMappingWindow::mapping() const {
    ImportMapping m;
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    for (int i = 0; i < ImportMapping::kBoxes; ++i)
        m.column[static_cast<size_t>(i)] = boxes[static_cast<size_t>(i)]->currentIndex();
    return m;
}

void ImportMappingWindow::importLines() {
    const ImportMapping m = mapping();
    if (!mapsNameAddressOrReading(m)) {
        controls::msgOk(this, kNoMapping, controls::MessageIcon::Warning);
        return;
    }
    // Both ends of the range are included: twelve lines with a header give rows 1 to 11.
    const int first = headerBox->isChecked() ? 1 : 0;
    // After a failure the window stays open with its picks, so the user can try again.
    if (!runImport(m, first, lineCount_ - 1)) return;
    // A disabled window does not close, and importExport_ is disabled until this window has
    // closed, so the two calls must keep this order.
    QWidget* mainWindow = importExport_.opener();
    close();                // enables ImportExportWindow
    importExport_.close();  // enables the main window
    list_.refreshList();
    if (mainWindow) mainWindow->setEnabled(true);
}

// A long import shows its progress; the dialog appears only when the work runs longer than a second.
bool ImportMappingWindow::runImport(const ImportMapping& m, int first, int last) {
    // A file with only a header line gives first 1 and last 0, hence a length of 0. The maximum is
    // held at 1 because QProgressDialog takes a range of 0 to 0 as a busy indicator.
    QProgressDialog progress(QStringLiteral("アドレスをインポートしています…"), QString(), 0,
                             std::max(last - first + 1, 1), this);
    // Once shown, a modal QProgressDialog handles pending events inside setValue(), so the screen
    // is repainted during the import, while the modality keeps clicks away from this window.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setCancelButton(nullptr);
    // Starts the clock by which QProgressDialog judges whether the work will outlast the minimum
    // duration.
    progress.setValue(0);
    controls::Grid* grid = previewGrid;
    try {
        // The cells come from the grid, so the importer gets the text as previewed, with any
        // replacement characters in it.
        importAddresses(
            db_, [grid](int r, int c) { return grid->textMatrix(r, c); }, first, last, m,
            [&progress](int done, int) { progress.setValue(done); });
    } catch (const store::Error& e) {
        // Hides the progress dialog first, so that it does not stand over the window together with
        // the message.
        progress.reset();
        controls::msgOk(this,
                        QStringLiteral("インポートできませんでした（%1）。\nデータは変更されていません。")
                            .arg(QString::fromStdString(e.what())),
                        controls::MessageIcon::Critical);
        return false;
    }
    return true;
}

// Nothing needs undoing, since the database is written only from importLines().
void ImportMappingWindow::cancel() {
    close();
}

// A change of the desktop's colours while the window is open recolours the header row.
void ImportMappingWindow::changeEvent(QEvent* event) {
    ChildWindow::changeEvent(event);
    // The event can arrive while the constructor is still running. previewGrid is null until it is
    // looked up, and lineCountLabel and headerBox, which showHeader() also uses, are set before
    // it, so this one test covers all three as long as that order is kept.
    if (event->type() == QEvent::PaletteChange && previewGrid) showHeader();
}

}  // namespace csv
