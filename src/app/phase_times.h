// Phase timings of a run, a measuring aid for the whole-run benchmark: off unless the environment
// variable VELDMARK_PHASE_TIMES names a file; then the runs append one line per phase to it.
#pragma once

#include <chrono>
#include <initializer_list>

namespace vmk::app {

// import: the import of the customer file; count: the list-count engine's counting, summed over the
// batches; export: the rest of screening the records (result rows, matched entries, CSV exports, the
// hits shown, matches kept); report: the list-search report and its history row.
enum class Phase { Import, Count, Export, Report };

// Adds the time it lives to its phase. The time of a timer started while another lives on the same
// thread goes to the inner one alone, so a nested phase is never counted twice. With the times off it
// reads no clock.
class PhaseTimer {
 public:
  explicit PhaseTimer(Phase phase);
  ~PhaseTimer();
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  using Clock = std::chrono::steady_clock;
  void Credit(Clock::time_point now);

  Phase phase_;
  bool on_;
  Clock::time_point start_;
  PhaseTimer* outer_ = nullptr;
};

// The records the phases written next went through.
void SetPhaseRecords(long long records);

// Appends "phase=<name> records=<n> seconds=<s.sss>" for each phase to the file in one write and sets
// their times back to zero. A file that cannot be written is said once on stderr; the run goes on.
void WritePhaseTimes(std::initializer_list<Phase> phases);

}  // namespace vmk::app
