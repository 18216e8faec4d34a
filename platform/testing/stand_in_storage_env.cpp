/*
 * Registers two SQLite VFSes for each environment, one over SQLite's "unix" and one over
 * "unix-none", and hands back their names so that a database can be opened through them. SQLite
 * enters through the VFS entries set in the constructor; an open builds a ShimFile with the real
 * file right behind it, and later calls on that file go through kShimMethods to the real one. The
 * one call that can be answered here instead is a write, which asks the owning environment whether
 * the disk is full. Lock calls made through set_lock take a separate path, to system_ or to the
 * error a test has set.
 */
#include "platform/testing/stand_in_storage_env.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace platform {

// An SQLite VFS that passes everything to a real one, except the writes of
// a full disk.
struct StandInStorageEnv::Shim {
  // SQLite keeps the address of this struct while it is registered, so the Shim sits on the heap
  // behind a unique_ptr and must not move.
  sqlite3_vfs vfs = {};
  sqlite3_vfs* real = nullptr;
  StandInStorageEnv* env = nullptr;
  // vfs.zName points into this string, so it must not change once the VFS is registered.
  std::string name;
};

namespace {

// What SQLite holds as an sqlite3_file for each open file. base must stay the first member,
// because the methods cast SQLite's pointer straight back to ShimFile.
struct ShimFile {
  sqlite3_file base;
  StandInStorageEnv* env;
  sqlite3_file* real;
};

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

int shim_close(sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); }
int shim_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return real_of(f)->pMethods->xRead(real_of(f), buffer, amount, offset);
}
int shim_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // The flag is read on each write, so a test can fill the disk and free it again while a database
  // is open. A refused write never reaches the real file, which keeps its earlier bytes.
  if (reinterpret_cast<ShimFile*>(f)->env->disk_full()) return SQLITE_FULL;
  return real_of(f)->pMethods->xWrite(real_of(f), buffer, amount, offset);
}
int shim_truncate(sqlite3_file* f, sqlite3_int64 size) {
  return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int shim_sync(sqlite3_file* f, int flags) { return real_of(f)->pMethods->xSync(real_of(f), flags); }
int shim_file_size(sqlite3_file* f, sqlite3_int64* size) {
  return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int shim_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
int shim_unlock(sqlite3_file* f, int level) {
  return real_of(f)->pMethods->xUnlock(real_of(f), level);
}
int shim_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int shim_file_control(sqlite3_file* f, int op, void* arg) {
  return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int shim_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int shim_device(sqlite3_file* f) {
  return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}

// Version 1 methods: no shared memory and no memory mapping, which a
// rollback-journal database without mmap never asks for.
const sqlite3_io_methods kShimMethods = {1,
                                         shim_close,
                                         shim_read,
                                         shim_write,
                                         shim_truncate,
                                         shim_sync,
                                         shim_file_size,
                                         shim_lock,
                                         shim_unlock,
                                         shim_check_reserved,
                                         shim_file_control,
                                         shim_sector_size,
                                         shim_device,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};

}  // namespace

StandInStorageEnv::StandInStorageEnv()
    : locking_vfs_(std::make_unique<Shim>()), lockless_vfs_(std::make_unique<Shim>()) {
  // Being local to the constructor, this struct may name the private type Shim. Each entry passes
  // the real VFS its own pointer, not the shim's, since the real one reads its own fields through
  // it.
  struct Forward {
    static Shim* shim(sqlite3_vfs* vfs) { return static_cast<Shim*>(vfs->pAppData); }
    static sqlite3_vfs* real(sqlite3_vfs* vfs) { return shim(vfs)->real; }
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* out_flags) {
      auto* shim_file = reinterpret_cast<ShimFile*>(file);
      // SQLite calls xClose after a failed xOpen if pMethods is set, so it stays null until the
      // real open has succeeded.
      shim_file->base.pMethods = nullptr;
      shim_file->env = shim(vfs)->env;
      // The real file object starts right after the ShimFile in the same block, which SQLite
      // allocates by szOsFile. With 8-byte pointers ShimFile is 24 bytes, so the real one begins
      // at offset 24.
      shim_file->real = reinterpret_cast<sqlite3_file*>(shim_file + 1);
      int rc = real(vfs)->xOpen(real(vfs), name, shim_file->real, flags, out_flags);
      if (rc == SQLITE_OK) shim_file->base.pMethods = &kShimMethods;
      return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int sync_dir) {
      return real(vfs)->xDelete(real(vfs), name, sync_dir);
    }
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
      return real(vfs)->xAccess(real(vfs), name, flags, out);
    }
    static int full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
      return real(vfs)->xFullPathname(real(vfs), name, size, out);
    }
    static int randomness(sqlite3_vfs* vfs, int size, char* out) {
      return real(vfs)->xRandomness(real(vfs), size, out);
    }
    static int sleep(sqlite3_vfs* vfs, int microseconds) {
      return real(vfs)->xSleep(real(vfs), microseconds);
    }
    static int current_time(sqlite3_vfs* vfs, double* out) {
      return real(vfs)->xCurrentTime(real(vfs), out);
    }
    static int last_error(sqlite3_vfs* vfs, int size, char* out) {
      return real(vfs)->xGetLastError(real(vfs), size, out);
    }
    static int current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
      return real(vfs)->xCurrentTimeInt64(real(vfs), out);
    }
  };
  char id[32];
  // The object's address becomes part of the VFS names, so environments alive at the same time do
  // not register the same name.
  std::snprintf(id, sizeof id, "%p", static_cast<void*>(this));
  for (auto [shim, base] :
       {std::pair{locking_vfs_.get(), "unix"}, {lockless_vfs_.get(), "unix-none"}}) {
    shim->real = sqlite3_vfs_find(base);
    if (shim->real == nullptr) throw std::runtime_error(std::string("no SQLite VFS ") + base);
    shim->env = this;
    shim->name = std::string("stand-in-") + base + "-" + id;
    sqlite3_vfs& vfs = shim->vfs;
    // xCurrentTimeInt64 belongs to version 2 of the VFS structure; SQLite would not look at it
    // under version 1.
    vfs.iVersion = 2;
    // Room for both objects that the open function lays out in one block; with less, the real VFS
    // would write past its end.
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + shim->real->szOsFile;
    vfs.mxPathname = shim->real->mxPathname;
    vfs.zName = shim->name.c_str();
    vfs.pAppData = shim;
    vfs.xOpen = Forward::open;
    vfs.xDelete = Forward::remove;
    vfs.xAccess = Forward::access;
    vfs.xFullPathname = Forward::full_pathname;
    vfs.xRandomness = Forward::randomness;
    vfs.xSleep = Forward::sleep;
    vfs.xCurrentTime = Forward::current_time;
    vfs.xGetLastError = Forward::last_error;
    vfs.xCurrentTimeInt64 = Forward::current_time_int64;
    // The 0 keeps SQLite's default VFS as it is, so only a database that asks for this name goes
    // through the shim.
    sqlite3_vfs_register(&vfs, 0);
  }
}

StandInStorageEnv::~StandInStorageEnv() {
  // Both must leave SQLite's list before the members are destroyed, or the list would point to
  // freed Shims.
  sqlite3_vfs_unregister(&locking_vfs_->vfs);
  sqlite3_vfs_unregister(&lockless_vfs_->vfs);
}

int StandInStorageEnv::set_lock(int fd, LockByte byte, LockLevel level) {
  // A set error is returned before the real lock is touched, so locks already held stay as they
  // are.
  if (lock_failure_ != 0) return lock_failure_;
  return system_.set_lock(fd, byte, level);
}

const char* StandInStorageEnv::vfs_name(bool locking) {
  // The pointer is into the Shim's own string and is valid as long as the environment lives.
  return (locking ? locking_vfs_ : lockless_vfs_)->name.c_str();
}

}  // namespace platform
