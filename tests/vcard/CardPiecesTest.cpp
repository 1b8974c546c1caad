// A big vCard file is read in pieces on threads: the rows it gives are the rows of reading it in
// one pass, whatever its cards hold, and a file whose cards do not close where it is cut is read
// in one pass.
#include <gtest/gtest.h>

#include <QFile>
#include <thread>

#include "models/PackedRows.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/KnownHeaders.h"
#include "transfer/VCardImport.h"
#include "vcard/Reader.h"

using namespace testing_support;

namespace {

// Cards of every shape the line reader joins or skips: folded lines, a 2.1 quoted-printable value
// over soft line breaks, a 2.1 AGENT card inside another, CR-only and LF-only line ends, lines
// between cards.
QByteArray card(int i) {
    const QByteArray n = QByteArray::number(i);
    switch (i % 5) {
        case 0:
            return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:名前" + n + "\r\nEMAIL:a" + n + "@x.jp\r\nCATEGORIES:G" +
                   QByteArray::number(i % 7) + "\r\nEND:VCARD\r\n";
        case 1:
            return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:折り返し" + n + "\r\nEMAIL:b" + n +
                   "@exa\r\n mple.jp\r\nNOTE:長い\r\n\t行\r\nEND:VCARD\r\n";
        case 2:
            return "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=\r\n=E7=94=B0;" +
                   n + "\r\nEMAIL;INTERNET:c" + n + "@x.jp\r\nEND:VCARD\r\n";
        case 3:
            return "BEGIN:VCARD\nVERSION:2.1\nFN:外" + n + "\nAGENT:\nBEGIN:VCARD\nFN:中" + n +
                   "\nEMAIL:inner@x.jp\nEND:VCARD\nEMAIL:d" + n + "@x.jp\nEND:VCARD\n";
        default:
            return "BEGIN:VCARD\rVERSION:4.0\rFN:改行" + n + "\rEMAIL:e" + n + "@x.jp\rEND:VCARD\rnot a card\r\n";
    }
}

QStringList rowsOf(const transfer::CsvFile& file) {
    QStringList out;
    for (const QStringList& cells : file.lines) out.append(cells.join(u'|'));
    return out;
}

// The rows of the cards read in parts too small to be cut, numbered on as one file numbers them.
QStringList rowsInOnePass(const std::vector<QByteArray>& parts) {
    QStringList out;
    int number = 0;
    for (const QByteArray& part : parts) {
        const transfer::CsvFile file = transfer::vcardRowsOf(part, transfer::EncodingChoice::Utf8);
        for (size_t r = 1; r < file.lines.size(); ++r) {
            QStringList cells = file.lines[r];
            cells[0] = QStringLiteral("%1件目").arg(++number);
            out.append(cells.join(u'|'));
        }
    }
    return out;
}

}  // namespace

TEST(CardPieces, ABigFileGivesTheRowsOfOnePass) {
    if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "a file is cut with three processors or more";
    std::vector<QByteArray> parts(1);
    QByteArray whole;
    for (int i = 0; i < 30000; ++i) {
        const QByteArray c = card(i);
        if (parts.back().size() + c.size() > 200000) parts.emplace_back();
        parts.back() += c;
        whole += c;
    }
    ASSERT_GT(whole.size(), 2 << 20);
    ASSERT_GT(vcard::cardPieces(whole, 8).size(), 4u);  // it is cut
    const transfer::CsvFile file = transfer::vcardRowsOf(whole, transfer::EncodingChoice::Utf8);
    QStringList rows = rowsOf(file);
    ASSERT_FALSE(rows.isEmpty());
    rows.removeFirst();  // the header
    EXPECT_EQ(rows.size(), 30000);
    EXPECT_EQ(rows, rowsInOnePass(parts));
}

// A card without END:VCARD takes every card after it as cards inside it, which one pass leaves
// out: the cut pieces would read them, so the file is read in one pass.
TEST(CardPieces, ACardLeftOpenIsReadAsOnePassReadsIt) {
    QByteArray whole;
    for (int i = 0; i < 40000; ++i) {
        QByteArray c = card(i * 5);  // plain cards
        if (i == 15000) c.replace("END:VCARD\r\n", "");
        whole += c;
    }
    ASSERT_GT(whole.size(), 2 << 20);
    const transfer::CsvFile file = transfer::vcardRowsOf(whole, transfer::EncodingChoice::Utf8);
    ASSERT_EQ(file.lines.size(), 1u + 15001u);
    EXPECT_EQ(file.lines.back()[1], u("名前75000"));
}

TEST(CardPieces, PiecesStartOnlyAtACardAfterAClosedOne) {
    const QByteArray text =
        "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nFN:b\r\nNOTE:BEGIN:VCARD\r\nEND:VCARD\n"
        "BEGIN:VCARD\r\nFN:c\r\nEND:VCARD\r\n";
    for (size_t wanted = 2; wanted < 40; ++wanted) {
        QByteArray joined;
        for (QByteArrayView piece : vcard::cardPieces(text, wanted)) {
            EXPECT_TRUE(piece.startsWith("BEGIN:VCARD\r\nFN:")) << piece.toByteArray().constData();
            joined += piece.toByteArray();
        }
        EXPECT_EQ(joined, text);
    }
    std::vector<vcard::Card> cards;
    EXPECT_FALSE(vcard::readPiece("BEGIN:VCARD\r\nFN:a\r\n", vcard::Charset::Utf8, cards));
    EXPECT_TRUE(vcard::readPiece("BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\n", vcard::Charset::Utf8, cards));
    EXPECT_EQ(cards.size(), 2u);
}

// The window's reading keeps the rows packed: each row reads back as the row made, empty cells
// and all, and the mapping guessed from them is the one guessed from the rows themselves.
TEST(PackedVCardRows, AFileReadGivesTheRowsMadeOfItsBytes) {
    QByteArray small;
    for (int i = 0; i < 40; ++i) small += card(i);
    QByteArray big;
    for (int i = 0; i < 30000; ++i) big += card(i);
    TempDataDir dir;
    for (const QByteArray& bytes : {small, big}) {
        const QString path = dir.file(QStringLiteral("cards.vcf"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const transfer::CsvFile made = transfer::vcardRowsOf(bytes);
        const transfer::CsvRead read = transfer::readVCardRows(path);
        ASSERT_TRUE(read.rows);
        EXPECT_TRUE(read.file.lines.empty());
        ASSERT_EQ(read.rows->rowCount(), static_cast<int>(made.lines.size()));
        EXPECT_EQ(read.rows->columnCount(), made.columns);
        for (int r = 0; r < read.rows->rowCount(); ++r)
            ASSERT_EQ(read.rows->cells(r), made.lines[static_cast<size_t>(r)]);
        EXPECT_EQ(transfer::guessMapping(read.facts).mapping.column, transfer::guessMapping(made).mapping.column);
        EXPECT_EQ(read.file.encoding, made.encoding);
    }
}

TEST(PackedVCardRows, EmptyCellsAndRowsOfAnyLengthReadBack) {
    models::PackedRows rows;
    const std::vector<QStringList> made = {{u("a"), {}, {}, u("日本")}, {}, {{}}, {u("x"), u("y")}};
    for (const QStringList& row : made) rows.append(row);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.columnCount(), 4);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows.cells(r), made[static_cast<size_t>(r)]);
    EXPECT_EQ(rows.readerForAnotherThread()->cells(3), made[3]);
}
