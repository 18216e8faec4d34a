#ifndef FORMDRAW_FILES_READ_THREADS_H_
#define FORMDRAW_FILES_READ_THREADS_H_

#include <cstddef>
#include <functional>
#include <vector>

namespace formdraw {

// A step of work cut into pieces that may run at the same time:
// work(0) ... work(pieces - 1), in any order, on any threads.
struct WorkPhase {
  size_t pieces = 0;
  std::function<void(size_t)> work;
};

// Runs the phases one after the other on the calling thread and on helper
// threads kept for reading large layout files. A phase starts once every
// piece of the one before has ended. The calling thread takes pieces
// itself; a helper takes pieces of whatever phase is running when it comes
// (a thread woken from sleep may be slow to come, so no piece ever waits for
// a particular thread), and with no helper at all the calling thread runs
// every piece. Helpers are made when first needed, linger for a moment after
// a run for the next one, and then sleep until the next load. One run at a
// time: a second caller waits. Pieces must not throw.
void run_in_phases(const std::vector<WorkPhase>& phases);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_READ_THREADS_H_
