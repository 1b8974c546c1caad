#include <gtest/gtest.h>

#include <QFile>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "models/RowSource.h"
#include "support/Cp932.h"
#include "support/TempDataDir.h"
#include "support/Text.h"
#include "transfer/CsvImport.h"
#include "transfer/CsvRows.h"
#include "transfer/KnownKeys.h"
#include "transfer/MadeAhead.h"

using namespace testing_support;

namespace {

struct Made {
    int index = -1;
    std::thread::id by;
};

std::vector<transfer::MadeAhead<Made>::Maker> makers(int count) {
    std::vector<transfer::MadeAhead<Made>::Maker> out;
    for (int i = 0; i < count; ++i) out.push_back([](int index) { return Made{index, std::this_thread::get_id()}; });
    return out;
}

}  // namespace

// Items come in order however the threads get on, each made off the taking thread, over ranges
// that end inside a block, at a block's end and within the first block.
TEST(MadeAhead, GivesEveryItemInOrderFromTheThreadsBeside) {
    constexpr int kBlock = static_cast<int>(transfer::MadeAhead<Made>::kBlock);
    for (const auto& [first, last, threads] :
         {std::tuple{0, kBlock * 3 + 99, 3}, {5, 5 + kBlock * 4 - 1, 2}, {7, 40, 4}}) {
        transfer::MadeAhead<Made> ahead(first, last, makers(threads));
        for (int i = first; i <= last; ++i) {
            const Made& made = ahead.take(i);
            ASSERT_EQ(made.index, i);
            ASSERT_NE(made.by, std::this_thread::get_id());
        }
    }
}

TEST(MadeAhead, WhatAMakerThrowsIsThrownWhereItsItemIsTaken) {
    std::vector<transfer::MadeAhead<int>::Maker> throwing;
    for (int t = 0; t < 3; ++t)
        throwing.push_back([](int index) {
            if (index == 700) throw std::runtime_error("bad line");
            return index;
        });
    transfer::MadeAhead<int> ahead(0, 4000, std::move(throwing));
    for (int i = 0; i < 700; ++i) ASSERT_EQ(ahead.take(i), i);  // 700 is inside a block, not at its start
    EXPECT_THROW(ahead.take(700), std::runtime_error);
}

// An import stopped early leaves the threads waiting for room; they end with it.
TEST(MadeAhead, EndsWhileThreadsAreAheadOrWaiting) {
    std::atomic<int> made{0};
    std::vector<transfer::MadeAhead<int>::Maker> counting;
    for (int t = 0; t < 4; ++t) counting.push_back([&made](int index) { return ++made, index; });
    {
        transfer::MadeAhead<int> ahead(0, 100000, std::move(counting));
        EXPECT_EQ(ahead.take(0), 0);
    }
    EXPECT_LT(made.load(), 100000);  // only a few blocks ahead were ever made
}

namespace {

// Lines of every kind an import tells apart, spread over many blocks: addresses the file holds
// twice (in another case, far apart), unreadable bytes, lines without an address, more than ten
// folders, two addresses in one cell, detail fields.
QByteArray mixedLines(int count) {
    QByteArray csv;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray address = "a" + n + "@x.jp";
        if (i % 97 == 0 && i > 3000) address = "A" + QByteArray::number(i - 3000) + "@X.JP";  // known from before
        if (i % 89 == 0) address = "bad\xFF@x.jp";                                            // no character in CP932
        if (i % 83 == 0) address.clear();
        if (i % 7 == 0) address += " ::: b" + n + "@x.jp";
        QByteArray folders = "G" + QByteArray::number(i % 13);
        if (i % 301 == 0)
            for (int f = 0; f < 12; ++f) folders += " ::: H" + QByteArray::number(f);
        const QByteArray name = i % 97 == 0 && i > 3000 ? "N" + QByteArray::number(i - 3000) : "n" + n;
        csv += name + "," + address + "," + cp932(u("ふりがな")) + "," + folders + "," +
               (i % 5 == 0 ? cp932(u("姓")) + n : QByteArray()) + "\r\n";
    }
    return csv;
}

transfer::ImportMapping mixedMapping(bool skipKnown) {
    transfer::ImportMapping m;
    m.column[0] = 0;
    m.column[1] = 1;
    m.column[2] = 2;
    m.column[3] = 3;
    m.detail.columns[0] = {{4}};
    m.skipKnown = skipKnown;
    m.keepLinesWithoutAddress = !skipKnown;
    return m;
}

QStringList written(store::Database& db) {
    QStringList rows =
        queryRows(db, QStringLiteral("SELECT ID, 名前, アドレス, ふりがな, キー, 予備１ FROM メール ORDER BY ID"));
    rows += queryRows(db, QStringLiteral("SELECT ID, 姓, メール, 携帯メール FROM 名簿 ORDER BY ID"));
    rows += queryRows(db, QStringLiteral("SELECT ID, キー FROM コード ORDER BY ID"));
    return rows;
}

QString countsOf(const transfer::ImportCounts& c) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(c.addresses)
        .arg(c.folders)
        .arg(c.detailRecords)
        .arg(c.withoutAddress)
        .arg(c.known)
        .arg(c.unreadable)
        .arg(c.addressesBeyondTen)
        .arg(c.foldersBeyondTen.join(u','));
}

}  // namespace

