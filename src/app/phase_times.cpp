#include "app/phase_times.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace vmk::app {
namespace {

constexpr std::array<const char*, 4> kPhaseNames = {"import", "count", "export", "report"};

// The sums of one process: its runs follow each other, but the import and the list search run on
// threads of their own.
struct PhaseSums {
  std::mutex mutex;
  std::array<double, kPhaseNames.size()> seconds{};
  long long records = 0;
  bool failureSaid = false;
};

PhaseSums& Sums() {
  static PhaseSums sums;
  return sums;
}

// Read once: the times are on for the whole process or not at all.
const std::string& TimesFile() {
  static const std::string file = [] {
    const char* named = std::getenv("VELDMARK_PHASE_TIMES");
    return std::string(named != nullptr ? named : "");
  }();
  return file;
}

thread_local PhaseTimer* innermost = nullptr;

std::size_t IndexOf(Phase phase) {
  return static_cast<std::size_t>(phase);
}

std::string Seconds(double seconds) {
  char text[32];
  // to_chars ignores the locale, so the decimal point stays a point.
  const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3).ptr;
  return std::string(text, end);
}

// 0, or the error that kept the lines from the file.
int Append(const std::string& file, const std::string& lines) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return errno;
  const ssize_t written = ::write(descriptor, lines.data(), lines.size());
  int error = written < 0 ? errno : written != static_cast<ssize_t>(lines.size()) ? ENOSPC : 0;
  if (::close(descriptor) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

PhaseTimer::PhaseTimer(Phase phase) : phase_(phase), on_(!TimesFile().empty()) {
  if (!on_) return;
  start_ = Clock::now();
  outer_ = innermost;
  if (outer_ != nullptr) outer_->Credit(start_);
  innermost = this;
}

PhaseTimer::~PhaseTimer() {
  if (!on_) return;
  const Clock::time_point now = Clock::now();
  Credit(now);
  innermost = outer_;
  // The outer phase goes on from here.
  if (outer_ != nullptr) outer_->start_ = now;
}

void PhaseTimer::Credit(Clock::time_point now) {
  PhaseSums& sums = Sums();
  const std::lock_guard lock(sums.mutex);
  sums.seconds[IndexOf(phase_)] += std::chrono::duration<double>(now - start_).count();
}

void SetPhaseRecords(long long records) {
  PhaseSums& sums = Sums();
  const std::lock_guard lock(sums.mutex);
  sums.records = records;
}

void WritePhaseTimes(std::initializer_list<Phase> phases) {
  const std::string& file = TimesFile();
  if (file.empty()) return;
  PhaseSums& sums = Sums();
  const std::lock_guard lock(sums.mutex);
  std::string lines;
  for (const Phase phase : phases) {
    lines += std::string("phase=") + kPhaseNames[IndexOf(phase)] +
             " records=" + std::to_string(sums.records) +
             " seconds=" + Seconds(sums.seconds[IndexOf(phase)]) + "\n";
    sums.seconds[IndexOf(phase)] = 0;
  }
  const int error = Append(file, lines);
  if (error == 0 || sums.failureSaid) return;
  sums.failureSaid = true;
  const std::string said =
      "VELDMARK_PHASE_TIMES: " + file + " kann nicht geschrieben werden (" + std::strerror(error) + ")\n";
  std::fputs(said.c_str(), stderr);
}

}  // namespace vmk::app
