/*
 * Shows the rows of a file to import, lets the user tie its columns to the name, the address, the
 * reading and ten groups, and writes the rows to the database. load() reads through showFile(), or
 * through the reader set by setRowReader(), and both ways end in showRows(), which fills the boxes
 * and the preview. Another encoding sends the file down the same path again. On OK, mapping()
 * gathers the choices and runImport() carries them out in one transaction. While a scan or an
 * import runs, running_ points to its progress, so that unload() can stop it.
 */
#include "importexport/ImportMappingWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "controls/FixedDialog.h"
#include "controls/Guard.h"
#include "controls/Layout.h"
#include "controls/MessageBox.h"
#include "controls/Progress.h"
#include "controls/Twips.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/PreviewTable.h"
#include "mainwin/AddressListPanel.h"
#include "models/RowSource.h"
#include "store/Error.h"
#include "store/Transaction.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvRows.h"
#include "transfer/KnownHeaders.h"
#include "undo/ImportSteps.h"

namespace importexport {
namespace {

using controls::Family;
using controls::Kind;
using Ui = ImportMappingControls;

constexpr controls::FontSpec kLabel{Family::Gothic, 9.75, false};
constexpr controls::FontSpec kLabelBold{Family::Gothic, 9.75, true};
constexpr Qt::Alignment kRight = Qt::AlignRight;

// clang-format off
const controls::BoundSpec<Ui> kControls[] = {
    PELLUND_CONTROL(Ui, previewLabel,      Kind::Label,      "ＣＳＶプレビュー",  120,  120, 1455,  255, kLabelBold),
    PELLUND_CONTROL(Ui, lineCountLabel,    Kind::Label,      "",                 2640,  120, 1455,  255, kLabelBold, kRight),
    PELLUND_CONTROL(Ui, headerBox,         Kind::CheckBox,   "ヘッダ有り",       4440,  120, 1095,  255),
    PELLUND_CONTROL(Ui, mappingLabel,      Kind::Label,      "データの関連付け",  120, 2070, 2655,  255, {Family::Gothic, 12, false}),
    PELLUND_CONTROL(Ui, encodingBox,       Kind::ListCombo,  "",                 2880, 2040, 2655,  300),
    PELLUND_CONTROL(Ui, nameLabel,         Kind::Label,      "名前",              120, 2400,  855,  255, kLabelBold, kRight),
    PELLUND_CONTROL(Ui, addressLabel,      Kind::Label,      "アドレス",          120, 2760,  855,  255, kLabelBold, kRight),
    PELLUND_CONTROL(Ui, readingLabel,      Kind::Label,      "ふりがな",          120, 3120,  855,  255, kLabelBold, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel0, Kind::Label,      "グループ１",        120, 3480,  855,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel1, Kind::Label,      "グループ２",        120, 3840,  855,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel2, Kind::Label,      "グループ３",        120, 4200,  855,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel3, Kind::Label,      "グループ４",        120, 4560,  855,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel4, Kind::Label,      "グループ５",       2790, 2400, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel5, Kind::Label,      "グループ６",       2790, 2760, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel6, Kind::Label,      "グループ７",       2790, 3120, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel7, Kind::Label,      "グループ８",       2790, 3480, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel8, Kind::Label,      "グループ９",       2790, 3840, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, groupColumnLabel9, Kind::Label,      "グループ１０",       2790, 4200, 1005,  255, kLabel, kRight),
    PELLUND_CONTROL(Ui, nameBox,           Kind::ListCombo,  "",                 1080, 2370, 1695,  300),
    PELLUND_CONTROL(Ui, addressBox,        Kind::ListCombo,  "",                 1080, 2730, 1695,  300),
    PELLUND_CONTROL(Ui, readingBox,        Kind::ListCombo,  "",                 1080, 3090, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox0,   Kind::ListCombo,  "",                 1080, 3450, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox1,   Kind::ListCombo,  "",                 1080, 3810, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox2,   Kind::ListCombo,  "",                 1080, 4170, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox3,   Kind::ListCombo,  "",                 1080, 4530, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox4,   Kind::ListCombo,  "",                 3840, 2370, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox5,   Kind::ListCombo,  "",                 3840, 2730, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox6,   Kind::ListCombo,  "",                 3840, 3090, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox7,   Kind::ListCombo,  "",                 3840, 3450, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox8,   Kind::ListCombo,  "",                 3840, 3810, 1695,  300),
    PELLUND_CONTROL(Ui, groupColumnBox9,   Kind::ListCombo,  "",                 3840, 4170, 1695,  300),
    PELLUND_CONTROL(Ui, skipKnownBox,      Kind::CheckBox,   "すでにあるアドレスは取り込まない", 120, 4920, 5415,  255),
    PELLUND_CONTROL(Ui, keepWithoutAddressBox, Kind::CheckBox, "アドレスのない行も取り込む",       120, 5190, 2655, 255),
    PELLUND_CONTROL(Ui, detailBox,         Kind::CheckBox,   "詳細情報（名簿）も取り込む",       2880, 5190, 2655,  255),
    PELLUND_CONTROL(Ui, systemGroupsBox,   Kind::CheckBox,   "Googleのシステムグループ（* myContacts など）もフォルダにする",
                                                                                   120, 5460, 5415,  255),
    PELLUND_CONTROL(Ui, detailLabel,       Kind::Label,      "",                  120, 5760, 5415,  765, kLabel),
    PELLUND_CONTROL(Ui, okButton,          Kind::Button,     "Ｏ　Ｋ",           3240, 6600, 1095,  375),
    PELLUND_CONTROL(Ui, cancelButton,      Kind::Button,     "キャンセル",       4440, 6600, 1095,  375),
};
// clang-format on

constexpr int kPreviewColumnWidth = 1500;

constexpr int kWindowHeight = 7095;
// The first item of each mapping box. Because of it a box index is always one more than the column
// it stands for: index 0 is no column, index 1 is column 0.
const QString kNone = QStringLiteral("（なし）");
const QString kNoMapping = QStringLiteral("'データの関連付け'が設定されていません。設定してください。");

// Both byte orders of UTF-16 share one name, so the encoding box can offer a single item for them.
// The switch has no default, which lets a compiler warn when an encoding is added without a name.
QString encodingName(transfer::TextEncoding encoding) {
    switch (encoding) {
        case transfer::TextEncoding::Cp932:
            return QStringLiteral("シフトJIS");
        case transfer::TextEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case transfer::TextEncoding::Utf16Le:
        case transfer::TextEncoding::Utf16Be:
            return QStringLiteral("UTF-16");
        case transfer::TextEncoding::Windows1252:
            return QStringLiteral("Windows-1252 (西欧)");
    }
    return {};
}

// The names of the detail fields, in the order of book::DetailFields.
const QString kDetailNames[] = {QStringLiteral("姓"),     QStringLiteral("名"),       QStringLiteral("携帯電話"),
                                QStringLiteral("備考"),   QStringLiteral("郵便番号"), QStringLiteral("ＴＥＬ"),
                                QStringLiteral("ＦＡＸ"), QStringLiteral("住所１"),   QStringLiteral("住所２")};

// Errors without a wording of their own fall through to the last message, the one that shows
// reason.
QString readFailure(transfer::CsvReadError error, const QString& reason, const QString& path) {
    if (error == transfer::CsvReadError::Empty)
        return QStringLiteral("ファイル「%1」にはデータがありません。").arg(path);
    if (error == transfer::CsvReadError::NotRegular)
        return QStringLiteral("「%1」は通常のファイルではないため読み込めません。").arg(path);
    if (error == transfer::CsvReadError::Changed)
        return QStringLiteral("ファイル「%1」が読み込みの途中で変更されました。").arg(path);
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for the place
    // of the reason.
    return QStringLiteral("ファイル「%1」を開けませんでした（%2）。").arg(path, reason);
}

// A file without data gets the warning icon, since reading it did not fail; the other errors are
// shown as critical.
void tellReadFailure(QWidget* messageParent, transfer::CsvReadError error, const QString& reason, const QString& path) {
    controls::msgOk(
        messageParent, readFailure(error, reason, path),
        error == transfer::CsvReadError::Empty ? controls::MessageIcon::Warning : controls::MessageIcon::Critical);
}

// Marks the work under way as the one that closing the window stops, for as long as it runs.
class Running {
  public:
    // Keeps a pointer to progress without owning it, so progress has to be declared before this
    // object and outlive it.
    Running(controls::Progress*& slot, controls::Progress& progress) : slot_(slot) { slot_ = &progress; }
    // Runs on every way out of the block, exceptions included, so unload() does not call stop() on
    // a Progress that is gone. The slot goes back to null and not to an earlier value, so two of
    // these must not be nested on one slot.
    ~Running() { slot_ = nullptr; }
    // With copies, the first one destroyed would clear the slot while the work is still running.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    controls::Progress*& slot_;
};

}  // namespace

ImportMappingWindow::ImportMappingWindow(ImportExportWindow& importExport, store::Database& db,
                                         mainwin::AddressListPanel& list)
    : ChildWindow(&importExport), importExport_(importExport), db_(db), list_(list) {
    controls::setupWindow(this, "ImportMappingWindow", QStringLiteral("データの関連付け"), 5655, kWindowHeight);
    controls::makeFixedDialog(this, &importExport);
    controls::buildControls(this, *this, kControls);
    // The preview is not in the control table, so it is created and placed by hand.
    previewGrid = new PreviewTable(this);
    previewGrid->setObjectName(QStringLiteral("previewGrid"));
    // The figures line up with the table: the right edge, 120 + 5415 = 5535, is that of the header
    // box at 4440 + 1095, and the bottom, 390 + 1575 = 1965, ends above the encoding box at 2040.
    previewGrid->setGeometry(controls::twipsRect(120, 390, 5415, 1575));
    // The preview comes right after the header box in the tab order, as it stands on the screen.
    setTabOrder(headerBox, previewGrid);
    // In the order of EncodingChoice; the first item also names the encoding it found.
    encodingBox->addItems({QStringLiteral("自動判定"), encodingName(transfer::TextEncoding::Cp932),
                           encodingName(transfer::TextEncoding::Utf8), encodingName(transfer::TextEncoding::Utf16Le),
                           encodingName(transfer::TextEncoding::Windows1252)});
    skipKnownBox->setChecked(true);
    skipKnownBox->setToolTip(
        QStringLiteral("同じ名前で同じアドレスがすでにあれば、その行のアドレスは取り込みません。"));
    keepWithoutAddressBox->setToolTip(
        QStringLiteral("メールアドレスのない行（カード）も、アドレスが空の行として取り込みます。"));
    // Ticked before its signal is connected below, so showDetailPlan() does not run while there
    // are no rows to describe.
    detailBox->setChecked(true);
    systemGroupsBox->setToolTip(
        QStringLiteral("Googleの「* myContacts」「* starred」などのシステムグループもフォルダにします。"));
    detailLabel->setWordWrap(true);
    detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(detailBox, &QCheckBox::toggled, this, controls::guarded(this, &ImportMappingWindow::showDetailPlan));
    encodingBox->setToolTip(QStringLiteral("ファイルの文字コード"));
    connect(headerBox, &QCheckBox::toggled, this, controls::guarded(this, &ImportMappingWindow::showHeader));
    // Connected after addItems(): the first item added to an empty combo box moves its index from
    // -1 to 0, and that signal would start a reading before load() has set filePath_.
    connect(encodingBox, &QComboBox::currentIndexChanged, this,
            controls::guarded(this, &ImportMappingWindow::rereadInEncoding));
    connect(okButton, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::importLines));
    connect(cancelButton, &QPushButton::clicked, this, controls::guarded(this, &ImportMappingWindow::cancel));
}

