// An 8-bit text file written line by line (CR LF), for Parameter.txt and EBatchLog.txt. Writes to a
// file that could not be opened are skipped silently, as the logs require.
//
// Several runs may write the same file at once: every line goes out in one write at the end of the
// file, so lines never tear or run together.
#pragma once

#include <filesystem>
#include <string_view>

namespace vmk::log {

class LineFile {
 public:
  LineFile() = default;
  ~LineFile() { Close(); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool OpenEmpty(const std::filesystem::path& path);   // creates or empties the file
  bool OpenAppend(const std::filesystem::path& path);  // creates the file when missing
  bool IsOpen() const { return descriptor_ >= 0; }
  void WriteLine(std::string_view text);  // text and CR LF
  // Whether a write fell short (a full disk, a removed medium), also before the file was opened again.
  bool Failed() const { return failed_; }
  // True when the file was open and every write reached it.
  bool Close();

 private:
  bool Open(const std::filesystem::path& path, int flags);
  int descriptor_ = -1;
  bool failed_ = false;
};

// Appends the text as one whole line to a file that several runs may write at once: the end of the
// file, one write. False when the file cannot be opened or the line did not reach it whole.
bool AppendWholeLine(int descriptor, std::string_view line);

// Writes the text and a line end into Parameter.txt, which the caller has opened.
void WriteParameterLog(LineFile& parameterFile, std::string_view text);
// Appends one line to the batch log EBatchLog.txt, which the caller has opened.
void WriteBatchLog(LineFile& batchLog, std::string_view text);

}  // namespace vmk::log
