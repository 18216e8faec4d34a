#ifndef PLATFORM_DB_FILE_FAILURE_CODES_H_
#define PLATFORM_DB_FILE_FAILURE_CODES_H_

namespace platform {

// The error code the record database raises for an SQLite result code
// (extended codes understood).
int code_for_sqlite(int result);

// The error code for a failed system call on a database file.
int code_for_errno(int err);

}  // namespace platform

#endif  // PLATFORM_DB_FILE_FAILURE_CODES_H_