ImportMappingWindow::~ImportMappingWindow() = default;

// In group order, box 0 for the first group; mappingBoxes() relies on it.
std::array<QComboBox*, 10> ImportMappingWindow::groupColumnBoxes() const {
    return {groupColumnBox0, groupColumnBox1, groupColumnBox2, groupColumnBox3, groupColumnBox4,
            groupColumnBox5, groupColumnBox6, groupColumnBox7, groupColumnBox8, groupColumnBox9};
}

// The boxes in the order of ImportMapping::column: name 0, address 1, reading 2, then the ten
// groups from 3 to 12. The other methods pair box i with column[i] through this array, so the
// order must not change on one side alone.
std::array<QComboBox*, 13> ImportMappingWindow::mappingBoxes() const {
    // Stops the build when ImportMapping is laid out differently, since the copy below would then
    // put the groups in the wrong places or run past the end.
    static_assert(transfer::ImportMapping::kBoxes == 13 && transfer::ImportMapping::kFirstGroup == 3);
    std::array<QComboBox*, 13> boxes{nameBox, addressBox, readingBox};
    const std::array<QComboBox*, 10> groups = groupColumnBoxes();
    std::copy(groups.begin(), groups.end(), boxes.begin() + transfer::ImportMapping::kFirstGroup);
    return boxes;
}

