#ifndef PLATFORM_FILES_FILE_BACKUP_H_
#define PLATFORM_FILES_FILE_BACKUP_H_

#include "platform/files/file_name.h"

namespace platform {

// Keeps the present contents of the file `name` under the name `backup` as
// well, while `name` itself stays in place: a crash at any moment leaves the
// file as it was, which a rename to the backup name would not. An existing
// `backup` is replaced in one step. Failures raise platform_error 7000 + DOS
// error (dos_errors.h); `backup` is then as it was.
//
// Where the file system allows it, `backup` becomes a second name (a hard
// link) of the file, so no data is copied and a full disk does not stop it;
// otherwise the bytes are copied into a crash-safe replacement. The two names
// share their contents until `name` is replaced, which is how the platform
// writes files (file_replacement.h): write into `name` in place only after
// replacing it once.
void backup_file(const FileName& name, const FileName& backup);

// The bytes of the file `name` copied into a crash-safe replacement of the
// file `copy` (what backup_file does where there are no hard links).
void copy_file(const FileName& name, const FileName& copy);

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_BACKUP_H_
