#ifndef PLATFORM_FILES_FILE_OPS_H_
#define PLATFORM_FILES_FILE_OPS_H_

#include <optional>
#include <string>
#include <string_view>

// Whole-file operations on PC-style names (pc_names.h: "\" or "/", letter
// case ignored when matching existing files). Failures raise platform_error
// 7000 + DOS error (dos_errors.h).
namespace platform {

// Whether a file (not a directory) of that name exists.
bool file_exists(std::string_view name);

// Deletes a file; a missing one raises 7002, a directory 7005.
void delete_file(std::string_view name);

// Renames a file. As on the PC it never replaces another file: when the new
// name is taken (up to letter case) by a different file, 7005.
void rename_file(std::string_view old_name, std::string_view new_name);

// The whole file as one text: each CR LF becomes LF, a Ctrl-Z byte ends it.
std::string read_file_text(std::string_view name);

// Replaces the file's contents with the text, each LF written as CR LF;
// crash-safe (file_replacement.h).
void write_file_text(std::string_view name, std::string_view text);

// The full name of the first file `name` in the ";"-separated directories.
std::optional<std::string> search_file(std::string_view directories, std::string_view name);

// The running program's directory, ending in "/".
std::optional<std::string> program_path();

// The current directory (no "/" at its end, except for the root).
std::string current_directory();

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_OPS_H_