// Has to be called before load(), because showFile() tests rowReader_ to choose how it reads. The
// reader is kept for later changes of the encoding too.
void ImportMappingWindow::setRowReader(RowReader reader, const QString& previewTitle) {
    rowReader_ = std::move(reader);
    previewLabel->setText(previewTitle);
}

// Messages go to ImportExportWindow here, since this window is not open yet. On false there is
// nothing to show, and the caller disposes of the window, as importFile() does.
bool ImportMappingWindow::load() {
    filePath_ = importExport_.importPath();
    return showFile(transfer::EncodingChoice::Auto, &importExport_);
}

// Reads the file in the encoding chosen and shows it. A reading the user stops leaves the preview
// as it was.
bool ImportMappingWindow::showFile(transfer::EncodingChoice choice, QWidget* messageParent) {
    if (rowReader_) return showReadRows(choice, messageParent);
    QPointer<ImportMappingWindow> alive(this);
    controls::Progress progress(messageParent, QStringLiteral("ファイルを読み込んでいます…"),
                                QFileInfo(filePath_).size());
    transfer::CsvScan read;
    {
        const Running running(running_, progress);
        // What step() returns tells the scan whether to go on; a scan broken off comes back with
        // the error Stopped.
        read =
            transfer::scanCsvFile(filePath_, choice, [&progress](qint64 done, qint64) { return progress.step(done); });
    }
    // If the window was deleted during the scan there is nothing left to show the rows in, so this
    // test stands before the code that handles the result.
    if (!alive) return false;
    if (read.error == transfer::CsvReadError::Stopped) {
        // The user may have just picked another encoding, so the box is set back to the one the
        // preview still shows. In a first reading fileRows_ is null and there is nothing to set
        // back.
        if (fileRows_) showEncoding(choice_, fileRows_->facts().encoding, fileRows_->facts().asciiOnly);
        return false;
    }
    if (read.error != transfer::CsvReadError::None) {
        tellReadFailure(messageParent, read.error, read.reason, filePath_);
        return false;
    }
    const transfer::CsvFacts& facts = read.rows->facts();
    tellWhatWasOdd(facts, messageParent);
    choice_ = choice;
    showEncoding(choice, facts.encoding, facts.asciiOnly);
    const transfer::MappingGuess guess = transfer::guessMapping(facts);
    // showRows() takes the ownership and clears fileRows_, so the plain pointer is fetched before
    // the move and stored after the call. It stays valid as long as rows_ holds the same rows.
    transfer::CsvFileRows* fileRows = read.rows.get();
    showRows(std::move(read.rows), guess);
    fileRows_ = fileRows;
    return true;
}

