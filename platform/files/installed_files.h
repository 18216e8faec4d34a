#ifndef PLATFORM_FILES_INSTALLED_FILES_H_
#define PLATFORM_FILES_INSTALLED_FILES_H_

#include <optional>
#include <string>

namespace platform {

// Where an installed program finds the files shipped with it (help texts,
// the sample layout): the data folder beside its own, e.g.
// "/usr/bin/../share/textforms/" for a program in "/usr/bin/". It holds for
// an install under any prefix or DESTDIR, since it is found from the
// program's own folder. `program_dir` ends with a separator.
std::string installed_data_folder(const std::string& program_dir);

// The same for the running program (program_path()); nothing when its
// folder cannot be had.
std::optional<std::string> installed_data_folder();

// Where an installed program finds the modules it loads (the server back
// end): "<bin>/../lib/textforms/", for the build tree as for an install,
// since the build puts its modules there too. Nothing when the program's
// folder cannot be had.
std::optional<std::string> installed_module_folder();

}  // namespace platform

#endif  // PLATFORM_FILES_INSTALLED_FILES_H_
