#ifndef PLATFORM_DB_DB_ERRORS_H_
#define PLATFORM_DB_DB_ERRORS_H_

namespace platform {

// Codes the record database raises (texts in platform/error.cpp).
inline constexpr int kDbDiskFull = 1112;             // short write or full disk
inline constexpr int kDbSelectorOpen = 1302;         // the selector is already open
inline constexpr int kDbSelectorNotOpen = 1303;      // no database under the selector
inline constexpr int kDbPlaceNotSupported = 1304;    // only in_file databases exist
inline constexpr int kDbUpdateMarkSet = 1317;        // an unfinished change marked the file
inline constexpr int kDbNoSuchIndex = 1321;          // no index of that name
inline constexpr int kDbInvalidIndex = 1322;         // not an open index selector
inline constexpr int kDbIndexExists = 1323;          // an index of that name exists already
inline constexpr int kDbNoSuchRecord = 1324;         // a key must refer to a stored record
inline constexpr int kDbNotADatabase = 1326;         // not one of our database files
inline constexpr int kDbSeveralNames = 1327;         // the file has more than one hard link
inline constexpr int kDbLockNotObtained = 1332;      // another station kept the lock
inline constexpr int kDbNoTransaction = 1333;        // end_transaction without a transaction
inline constexpr int kDbTransactionOpen = 1334;      // a transaction is already under way
inline constexpr int kDbReadOnly = 1335;             // opened for reading only
inline constexpr int kDbChangeOutsideUpdate = 1336;  // shared database changed outside an update
inline constexpr int kDbDamaged = 1340;              // the file's contents are damaged
inline constexpr int kDbIoError = 1341;              // reading or writing the file failed
inline constexpr int kDbEngineFailure = 1342;        // any other failure of the database engine
// A mailbox on a database server.
inline constexpr int kDbServerUnreachable = 1350;   // no answer from the server (or a bad URI)
inline constexpr int kDbServerLoginRefused = 1351;  // the server refused the user or database
inline constexpr int kDbServerLinkLost = 1352;      // the link to the server went away
inline constexpr int kDbServerFailure = 1353;       // any other failure the server reports
inline constexpr int kDbNoLocking = 7001;           // the file system has no locking
inline constexpr int kDbFileNotFound = 7002;
inline constexpr int kDbAccessDenied = 7005;
inline constexpr int kDbNotEnoughMemory = 7008;
inline constexpr int kDbFileExists = 7080;

}  // namespace platform

#endif  // PLATFORM_DB_DB_ERRORS_H_