// Another reader's rows (the cards of a vCard file) are read whole, in the encoding chosen.
bool ImportMappingWindow::showReadRows(transfer::EncodingChoice choice, QWidget* messageParent) {
    transfer::CsvRead read = rowReader_(filePath_, choice);
    if (read.error != transfer::CsvReadError::None) {
        tellReadFailure(messageParent, read.error, read.reason, filePath_);
        return false;
    }
    choice_ = choice;
    showEncoding(choice, read.file.encoding, read.file.asciiOnly);
    // The reader delivers either a row source with its facts or a file with its lines, and the
    // guess is made from whichever is there. It must come before the call below, which moves the
    // rows or lines away.
    const transfer::MappingGuess guess =
        read.rows ? transfer::guessMapping(read.facts) : transfer::guessMapping(read.file);
    // Another reader's rows always start with the header it wrote.
    headerBox->setVisible(false);
    // fileRows_ stays null on this path, so runImport() skips its test for a changed file: these
    // rows no longer depend on it.
    showRows(read.rows ? std::move(read.rows) : std::make_unique<models::RowList>(std::move(read.file.lines)), guess);
    return true;
}

// Picks the user made stay when the rows are read again (in another encoding); a first reading
// starts from the guessed mapping.
void ImportMappingWindow::showRows(std::unique_ptr<models::RowSource> rows, const transfer::MappingGuess& guess) {
    // Taken first, because fillMappingBoxes() clears the boxes and the picks with them.
    const transfer::ImportMapping picked = mapping();
    // In a first reading the boxes are still empty, with index -1, which mapping() turns into -2;
    // a box on "（なし）" gives -1. Neither counts as a pick, so one box with a real column is enough
    // to keep the whole set.
    const bool keepPicks = std::any_of(picked.column.begin(), picked.column.end(), [](int c) { return c >= 0; });
    // Uses rows before the next line moves it away. A source without rows has no first row to take
    // cells from, hence the empty list.
    fillMappingBoxes(rows->rowCount() > 0 ? rows->cells(0) : QStringList(), rows->columnCount());
    rows_ = std::move(rows);
    previewGrid->setSource(rows_, kPreviewColumnWidth);
    // The former pointer belonged to the rows just replaced. showFile() sets it again for a
    // scanned CSV file.
    fileRows_ = nullptr;
    // Counts the header line too; showHeader() and importLines() leave it out where needed.
    lineCount_ = rows_->rowCount();
    if (keepPicks)
        restorePicks(picked);
    else
        prefillMapping(guess);
    // Comes last, because prefillMapping() sets the header box with its signal blocked; the colour
    // and the line count are brought up to date here.
    showHeader();
}

