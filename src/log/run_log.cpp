/*
 * Keeps one append-mode descriptor behind a mutex. Every line is converted from Windows-1252 to
 * UTF-8, given CR LF, and passed to AppendWholeLine, and a short write is recorded in failed_.
 * WriteRunLog then hands the unconverted text to the status sink.
 */
#include "log/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include "log/line_file.h"
#include "text/cp1252.h"
#include "text/date_mask.h"

namespace vmk::log {

bool RunLog::Open(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  // Reopening closes the earlier descriptor and resets failed_, so Failed reports only lines lost
  // since this opening.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  failed_ = false;
  path_ = path;
  return descriptor_ >= 0;
}

std::filesystem::path RunLog::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void RunLog::Close() {
  std::lock_guard lock(mutex_);
  // A failing close also sets failed_, so Failed still reports it after log mode ends.
  if (descriptor_ >= 0 && ::close(descriptor_) != 0) failed_ = true;
  descriptor_ = -1;
}

bool RunLog::IsOn() const {
  std::lock_guard lock(mutex_);
  return descriptor_ >= 0;
}

bool RunLog::Failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void RunLog::SetStatusSink(StatusSink* sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
}

void RunLog::WriteRunLog(std::string_view text1252) {
  StatusSink* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (descriptor_ < 0) return;
    const std::string line =
        text::FormatDate("%hh:%ii:%ss  Uhr / ", clock_.Now()) + text::Cp1252ToUtf8(text1252) + "\r\n";
    WriteLocked(line);
    sink = sink_;
  }
  // The sink is called outside the lock: it may notify the window, which must not wait on the log.
  if (sink != nullptr) sink->SetStatusText(std::string(text1252));
}

void RunLog::WriteRaw(std::string_view text1252) {
  std::lock_guard lock(mutex_);
  if (descriptor_ < 0) return;
  WriteLocked(text::Cp1252ToUtf8(text1252) + "\r\n");
}

// Callers must hold mutex_; failed_ stays set until the next Open.
void RunLog::WriteLocked(std::string_view bytes) {
  if (!AppendWholeLine(descriptor_, bytes)) failed_ = true;
}

}  // namespace vmk::log
