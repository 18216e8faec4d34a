#include "formdraw/files/read_threads.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace formdraw {

namespace {

// While waiting for others a moment: gentle on the core and on its twin.
void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// One run of phases: each phase's next piece to hand out, and its pieces
// ended.
struct Run {
  explicit Run(const std::vector<WorkPhase>& p) : phases(p), next(p.size()), ended(p.size()) {
    for (const WorkPhase& phase : p) helpers_wanted = std::max(helpers_wanted, phase.pieces);
    if (helpers_wanted > 0) --helpers_wanted;  // the caller takes pieces too
  }
  const std::vector<WorkPhase>& phases;
  size_t helpers_wanted = 0;
  // Wakes sent for the run and helpers come from sleep (under the helpers'
  // mutex).
  size_t wakes_sent = 0;
  size_t wakes_come = 0;
  std::vector<std::atomic<size_t>> next;
  std::vector<std::atomic<size_t>> ended;
  std::atomic<size_t> phase{0};  // the phase running; phases.size() once all have ended
};

// Takes pieces of the run until none is left to take, waiting at the end of
// each phase but the last for the pieces others still run.
void take_part(Run& run) {
  const size_t n = run.phases.size();
  for (size_t p = run.phase.load(std::memory_order_acquire); p < n;
       p = run.phase.load(std::memory_order_acquire)) {
    const WorkPhase& phase = run.phases[p];
    if (phase.pieces == 0) {
      size_t expected = p;
      run.phase.compare_exchange_strong(expected, p + 1, std::memory_order_acq_rel);
      continue;
    }
    for (size_t i; (i = run.next[p].fetch_add(1, std::memory_order_relaxed)) < phase.pieces;) {
      phase.work(i);
      // The piece that ends the phase starts the next; what every piece of
      // it wrote is then seen by everyone who sees the new phase.
      if (run.ended[p].fetch_add(1, std::memory_order_acq_rel) + 1 == phase.pieces) {
        run.phase.store(p + 1, std::memory_order_release);
      }
    }
    if (p + 1 == n) return;
    for (int spins = 0; run.phase.load(std::memory_order_acquire) == p; ++spins) {
      if (spins < 4096) {
        cpu_relax();
      } else {
        std::this_thread::yield();
      }
    }
  }
}

class Helpers {
 public:
  void run(const std::vector<WorkPhase>& phases) {
    std::lock_guard<std::mutex> one_run(run_mutex_);
    Run run(phases);
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      start_helpers();
      run_ = &run;
      generation_.fetch_add(1, std::memory_order_release);
      wake = sleeping_ > 0 && run.helpers_wanted > 0;
      if (wake) run.wakes_sent = 1;
    }
    // Waking a thread costs the waker time, and the woken one comes late, so
    // the caller wakes one, and each helper that comes from sleep wakes two
    // more while more would help (lingering helpers come unwoken).
    if (wake) wake_.notify_one();
    take_part(run);
    std::unique_lock<std::mutex> lock(mutex_);
    run_ = nullptr;  // a helper that comes now finds nothing to do
    left_.wait(lock, [this] { return inside_ == 0; });
  }

 private:
  // Lingering after a run: a load asks for a few runs one right after the
  // other, and a sleeping thread can take long to wake.
  static constexpr auto kLinger = std::chrono::microseconds(500);

  // As many as there are other processors (at most fifteen); fewer when
  // the system gives fewer, which only slows the runs down. They block
  // every signal (a new thread starts with its maker's mask), so that the
  // program's own threads get them: the terminal's end and resize signals
  // must interrupt the wait for a key.
  void start_helpers() {
    if (started_) return;
    started_ = true;
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    unsigned others = std::clamp(std::thread::hardware_concurrency(), 1u, 16u) - 1;
    for (unsigned i = 0; i < others; ++i) {
      try {
        std::thread([this, seen = generation_.load()] { serve(seen); }).detach();
      } catch (...) {
        break;
      }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  void serve(uint64_t seen) {
    for (;;) {
      auto until = std::chrono::steady_clock::now() + kLinger;
      while (generation_.load(std::memory_order_acquire) == seen &&
             std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 64; ++i) cpu_relax();
      }
      std::unique_lock<std::mutex> lock(mutex_);
      const bool slept = generation_.load(std::memory_order_acquire) == seen;
      ++sleeping_;
      wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
      --sleeping_;
      seen = generation_.load(std::memory_order_acquire);
      Run* run = run_;
      if (run == nullptr) continue;  // it ended before this thread came
      ++inside_;
      if (slept) ++run->wakes_come;
      size_t on_the_way = run->wakes_sent > run->wakes_come ? run->wakes_sent - run->wakes_come : 0;
      size_t coming = static_cast<size_t>(inside_) + on_the_way;
      size_t useful = run->helpers_wanted > coming ? run->helpers_wanted - coming : 0;
      size_t asleep = sleeping_ > on_the_way ? sleeping_ - on_the_way : 0;
      size_t wakes = slept ? std::min({size_t{2}, useful, asleep}) : 0;
      run->wakes_sent += wakes;
      lock.unlock();
      for (size_t i = 0; i < wakes; ++i) wake_.notify_one();
      take_part(*run);
      lock.lock();
      if (--inside_ == 0) left_.notify_all();
    }
  }

  std::mutex run_mutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable left_;
  bool started_ = false;
  std::atomic<uint64_t> generation_{0};
  Run* run_ = nullptr;
  int inside_ = 0;       // helpers taking part in run_
  size_t sleeping_ = 0;  // helpers waiting on wake_
};

}  // namespace

void run_in_phases(const std::vector<WorkPhase>& phases) {
  // Never destroyed: the helpers wait on it until the program ends. A child
  // of fork has none of its parent's threads, so it makes its own set.
  static std::mutex made_mutex;
  static Helpers* helpers = nullptr;
  static pid_t made_in = 0;
  Helpers* current;
  {
    std::lock_guard<std::mutex> lock(made_mutex);
    if (helpers == nullptr || made_in != ::getpid()) {
      helpers = new Helpers;
      made_in = ::getpid();
    }
    current = helpers;
  }
  current->run(phases);
}

}  // namespace formdraw