// Both messages can appear for one file, one after the other. Neither ends the reading: showFile()
// goes on to show the rows.
void ImportMappingWindow::tellWhatWasOdd(const transfer::CsvFacts& facts, QWidget* messageParent) {
    if (facts.badLines > 0)
        controls::msgOk(messageParent,
                        QStringLiteral("読み取れない文字を含む行が%1行あります（最初は%2行目）。\n"
                                       "読み取れない部分は「\uFFFD」で表示します。")
                            .arg(facts.badLines)
                            .arg(facts.firstBadLine),
                        controls::MessageIcon::Warning);
    if (facts.unclosedQuoteLine > 0)
        controls::msgOk(messageParent,
                        QStringLiteral("%1行目の「\"」で始まる項目が、ファイルの終わりまでに閉じられていません。\n"
                                       "この項目を含む行から後は、「\"」を普通の文字として読み込みます。")
                            .arg(facts.unclosedQuoteLine),
                        controls::MessageIcon::Warning);
}

void ImportMappingWindow::restorePicks(const transfer::ImportMapping& picked) {
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    for (int i = 0; i < transfer::ImportMapping::kBoxes; ++i) {
        QComboBox* box = boxes[static_cast<size_t>(i)];
        const int column = picked.column[static_cast<size_t>(i)];
        // A column the new reading no longer has falls back to "（なし）". In a box of six items,
        // column 4 becomes index 5 and stays, while column 5 would need index 6 and becomes 0. A
        // column of -1 gives index 0 by itself.
        box->setCurrentIndex(column + 1 < box->count() ? column + 1 : 0);
    }
}

