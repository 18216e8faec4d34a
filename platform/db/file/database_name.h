#ifndef PLATFORM_DB_FILE_DATABASE_NAME_H_
#define PLATFORM_DB_FILE_DATABASE_NAME_H_

#include <cstddef>
#include <string>

namespace platform {

// The one name under which a database file is opened, however a station
// spells it: the real path of its folder (no ".", ".." or symbolic link
// left) followed by the file's name. SQLite looks for the journal of a
// change that a crash interrupted beside the name it is given, so every
// station must give the same one. When the folder cannot be resolved the
// name is returned as given, and opening it fails with the folder's error.
std::string database_file_name(const std::string& path);

// The longest name SQLite opens (its Unix file layer's path limit, 512
// bytes); the journal's name, the database's with "-journal" after it, must
// fit too, so a database's name is at most 504 bytes.
inline constexpr size_t kSqlitePathLimit = 512;

}  // namespace platform

#endif  // PLATFORM_DB_FILE_DATABASE_NAME_H_
