#ifndef PLATFORM_STANDARD_STREAMS_H_
#define PLATFORM_STANDARD_STREAMS_H_

#include <string_view>

namespace platform {

// The first thing every program does: opens /dev/null on each of
// descriptors 0, 1 and 2 that is closed, so that no file the program opens
// later (a mailbox, a layout) becomes its standard input, output or error
// and takes in what is written there. SIGPIPE is set to its default, so a
// program whose output pipe is closed ends quietly.
void prepare_standard_streams();

// The end of a command-line tool (scrtool, mbxtool, keyshow): writes what
// standard output and standard error hold and returns `status`, or, when a
// write to either failed, says so on standard error (when that can still be
// written) and returns 2.
int finish_standard_streams(std::string_view program, int status);

}  // namespace platform

#endif  // PLATFORM_STANDARD_STREAMS_H_