// The box names the encoding the preview was read in: the detected one under 自動判定.
void ImportMappingWindow::showEncoding(transfer::EncodingChoice choice, transfer::TextEncoding used, bool ascii) {
    // Without the blocker, setCurrentIndex() could call rereadInEncoding() and read the file once
    // more from within a reading.
    const QSignalBlocker quiet(encodingBox);
    encodingBox->setItemText(
        0, QStringLiteral("自動判定（%1）").arg(ascii ? QStringLiteral("ASCII") : encodingName(used)));
    // The item index is the value of the enum, here and in rereadInEncoding(), so the items added
    // in the constructor have to keep the order of EncodingChoice.
    encodingBox->setCurrentIndex(static_cast<int>(choice));
}

void ImportMappingWindow::rereadInEncoding(int index) {
    // A combo box reports -1 when it has no current item, which is no encoding.
    if (index < 0) return;
    // The window is open by now, so it is the parent of the messages. The result can be ignored:
    // when the reading fails, the former rows are still in place.
    showFile(static_cast<transfer::EncodingChoice>(index), this);
}

// The boxes start from what the file's header names or its layout say; the user may change
// every pick, and the header box, before "Ｏ　Ｋ".
void ImportMappingWindow::prefillMapping(const transfer::MappingGuess& guess) {
    // Keeps the whole guess, since its detail columns and further addresses have no box of their
    // own; mapping() starts from this copy. It is stored even when the guess found nothing, so
    // that nothing of an older guess remains.
    extra_ = std::make_unique<transfer::ImportMapping>(guess.mapping);
    // Needs extra_ from the line above and rows_, which showRows() has set before calling this
    // method.
    showDetailPlan();
    if (!guess.found()) return;
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    // A guessed column 2 selects item 3, and -1, for no column, selects item 0, "（なし）".
    for (int i = 0; i < transfer::ImportMapping::kBoxes; ++i)
        boxes[static_cast<size_t>(i)]->setCurrentIndex(guess.mapping.column[static_cast<size_t>(i)] + 1);
    const QSignalBlocker quiet(headerBox);  // load() colours the header row once, afterwards
    headerBox->setChecked(guess.header);
}

void ImportMappingWindow::fillMappingBoxes(const QStringList& firstRow, int columns) {
    // The index arithmetic elsewhere needs mappingItems() to give one item per column, in column
    // order, behind "（なし）".
    const QStringList items = QStringList{kNone} + transfer::mappingItems(firstRow, columns);
    for (QComboBox* box : mappingBoxes()) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(0);  // no pick until the user makes one, and any pick can be undone
    }
}

// The header row takes the button colour of the window's palette; a plain row keeps the grid's
// background, so its text stays readable on a dark palette too.
void ImportMappingWindow::showHeader() {
    const bool header = headerBox->isChecked();
    previewGrid->setFirstRowBack(header ? palette().color(QPalette::Button) : QColor());
    // The header line is not counted as data: 12 lines with the box ticked are shown as 11.
    lineCountLabel->setText(QStringLiteral("全%1件").arg(header ? lineCount_ - 1 : lineCount_));
}

