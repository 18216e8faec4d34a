/*
 * Two stateless switches turn SQLite result codes and errno values into the record database's
 * error codes; a value without a case of its own still gets a general failure code.
 */
#include "platform/db/file/failure_codes.h"

#include <errno.h>
#include <sqlite3.h>

#include "platform/base/error_codes.h"

namespace platform {

int code_for_sqlite(int result) {
  // Extended codes that need a different answer from their primary code go first: the mask below
  // would cut SQLITE_IOERR_WRITE (778) down to SQLITE_IOERR (10) and report an I/O error.
  switch (result) {
    case SQLITE_IOERR_WRITE:  // a write refused by quota or size limit: a full disk to the user
      return kDbDiskFull;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return kDbNoSuchRecord;
    default:
      break;
  }
  switch (result & 0xff) {
    case SQLITE_FULL:
      return kDbDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kDbLockNotObtained;
    case SQLITE_NOTADB:
      return kDbNotADatabase;
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
      return kDbDamaged;
    case SQLITE_IOERR:
    case SQLITE_PROTOCOL:
      return kDbIoError;
    case SQLITE_CANTOPEN:
      return kDbFileNotFound;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return kDbAccessDenied;
    case SQLITE_NOMEM:
      return kDbNotEnoughMemory;
    default:
      return kDbEngineFailure;
  }
}

int code_for_errno(int err) {
  switch (err) {
    case ENOENT:
      return kDbFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kDbAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDbNotEnoughMemory;
    case EEXIST:
      return kDbFileExists;
    // Quota and file size limits count as a full disk, in line with SQLITE_IOERR_WRITE above.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDbDiskFull;
    default:
      return kDbIoError;
  }
}

}  // namespace platform
