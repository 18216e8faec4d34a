#ifndef PLATFORM_BASE_ERROR_CODES_H_
#define PLATFORM_BASE_ERROR_CODES_H_

// The error codes the platform's services raise, one table per layer that
// raises them: each code's name, number and text on one line. The names
// below are made from these tables, and error_text (error.h) reads them, so
// a code added to a table has its text everywhere at once. They stand here,
// at the bottom, because every layer raises them and platform_error itself
// needs their texts.

// The screen and its windows.
#define PLATFORM_WINDOW_ERRORS(CODE)                                \
  CODE(kWindowOffScreen, 1201, "window does not fit on the screen") \
  CODE(kCursorOutsideWindow, 1202, "position outside the window")   \
  CODE(kNoSuchWindow, 1203, "no window with that number")           \
  CODE(kNoWindowToRemove, 1209, "no window to remove")

// Files: a line of a table file (load_table_file) that is not a record, or
// a table file refused whole (not a plain file, too large, UTF-8); a
// name that several files match without regard to letter case, none of them
// exactly (files/pc_names.h); a file to be edited as text that is none, with
// a NUL byte before its first Ctrl+Z or a UTF-8 byte-order mark at its start
// (files/text_check.h); and 7000 plus a DOS error number for a failed
// file operation (files/dos_errors.h).
#define PLATFORM_FILE_ERRORS(CODE)                                        \
  CODE(kTableFileSyntax, 1130, "line of a table file is not a record")    \
  CODE(kTableFileRefused, 1131, "table file refused")                     \
  CODE(kAmbiguousFileName, 1140, "several files match the name")          \
  CODE(kNotTextFile, 1141, "not a text file")                             \
  CODE(kUtf8TextFile, 1142, "a UTF-8 file")                               \
  CODE(kDosInvalidFunction, 7001, "invalid function (no file locking)")   \
  CODE(kDosFileNotFound, 7002, "file not found")                          \
  CODE(kDosPathNotFound, 7003, "path not found")                          \
  CODE(kDosTooManyOpenFiles, 7004, "too many open files")                 \
  CODE(kDosAccessDenied, 7005, "access denied")                           \
  CODE(kDosInvalidHandle, 7006, "invalid handle")                         \
  CODE(kDosNotEnoughMemory, 7008, "not enough memory")                    \
  CODE(kDosInvalidDrive, 7015, "invalid drive")                           \
  CODE(kDosCurrentDirectory, 7016, "cannot remove the current directory") \
  CODE(kDosNotSameDevice, 7017, "not the same device")                    \
  CODE(kDosNoMoreFiles, 7018, "no more files")                            \
  CODE(kDosWriteProtected, 7019, "disk is write protected")               \
  CODE(kDosDriveNotReady, 7021, "drive not ready")                        \
  CODE(kDosWriteFault, 7029, "write fault")                               \
  CODE(kDosReadFault, 7030, "read fault")                                 \
  CODE(kDosGeneralFailure, 7031, "general failure")                       \
  CODE(kDosSharingViolation, 7032, "sharing violation")                   \
  CODE(kDosLockViolation, 7033, "lock violation")                         \
  CODE(kDosDiskFull, 7039, "disk full")                                   \
  CODE(kDosFileExists, 7080, "file exists")                               \
  CODE(kDosCannotMakeEntry, 7082, "cannot make directory entry")

// The record database (platform/db), files and server mailboxes alike.
#define PLATFORM_DB_ERRORS(CODE)                                                  \
  CODE(kDbDiskFull, 1112, "disk full or short write")                             \
  CODE(kDbSelectorOpen, 1302, "database selector already open")                   \
  CODE(kDbSelectorNotOpen, 1303, "database selector not open")                    \
  CODE(kDbPlaceNotSupported, 1304, "database place not supported")                \
  CODE(kDbUpdateMarkSet, 1317, "database has its update mark set")                \
  CODE(kDbNoSuchIndex, 1321, "no index of that name")                             \
  CODE(kDbInvalidIndex, 1322, "invalid index selector")                           \
  CODE(kDbIndexExists, 1323, "index name already exists")                         \
  CODE(kDbNoSuchRecord, 1324, "no such record to refer to")                       \
  CODE(kDbNotADatabase, 1326, "not a database file")                              \
  CODE(kDbSeveralNames, 1327, "database file has more than one name (hard link)") \
  CODE(kDbNameTooLong, 1328, "name too long")                                     \
  CODE(kDbChecksumMismatch, 1329, "record or key does not match its checksum")    \
  CODE(kDbLockNotObtained, 1332, "database lock not obtained")                    \
  CODE(kDbNoTransaction, 1333, "no transaction to end")                           \
  CODE(kDbTransactionOpen, 1334, "transaction already begun")                     \
  CODE(kDbReadOnly, 1335, "database opened for reading only")                     \
  CODE(kDbChangeOutsideUpdate, 1336, "change outside an update transaction")      \
  CODE(kDbDamaged, 1340, "database file damaged")                                 \
  CODE(kDbIoError, 1341, "database read or write failed")                         \
  CODE(kDbEngineFailure, 1342, "database engine failure")                         \
  CODE(kDbServerUnreachable, 1350, "database server cannot be reached")           \
  CODE(kDbServerLoginRefused, 1351, "database server refused the login")          \
  CODE(kDbServerLinkLost, 1352, "link to the database server lost")               \
  CODE(kDbServerFailure, 1353, "database server failure")                         \
  CODE(kDbServerCertificate, 1355, "TLS certificate check failed")                \
  CODE(kDbServerBadName, 1356, "not a valid connection URI")                      \
  CODE(kDbServerModuleMissing, 1354, "server mailboxes need the package textforms-server")

namespace platform {

#define PLATFORM_ERROR_CONSTANT(name, number, text) inline constexpr int name = number;
PLATFORM_WINDOW_ERRORS(PLATFORM_ERROR_CONSTANT)
PLATFORM_FILE_ERRORS(PLATFORM_ERROR_CONSTANT)
PLATFORM_DB_ERRORS(PLATFORM_ERROR_CONSTANT)
#undef PLATFORM_ERROR_CONSTANT

// The file codes the record database raises, under the names its callers
// know them by.
inline constexpr int kDbNoLocking = kDosInvalidFunction;  // the file system has no locking
inline constexpr int kDbFileNotFound = kDosFileNotFound;
inline constexpr int kDbAccessDenied = kDosAccessDenied;
inline constexpr int kDbNotEnoughMemory = kDosNotEnoughMemory;
inline constexpr int kDbFileExists = kDosFileExists;

}  // namespace platform

#endif  // PLATFORM_BASE_ERROR_CODES_H_