// A file of many lines is read on threads beside the writing; what it writes and counts is what
// reading it line by line on one thread gives.
TEST(ReadAhead, AFileReadOnThreadsWritesWhatOneThreadWrites) {
    if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "lines are read ahead with three processors or more";
    const QByteArray csv = mixedLines(9000);
    TempDataDir files;
    QFile out(files.file(QStringLiteral("lines.csv")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    for (const bool skipKnown : {true, false}) {
        SCOPED_TRACE(skipKnown ? "skipping known addresses" : "keeping every line");
        const transfer::ImportMapping m = mixedMapping(skipKnown);
        TempDataDir one, ahead, inMemory;
        auto dbOne = one.createDb(), dbAhead = ahead.createDb(), dbInMemory = inMemory.createDb();
        for (store::Database* db : {dbOne.get(), dbAhead.get(), dbInMemory.get()})
            insertAddress(*db, u("N10"), u("a10@x.jp"));  // known before the import

        const transfer::CsvFile file = transfer::csvFileOf(csv, transfer::EncodingChoice::Cp932);
        const int last = static_cast<int>(file.lines.size()) - 1;
        const transfer::ImportCounts byOne = transfer::importAddresses(
            *dbOne, [&file](int r, int c) { return file.lines[static_cast<size_t>(r)].value(c); }, 0, last, m);

        const transfer::CsvScan scan =
            transfer::scanCsvFile(files.file(QStringLiteral("lines.csv")), transfer::EncodingChoice::Cp932, {});
        ASSERT_TRUE(scan.rows);
        const transfer::ImportCounts byAhead = transfer::importAddresses(*dbAhead, *scan.rows, 0, last, m);
        const models::RowList held(file.lines);
        const transfer::ImportCounts byHeld = transfer::importAddresses(*dbInMemory, held, 0, last, m);

        EXPECT_GT(byOne.known + byOne.unreadable + byOne.addressesBeyondTen, 3);  // the kinds above are there
        EXPECT_EQ(countsOf(byAhead), countsOf(byOne));
        EXPECT_EQ(countsOf(byHeld), countsOf(byOne));
        const QStringList expected = written(*dbOne);
        EXPECT_EQ(written(*dbAhead), expected);
        EXPECT_EQ(written(*dbInMemory), expected);
    }
}

namespace {

QString factsOf(const transfer::CsvFacts& f) {
    return QStringLiteral(
               "enc %1 ascii %2 first %3 lines %4 columns %5 bad %6/%7 unclosed %8 plain %9 short %10 at %11")
        .arg(static_cast<int>(f.encoding))
        .arg(f.asciiOnly)
        .arg(f.firstLine.join(u'|'))
        .arg(f.lines)
        .arg(f.columns)
        .arg(f.badLines)
        .arg(f.firstBadLine)
        .arg(f.unclosedQuoteLine)
        .arg(f.plainFrom)
        .arg(f.shortLines)
        .arg(f.linesWithAddress);
}

}  // namespace

// A big file's lines are decoded on threads beside the one that finds them: the scan finds what
// reading the whole file line by line finds, and each row reads back the same cells.
TEST(ReadAhead, ABigFileIsScannedAsItIsReadWhole) {
    if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "lines are read ahead with three processors or more";
    QByteArray head = mixedLines(40000);
    head += "\"quoted\r\nline\",x@y.jp,,,\r\nshort\r\n";
    for (const QByteArray& tail : {QByteArray(), QByteArray("\"never closed,a@b.jp\r\nmore,lines\r\n")}) {
        const QByteArray csv = head + tail;
        ASSERT_GT(csv.size(), 1 << 20);
        TempDataDir files;
        const QString path = files.file(QStringLiteral("big.csv"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(csv);
        out.close();
        for (const transfer::EncodingChoice choice : {transfer::EncodingChoice::Auto, transfer::EncodingChoice::Utf8}) {
            transfer::CsvFacts whole;
            std::vector<QStringList> lines;
            ASSERT_TRUE(transfer::readLines(
                csv, choice, whole, [&lines](qint64, qint64, const QStringList& cells) { lines.push_back(cells); }));
            const transfer::CsvScan scan = transfer::scanCsvFile(path, choice, {});
            ASSERT_TRUE(scan.rows);
            EXPECT_EQ(factsOf(scan.rows->facts()), factsOf(whole));
            ASSERT_EQ(scan.rows->rowCount(), static_cast<int>(lines.size()));
            for (int r = 0; r < scan.rows->rowCount(); r += 97)
                ASSERT_EQ(scan.rows->cells(r), lines[static_cast<size_t>(r)]);
            EXPECT_EQ(scan.rows->cells(scan.rows->rowCount() - 1), lines.back());
        }
    }
}

// Keys with one hash are told apart by their texts, a key is added once, and growing the table
// keeps every key: a hash alone never makes an address known.
TEST(KnownKeys, KeysOfOneHashAreToldApartByTheirTexts) {
    transfer::KnownKeys known(1);
    const std::uint64_t sameHash = 42;
    const auto keyOf = [](int i) {
        return QStringLiteral(
                   "名前%1\x1f"
                   "a%1@x.jp")
            .arg(i);
    };
    // every other key has the one hash
    const auto hashOf = [&](int i) { return i % 2 ? sameHash : known.hashOf(keyOf(i)); };
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(known.insert(keyOf(i), hashOf(i)));
        ASSERT_FALSE(known.insert(keyOf(i), hashOf(i)));
    }
    EXPECT_EQ(known.size(), 3000u);
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(known.contains(keyOf(i), hashOf(i)));
    EXPECT_FALSE(known.contains(QStringLiteral("名前1\x1f"
                                               "a2@x.jp"),
                                sameHash));
    EXPECT_FALSE(known.contains(QString(), sameHash));
    EXPECT_TRUE(known.insert(QString(), sameHash));  // an empty key is a key like any other
    EXPECT_TRUE(known.contains(QString(), sameHash));
}
