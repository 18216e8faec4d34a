#ifndef PLATFORM_FILES_FILE_OPS_H_
#define PLATFORM_FILES_FILE_OPS_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/files/file_name.h"
#include "platform/files/open_file.h"

// Whole-file operations on file names (file_name.h; a name finds its file by
// pc_names.h's rule, and reading refuses an ambiguous one with
// kAmbiguousFileName). Failures raise platform_error 7000 + DOS error
// (dos_errors.h), but for read_file_text's.
namespace platform {

// Whether a file (not a directory) of that name exists.
bool file_exists(const FileName& name);

// Which file a path on disk names, following symbolic links: the same file
// under any of its names, and another file once a name is given to another.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Nothing when no file can be found there.
std::optional<FileIdentity> file_identity(const std::string& path);

// Deletes a file; a missing one raises 7002, a directory 7005.
void delete_file(const FileName& name);

// Renames a file. As on the PC it never replaces another file: when the new
// name finds a different file, 7005.
void rename_file(const FileName& old_name, const FileName& new_name);

// The whole file as one text: each CR LF becomes LF, a Ctrl-Z byte ends it.
// A file that cannot be read (missing, not to be read, an ambiguous name)
// is an ordinary answer: the error is given back, not raised.
Result<std::string> read_file_text(const FileName& name);

// Replaces the file's contents with the text, each LF written as CR LF;
// crash-safe (file_replacement.h).
void write_file_text(const FileName& name, std::string_view text);

// Writes the text to `out`, each LF as CR LF.
void write_text_lines(OpenFile& out, std::string_view text);

// The full name of the first file `name` in the ";"-separated directories
// (code-page-437 text).
std::optional<std::string> search_file(std::string_view directories, std::string_view name);

// The running program's directory, ending in "/" (code-page-437 text, as
// the programs keep names).
std::optional<std::string> program_path();

// The current directory (no "/" at its end, except for the root), as
// code-page-437 text.
std::string current_directory();

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_OPS_H_
