#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "models/RowSource.h"
#include "transfer/CsvText.h"
#include "transfer/FileAccess.h"

namespace transfer {

/// What reading a CSV file's lines finds besides their cells.
struct CsvFacts {
    TextEncoding encoding = TextEncoding::Cp932;
    /// Detected in a file of ASCII bytes only, which reads the same in every encoding but UTF-16.
    bool asciiOnly = false;
    /// The cells of the first line.
    QStringList firstLine;
    int lines = 0;
    /// Cells of the widest line.
    int columns = 0;
    /// Lines holding bytes that could not be decoded, and the number (from 1) of the first of them.
    int badLines = 0;
    int firstBadLine = 0;
    /// The file line (from 1) on which a quoted field opens that the file never closes; the lines
    /// from there on were read without quoting. 0 when every quoted field is closed.
    int unclosedQuoteLine = 0;
    /// The index of the first line read without quoting; -1 when there is none.
    int plainFrom = -1;
    /// For the guess of our own export's layout: lines of fewer than four cells, and lines whose
    /// second cell holds an "@".
    int shortLines = 0;
    int linesWithAddress = 0;
};

/// Told how many bytes of total have been read; returning false stops the reading.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;
/// Gets each line: where its bytes start in the text, how many there are, and its cells.
using LineVisitor = std::function<void(qint64 start, qint64 length, const QStringList& cells)>;

/// Reads the lines of a whole file's bytes (see splitLines) in the encoding chosen or the one
/// detected, without a UTF-8 byte-order mark when it is read as UTF-8; each line is decoded on its
/// own (bytes that do not decode become U+FFFD) and split into cells (see splitCells; plain
/// lines with splitPlainCells). progress is asked every few thousand lines; false when it said stop.
/// UTF-16 text is turned into UTF-8 first and read as that: the starts and lengths handed on are
/// then those of transcoded, which the caller keeps to read the lines again.
bool readLines(QByteArrayView bytes, EncodingChoice choice, CsvFacts& facts, const LineVisitor& onLine,
               const ReadProgress& progress = {}, QByteArray* transcoded = nullptr);

/// The rows of a CSV file that has been read once: only where each line stands in the file is
/// kept, and a row's cells are read from the file again when they are asked for, so a file of any
/// size costs a few bytes a line. The file stays open, so a file replaced by another one meanwhile
/// is still read as it was.
class CsvFileRows : public models::RowSource {
  public:
    int rowCount() const override { return static_cast<int>(spans_.size()); }
    int columnCount() const override { return facts_.columns; }
    /// The cells of row r; the empty list when the file has become shorter than it was.
    QStringList cells(int r) const override;
    /// Each reader reads the file at its own places with its own decoder.
    std::unique_ptr<models::RowReader> readerForAnotherThread() const override;
    const CsvFacts& facts() const { return facts_; }
    /// Whether the file still has the size and times it had when it was read (always, for a file
    /// that was read whole).
    bool unchanged() const;

  private:
    friend struct CsvScanner;
    struct Span {
        qint64 start;
        qint64 length;
    };
    // Reads rows from the file: a window of the file around the rows read last, so rows read in
    // order cost one read a window.
    class Reader : public models::RowReader {
      public:
        Reader(const CsvFileRows& rows, int fd) : rows_(rows), fd_(fd) {}
        QStringList cells(int r) override;
        /// The same, and whether every byte of the line decoded; cut when the file no longer holds
        /// the whole line.
        QStringList cells(int r, bool& clean, bool& cut);

      private:
        QByteArrayView bytesOf(const Span& span);
        const CsvFileRows& rows_;
        int fd_;
        QByteArray window_;
        qint64 windowStart_ = 0;
        Cp932Decoder cp932_;
    };

    QFile file_;
    /// The whole file, for one that the system would not map.
    QByteArray inMemory_;
    FileStamp stamp_;
    CsvFacts facts_;
    std::vector<Span> spans_;
    qsizetype plainFrom_ = -1;
    /// The reader of cells().
    mutable std::unique_ptr<Reader> own_;
};

struct CsvScan {
    CsvReadError error = CsvReadError::None;
    /// Why the file could not be opened or read.
    QString reason;
    std::unique_ptr<CsvFileRows> rows;
};

/// Reads the file at path once, reporting progress, and keeps its rows as CsvFileRows. Only a
/// regular file is read (NotRegular, see openRegularFile); one cut or rewritten while it is read is
/// Changed, and no rows are kept. A file without any line is Empty; Stopped when progress said stop.
CsvScan scanCsvFile(const QString& path, EncodingChoice choice = EncodingChoice::Auto,
                    const ReadProgress& progress = {});

}  // namespace transfer