// The detail columns and the further address columns the header names, which the label lists;
// the detail box switches the former off.
void ImportMappingWindow::showDetailPlan() {
    // Runs on each toggle of the detail box as well, so it has to cope with a window that has no
    // guess or no rows yet.
    if (!extra_ || !rows_ || rows_->rowCount() == 0) {
        detailLabel->clear();
        detailBox->setEnabled(false);
        return;
    }
    const QStringList header = rows_->cells(0);
    // Joins the header names of some columns: columns 0 and 1 under 姓 and 名 give "姓+名". value()
    // returns an empty string for a column beyond the header, where at() or [] would not be
    // allowed.
    auto names = [&header](const std::vector<int>& columns) {
        QStringList out;
        for (int c : columns) out.append(header.value(c));
        return out.join(u'+');
    };
    // The label names the fields; its tip names the columns each is read from.
    QStringList fields;
    QStringList sources;
    for (int f = 0; f < book::kDetailCount; ++f) {
        // Each field has a list of column groups. An empty list means that the file does not
        // supply the field, and of several groups only the first is named in the tip.
        const auto& groups = extra_->detail.columns[static_cast<size_t>(f)];
        if (groups.empty()) continue;
        fields.append(kDetailNames[f]);
        sources.append(kDetailNames[f] + u'←' + names(groups.front()));
    }
    for (const auto& [type, value] : extra_->detail.typedPhones) {
        // The label names the typed phones once, however many pairs there are, while the tip gets
        // a line for each pair.
        if (!fields.contains(QStringLiteral("電話（種類別）"))) fields.append(QStringLiteral("電話（種類別）"));
        sources.append(QStringLiteral("電話←") + header.value(value));
    }
    const bool details = !fields.isEmpty();
    // With no detail column the box is greyed but keeps its tick, so the choice is still there
    // when another reading brings such columns.
    detailBox->setEnabled(details);
    QString text;
    QString tip;
    if (details) {
        text = QStringLiteral("詳細情報に入れる項目：") + fields.join(QStringLiteral("・")) +
               (detailBox->isChecked() ? QString() : QStringLiteral("（取り込まない）"));
        // A line without a name is named by its family and given names.
        if (!extra_->detail.columns[0].empty() && !extra_->detail.columns[1].empty())
            text += QStringLiteral("（名前が空なら姓＋名）");
        tip = sources.join(QStringLiteral("\n"));
    }
    // Independent of the detail box, since these columns carry addresses. The line break is added
    // only when the details have already put something into the text or the tip.
    if (!extra_->moreAddresses.empty()) {
        const QString more = QStringLiteral("ほかのアドレスの列：") + names(extra_->moreAddresses);
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + more;
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + more;
    }
    detailLabel->setText(text);
    detailLabel->setToolTip(tip);
}

// Starts from the stored guess, so the columns without a box are carried along, then overwrites
// the thirteen box columns and the options with what the window shows. Before the first guess
// extra_ is null and a default mapping is the base.
transfer::ImportMapping ImportMappingWindow::mapping() const {
    transfer::ImportMapping m = extra_ ? *extra_ : transfer::ImportMapping();
    const std::array<QComboBox*, 13> boxes = mappingBoxes();
    for (int i = 0; i < transfer::ImportMapping::kBoxes; ++i)
        m.column[static_cast<size_t>(i)] = boxes[static_cast<size_t>(i)]->currentIndex() - 1;
    m.fillDetails = detailBox->isChecked();
    m.keepLinesWithoutAddress = keepWithoutAddressBox->isChecked();
    m.skipKnown = skipKnownBox->isChecked();
    m.systemGroupsAsFolders = systemGroupsBox->isChecked();
    return m;
}

void ImportMappingWindow::importLines() {
    const transfer::ImportMapping m = mapping();
    // Group columns alone are not enough to import. The test comes before the database is touched,
    // and the window stays open so that the mapping can be completed.
    if (!transfer::mapsNameAddressOrReading(m)) {
        controls::msgOk(this, kNoMapping, controls::MessageIcon::Warning);
        return;
    }
    // Rows count from 0 and both ends are included: 12 lines with a header give rows 1 to 11,
    // without one 0 to 11.
    const int first = headerBox->isChecked() ? 1 : 0;
    const std::optional<transfer::ImportCounts> counts = runImport(m, first, lineCount_ - 1);
    // No counts means that runImport() has already told the user what was to be told; an open
    // window stays for another try.
    if (!counts) return;
    controls::msgOk(this, transfer::importSummary(*counts));
    // Fetched while both windows are still open, as it is needed after they have closed.
    QWidget* mainWindow = importExport_.opener();
    // This window has to close first: ImportExportWindow is disabled while it is open, and a
    // disabled window does not close.
    close();                // enables ImportExportWindow
    importExport_.close();  // enables the main window
    list_.refreshList();
    if (mainWindow) mainWindow->setEnabled(true);
}

