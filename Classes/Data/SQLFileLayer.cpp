/*
 * Registers a SQLite file layer that stands between the library and the platform's default one.
 * Opening a file builds a File whose method table points here, with the real file stored behind
 * it, and later calls on it are handed to that inner file. Writes, truncations, syncs, deletions
 * and the making of a new file first ask DiskFaults, and a refusal returns the matching SQLite
 * error without touching the disk. name() has to be called before a database is opened by that
 * name, since it does the registering.
 */
#include "Data/SQLFileLayer.h"

#include <sqlite3.h>

#include <cerrno>

#include "engine/io/DiskFaults.h"

namespace {

using eng::DiskFaults;

constexpr const char* kName = "game-files";

// A null name asks for the default layer. This works because the layer below is registered as a
// non-default one; as the default it would find itself here and call itself without end.
sqlite3_vfs* real() { return static_cast<sqlite3_vfs*>(sqlite3_vfs_find(nullptr)); }

// What SQLite expects of a write the disk refused.
int writeError() { return errno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE; }

// Our file, with SQLite's own file right behind it in the same allocation.
struct File {
    // Has to stay the first member: SQLite knows only a sqlite3_file pointer, and fileOf casts it
    // straight back to File.
    sqlite3_file base;
    // this + 1 is the first byte after File. SQLite allocates szOsFile bytes for each file, and
    // makeLayer sets that to the sum of both sizes, so the inner file fits.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* fileOf(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
const sqlite3_io_methods& innerMethods(sqlite3_file* f) { return *fileOf(f)->inner()->pMethods; }

// Closes only the inner file; the memory of both belongs to SQLite.
int fileClose(sqlite3_file* f) { return innerMethods(f).xClose(fileOf(f)->inner()); }

int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return innerMethods(f).xRead(fileOf(f)->inner(), buffer, amount, offset);
}

int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Asked before the inner write, so a refused page leaves the file as it was. writeError reads
    // errno, so no other call may come between the two.
    if (!DiskFaults::allowWrite()) return writeError();
    return innerMethods(f).xWrite(fileOf(f)->inner(), buffer, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!DiskFaults::allow(DiskFaults::Step::Truncate)) return SQLITE_IOERR_TRUNCATE;
    return innerMethods(f).xTruncate(fileOf(f)->inner(), size);
}

int fileSync(sqlite3_file* f, int flags) {
    // SQLite counts on a sync for the order of its commit steps, so a refusal has to be reported
    // as an error and not passed over.
    if (!DiskFaults::allow(DiskFaults::Step::Sync)) return SQLITE_IOERR_FSYNC;
    return innerMethods(f).xSync(fileOf(f)->inner(), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) { return innerMethods(f).xFileSize(fileOf(f)->inner(), size); }
int fileLock(sqlite3_file* f, int level) { return innerMethods(f).xLock(fileOf(f)->inner(), level); }
int fileUnlock(sqlite3_file* f, int level) { return innerMethods(f).xUnlock(fileOf(f)->inner(), level); }
int fileReserved(sqlite3_file* f, int* out) { return innerMethods(f).xCheckReservedLock(fileOf(f)->inner(), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return innerMethods(f).xFileControl(fileOf(f)->inner(), op, arg); }
int fileSectorSize(sqlite3_file* f) { return innerMethods(f).xSectorSize(fileOf(f)->inner()); }
int fileCharacteristics(sqlite3_file* f) { return innerMethods(f).xDeviceCharacteristics(fileOf(f)->inner()); }

// Version 1: no shared memory and no memory mapping, so every page goes through xWrite.
// The game's database keeps its journal in a file of its own, which needs neither.
const sqlite3_io_methods kFileMethods = {
    1,           fileClose, fileRead,     fileWrite,     fileTruncate,   fileSync,
    fileSize,    fileLock,  fileUnlock,   fileReserved,  fileControl,    fileSectorSize,
    fileCharacteristics,
    nullptr,     nullptr,   nullptr,      nullptr,       nullptr,        nullptr,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = fileOf(f);
    // SQLite calls xClose only on a file whose methods are set. Clearing them first keeps the
    // early return below from leading to a close of an inner file that was never opened.
    file->base.pMethods = nullptr;
    // SQLite passes a null name for a temporary file, which has no path to look up.
    if ((flags & SQLITE_OPEN_CREATE) && name) {
        // Making a file (a journal) is a write of its own.
        int exists = 0;
        // The order of the tests matters: DiskFaults is asked only when the file is known to be
        // absent, so opening an existing database does not count as a write.
        if (real()->xAccess(real(), name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && !exists &&
            !DiskFaults::allowWrite()) {
            return SQLITE_CANTOPEN;
        }
    }
    const int code = real()->xOpen(real(), name, file->inner(), flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (file->inner()->pMethods) file->base.pMethods = &kFileMethods;
    return code;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    // In the rollback journal mode that deletes its journal, this deletion is the moment a
    // transaction commits, so it is a step of its own.
    if (!DiskFaults::allow(DiskFaults::Step::Delete)) return SQLITE_IOERR_DELETE;
    return real()->xDelete(real(), name, syncDirectory);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real()->xAccess(real(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real()->xFullPathname(real(), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { real()->xDlError(real(), size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real()->xDlSym(real(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { real()->xDlClose(real(), handle); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) { return real()->xRandomness(real(), size, out); }
int vfsSleep(sqlite3_vfs*, int micros) { return real()->xSleep(real(), micros); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return real()->xCurrentTime(real(), out); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) { return real()->xGetLastError(real(), size, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    // A version 1 layer has no such member, so iVersion is tested before the pointer is read.
    return real()->iVersion >= 2 && real()->xCurrentTimeInt64 ? real()->xCurrentTimeInt64(real(), out)
                                                               : SQLITE_ERROR;
}

sqlite3_vfs makeLayer() {
    sqlite3_vfs layer{};
    layer.iVersion = 2;
    // Room for File and for the real layer's file behind it; with less, inner() would point past
    // the allocation.
    layer.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
    layer.mxPathname = real()->mxPathname;
    layer.zName = kName;
    layer.xOpen = vfsOpen;
    layer.xDelete = vfsDelete;
    layer.xAccess = vfsAccess;
    layer.xFullPathname = vfsFullPathname;
    layer.xDlOpen = vfsDlOpen;
    layer.xDlError = vfsDlError;
    layer.xDlSym = vfsDlSym;
    layer.xDlClose = vfsDlClose;
    layer.xRandomness = vfsRandomness;
    layer.xSleep = vfsSleep;
    layer.xCurrentTime = vfsCurrentTime;
    layer.xGetLastError = vfsGetLastError;
    layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    return layer;
}

}  // namespace

const char* SQLFileLayer::name() {
    // SQLite keeps the pointer it is given and does not copy the structure, so the layer has to
    // live as long as the program.
    static sqlite3_vfs layer = makeLayer();
    // The 0 keeps the default layer in place, which real() relies on. Being static, the
    // registration runs once and its result is remembered.
    static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    // Given a null name, sqlite3_open_v2 uses the default layer, so a failed registration does not
    // keep the database from opening.
    return registered ? kName : nullptr;
}
