#pragma once

#include <QString>
#include <functional>

namespace store {
class Database;
}

namespace bench {

/// Fills a data file with n addresses: names, kana readings and addresses that look real, a few
/// duplicate addresses, and folder sets over a small tree of folders. The same n gives the same data.
void fillAddresses(store::Database& db, int n);

/// A program directory holding a data.mdb of n addresses, made once per n and run, and removed at exit.
QString dataDirWithAddresses(int n);
/// A copy of that directory of its own, for a window kept open across benchmarks: the lock it
/// holds then bars no other benchmark from the shared one.
QString ownCopyOfDataDir(int n);
/// Runs cleanup when the benchmarks are done, while the application still exists: windows kept
/// open across benchmarks must not outlive it.
void atBenchmarksEnd(std::function<void()> cleanup);
/// Runs what atBenchmarksEnd was given, last first.
void runBenchmarksEnd();

}  // namespace bench
