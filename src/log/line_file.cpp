#include "log/line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vmk::log {

bool AppendWholeLine(int descriptor, std::string_view line) {
  // A write to a file opened for appending lands at its end as one piece; a shorter one means the
  // disk took only part of it, and retrying would let another run's line in between.
  for (;;) {
    const ssize_t written = ::write(descriptor, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    return written == static_cast<ssize_t>(line.size());
  }
}

bool LineFile::Open(const std::filesystem::path& path, int flags) {
  Close();
  // Mode 0666 lets the umask decide, as for any file the user creates.
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | flags, 0666);
  return descriptor_ >= 0;
}

bool LineFile::OpenEmpty(const std::filesystem::path& path) {
  return Open(path, O_TRUNC);
}
bool LineFile::OpenAppend(const std::filesystem::path& path) {
  return Open(path, 0);
}

void LineFile::WriteLine(std::string_view text) {
  if (descriptor_ < 0) return;
  std::string line(text);
  line += "\r\n";
  if (!AppendWholeLine(descriptor_, line)) failed_ = true;
}

bool LineFile::Close() {
  if (descriptor_ < 0) return false;
  if (::close(descriptor_) != 0) failed_ = true;
  descriptor_ = -1;
  return !failed_;
}

void WriteParameterLog(LineFile& parameterFile, std::string_view text) {
  parameterFile.WriteLine(text);
}
void WriteBatchLog(LineFile& batchLog, std::string_view text) {
  batchLog.WriteLine(text);
}

}  // namespace vmk::log
