/*
 * Puts a counting layer between SQLite and its default VFS. xOpen pairs each real file with a
 * FaultFile whose methods pass calls on, while reads, writes and syncs first ask shouldFail
 * whether to return an error instead. The counters and the armed failure are shared by the whole
 * process, so operations on a database and on its journal add up together. install must come
 * before the connections under test are opened, and failFrom before the operations it is to count.
 */
#include "store/FaultVfs.h"

#include <sqlcipher/sqlite3.h>

#include <array>
#include <cstring>

namespace store {
namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs faulty;
std::array<int, 3> counts{};
FaultVfs::Op armedOp = FaultVfs::Op::Write;
int armedAt = 0;
bool hasFired = false;

// The wrapped file: our methods first, then the real file of the base VFS.
struct FaultFile {
    sqlite3_file base;  // must come first: SQLite sees a FaultFile as an sqlite3_file
    // Allocated in xOpen with the size the base VFS asks for, and freed in xClose.
    sqlite3_file* real;
};

// Counts the call even when nothing is armed or the call is going to fail. After
// failFrom(Op::Write, 3), writes 1 and 2 pass, and write 3 and all later ones fail, while reads
// and syncs go on.
bool shouldFail(FaultVfs::Op op) {
    const int n = ++counts[static_cast<size_t>(op)];
    if (armedAt > 0 && op == armedOp && n >= armedAt) {
        hasFired = true;
        return true;
    }
    return false;
}

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    // Freed even when the base reports a close error; the FaultFile around it is SQLite's own
    // memory.
    sqlite3_free(r);
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (shouldFail(FaultVfs::Op::Read)) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Returns before the real file is touched, so a failed write leaves no partial data.
    if (shouldFail(FaultVfs::Op::Write)) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (shouldFail(FaultVfs::Op::Sync)) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1 of the methods: the members of later versions (shared memory, memory-mapped pages)
// are never called and stay empty.
const sqlite3_io_methods kMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(file);
    ff->real = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    if (!ff->real) return SQLITE_NOMEM;
    // A base xOpen that fails early may leave pMethods unset; the zeros let the check below see
    // that there is nothing to close.
    std::memset(ff->real, 0, static_cast<size_t>(base->szOsFile));
    int rc = base->xOpen(base, name, ff->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (ff->real->pMethods) ff->real->pMethods->xClose(ff->real);
        sqlite3_free(ff->real);
        // Null methods tell SQLite not to call xClose on this file, which would use the memory
        // just freed.
        ff->base.pMethods = nullptr;
        return rc;
    }
    ff->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return base->xDelete(base, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base->xAccess(base, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return base->xFullPathname(base, name, n, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return base->xRandomness(base, n, out);
}
int xSleep(sqlite3_vfs*, int us) {
    return base->xSleep(base, us);
}
int xCurrentTime(sqlite3_vfs*, double* t) {
    return base->xCurrentTime(base, t);
}

}  // namespace

void FaultVfs::install() {
    // A second lookup would find this VFS as the default and make it its own base, so its calls
    // would recurse without end.
    if (base) return disarm();
    sqlite3_initialize();
    base = sqlite3_vfs_find(nullptr);
    std::memset(&faulty, 0, sizeof faulty);
    faulty.iVersion = 1;
    faulty.szOsFile = sizeof(FaultFile);
    faulty.mxPathname = base->mxPathname;
    faulty.zName = "pellund-faulty";
    faulty.xOpen = xOpen;
    faulty.xDelete = xDelete;
    faulty.xAccess = xAccess;
    faulty.xFullPathname = xFullPathname;
    faulty.xDlOpen = base->xDlOpen;
    faulty.xDlError = base->xDlError;
    faulty.xDlSym = base->xDlSym;
    faulty.xDlClose = base->xDlClose;
    faulty.xRandomness = xRandomness;
    faulty.xSleep = xSleep;
    faulty.xCurrentTime = xCurrentTime;
    // The 1 makes it the default, used by connections that name no VFS; those already open keep
    // theirs.
    sqlite3_vfs_register(&faulty, 1);
    disarm();
}

void FaultVfs::failFrom(Op op, int n) {
    // All three counters restart, not just the one for op.
    counts = {};
    armedOp = op;
    armedAt = n;
    hasFired = false;
}

int FaultVfs::count(Op op) {
    return counts[static_cast<size_t>(op)];
}
bool FaultVfs::fired() {
    return hasFired;
}

}  // namespace store