// A long import shows its progress and can be stopped; stopped or failed, it leaves the
// database as it was. Rows of a CSV file are read from the file again, so the file must still be
// the one the preview shows.
std::optional<transfer::ImportCounts> ImportMappingWindow::runImport(const transfer::ImportMapping& m, int first,
                                                                     int last) {
    const QString changed = QStringLiteral("ファイル「%1」は読み込んだ後に変更されています。").arg(filePath_);
    // Catches a change made between the preview and OK before a transaction is opened. fileRows_
    // is null for rows that were read whole, which skips the test.
    if (fileRows_ && !fileRows_->unchanged()) {
        tellImportFailed(changed);
        return std::nullopt;
    }
    QPointer<ImportMappingWindow> alive(this);
    // The total must not be zero: a file holding just a header gives first 1 and last 0, so 0 - 1
    // + 1 = 0 is raised to 1.
    controls::Progress progress(this, QStringLiteral("アドレスをインポートしています…"), std::max(last - first + 1, 1));
    bool fileChanged = false;
    transfer::ImportCounts counts;
    try {
        const Running running(running_, progress);
        // The import and its step on the undo list are one change.
        store::Transaction tx(db_);
        // Taken before the first row is written, because recordImport() needs the state before the
        // import to tell what it added.
        const std::int64_t start = undo::importStart(db_);
        counts = transfer::importAddresses(db_, *rows_, first, last, m, [&](int done, int) {
            // The file is tested again at each progress report. A change ends the import just as
            // the user's stop does, and fileChanged remembers which of the two it was.
            fileChanged = fileRows_ && !fileRows_->unchanged();
            return !fileChanged && progress.step(done);
        });
        // Only an import that ran to its end gets an undo step, written in the same transaction as
        // its rows.
        if (!counts.stopped) undo::recordImport(db_, start);
        tx.commit();
    } catch (const store::Error& e) {
        // Leaving the try block has already destroyed tx and the running mark, so neither is held
        // while the message waits for the user.
        tellImportFailed(store::errorText(e));
        return std::nullopt;
    }
    if (!counts.stopped) return counts;
    if (!alive || !isVisible()) return std::nullopt;  // closed meanwhile: nothing left to tell
    // Both causes arrive here as a stopped import; only a changed file is reported as a failure.
    if (fileChanged)
        tellImportFailed(changed);
    else
        controls::msgOk(this, QStringLiteral("インポートを中止しました。データは変更されていません。"));
    return std::nullopt;
}

void ImportMappingWindow::tellImportFailed(const QString& why) {
    controls::msgOk(this, QStringLiteral("インポートできませんでした（%1）。\nデータは変更されていません。").arg(why),
                    controls::MessageIcon::Critical);
}

void ImportMappingWindow::cancel() {
    close();
}

void ImportMappingWindow::unload() {
    // running_ is null unless a scan or an import is under way. The work is told to stop before
    // the base class unloads; runImport() then finds the window hidden or gone and ends without a
    // message.
    if (running_) running_->stop();
    ChildWindow::unload();
}

// A change of the desktop's colours while the window is open recolours the header row.
void ImportMappingWindow::changeEvent(QEvent* event) {
    ChildWindow::changeEvent(event);
    // A palette change can arrive while the constructor is still building the window, before the
    // preview exists, hence the test of previewGrid.
    if (event->type() == QEvent::PaletteChange && previewGrid) showHeader();
}

}  // namespace importexport
