/*
 * Makes the address data the benchmarks run on and keeps it in temporary directories. The filler
 * writes n generated addresses in one transaction; the directory functions build on it, caching
 * one directory per n in function-local statics that last until exit. The private copy is taken
 * from the shared directory, which is created first if needed. Separately, a list of cleanups is
 * collected during the run and emptied in reverse order.
 */
#include "SyntheticData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "book/Addresses.h"
#include "book/Folders.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Transaction.h"

namespace bench {
namespace {

// Each name list runs parallel to its kana list, and fillAddresses draws indexes 0 to 9, so all
// four need ten entries in matching order.
const QStringList kFamily = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤"};
const QStringList kFamilyKana = {"さとう",   "すずき",   "たかはし", "たなか",   "いとう",
                                 "わたなべ", "やまもと", "なかむら", "こばやし", "かとう"};
const QStringList kGiven = {"太郎", "花子", "健", "由美", "翔", "さくら", "大輔", "愛", "誠", "恵"};
const QStringList kGivenKana = {"たろう", "はなこ",   "けん", "ゆみ",   "しょう",
                                "さくら", "だいすけ", "あい", "まこと", "めぐみ"};
const QStringList kFolders = {"仕事", "仕事\\営業", "仕事\\開発", "家族", "友人", "友人\\大学", "サークル", "取引先"};

}  // namespace

void fillAddresses(store::Database& db, int n) {
    // The fixed seed makes runs repeatable; adding, removing or reordering draws changes all the
    // data after that point.
    std::mt19937 rng(12345);
    store::Transaction tx(db);
    for (const QString& f : kFolders) book::addFolderRow(db, f);
    for (int i = 0; i < n; ++i) {
        const int f = static_cast<int>(rng() % 10), g = static_cast<int>(rng() % 10);
        const QString name = kFamily[f] + u' ' + kGiven[g];
        const QString kana = kFamilyKana[f] + u' ' + kGivenKana[g];
        // Every 50th address repeats an earlier one, so the duplicate view has work to do.
        const int serial = i % 50 == 49 ? i - 1 : i;
        const QString address = QStringLiteral("user%1@example%2.jp").arg(serial).arg(serial % 97);
        QString set;
        // Zero to two draws, each ending in a slash; the same folder can come up twice.
        for (int k = 0, folders = static_cast<int>(rng() % 3); k < folders; ++k)
            set += kFolders[static_cast<int>(rng() % kFolders.size())] + u'/';
        book::insertAddress(db, {name, address, kana, set});
    }
    tx.commit();
}

QString dataDirWithAddresses(int n) {
    // One directory per run and size, removed when the run ends, so runs in parallel never share a file.
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[n];
    if (dir) return dir->path();
    dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("pellund-bench-%1-XXXXXX").arg(n)));
    auto db = store::createDataFile(dir->filePath(QStringLiteral("data.mdb")), QStringLiteral("Rk4Tp8Nw2Q"));
    fillAddresses(*db, n);
    return dir->path();
}

QString ownCopyOfDataDir(int n) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[n];
    if (dir) return dir->path();
    dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("pellund-bench-own-%1-XXXXXX").arg(n)));
    const QString name = QStringLiteral("data.mdb");
    QFile::copy(QDir(dataDirWithAddresses(n)).filePath(name), dir->filePath(name));
    return dir->path();
}

std::vector<std::function<void()>>& benchmarksEnd() {
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

void atBenchmarksEnd(std::function<void()> cleanup) {
    benchmarksEnd().push_back(std::move(cleanup));
}

void runBenchmarksEnd() {
    auto& cleanups = benchmarksEnd();
    while (!cleanups.empty()) {
        // Taken off the list before it runs, so a cleanup may register another, which then runs
        // next.
        auto cleanup = std::move(cleanups.back());
        cleanups.pop_back();
        cleanup();
    }
}

}  // namespace bench
