#ifndef TESTS_PLATFORM_FILES_TEMP_DIR_H_
#define TESTS_PLATFORM_FILES_TEMP_DIR_H_

// The scratch folder under the name the files tests first gave it; new
// tests include tests/support/temp_dir.h.
#include "tests/support/temp_dir.h"

namespace testing_files {

using test_support::InDirectory;
using test_support::TempDir;

}  // namespace testing_files

#endif  // TESTS_PLATFORM_FILES_TEMP_DIR_H_
