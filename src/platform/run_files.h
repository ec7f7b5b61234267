// The files a run writes for itself beside those of other runs on the same installation.
//
// Temporaries are named "<target name>.<process id>-<n>.tmp", so concurrent runs never share one and a
// later start can tell the leftovers of a run that no longer exists. Outputs (reports, exports, the
// result file) are written aside and take their name only when complete, so a name on disk always means
// a whole file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vmk::platform {

// A name of this process's own beside the target: "<target>.<pid>-<n>.tmp", never handed out twice.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Marks a temporary as in use for as long as the mark lives (a shared lock on the file), so that no
// start that cleans up takes it for a leftover, however old it is.
class InUseMark {
 public:
  InUseMark() = default;
  explicit InUseMark(const std::filesystem::path& file);
  ~InUseMark();
  InUseMark(InUseMark&& other) noexcept;
  InUseMark& operator=(InUseMark&& other) noexcept;
  InUseMark(const InUseMark&) = delete;
  InUseMark& operator=(const InUseMark&) = delete;

 private:
  int descriptor_ = -1;
};

// Whether this process holds a file for itself for the rest of its life (an exclusive lock on it, which
// ends with the process however it ends), or which process holds it already.
struct SoleUse {
  bool held = false;
  long holder = 0;  // the process id written into the file by its holder; 0 when not known
};
// Takes the file, creating it. A file that cannot be opened at all does not keep anyone out.
SoleUse TakeSoleUse(const std::filesystem::path& file);

// Writes the bytes so that the file is either replaced completely or left as it was. False when the
// file cannot be written; no partly written file is then left behind.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// The same for contents written piece by piece: they go into a temporary beside the file, which takes
// the file's place only when every byte reached the disk. Dropped uncommitted, it leaves nothing behind.
class FileReplacement {
 public:
  explicit FileReplacement(const std::filesystem::path& file);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once any write failed, or when the temporary could not be created.
  bool Write(std::string_view bytes);
  // Syncs the temporary and gives it the file's name; false, with nothing left, when that failed.
  bool Commit();

 private:
  std::filesystem::path file_, temporary_;
  int descriptor_ = -1;
  bool failed_ = false;
};

// A file of this process's own in the folder for data too large to hold in memory, without a name: it
// is gone when closed, and when the process ends however it ends. -1 when the folder takes none.
int OpenScratchFile(const std::filesystem::path& folder);

// Gives a complete temporary file the first free name folder/stem.ext, then stem-2.ext, -3, ..., never
// replacing a file another run wrote. The temporary is gone afterwards. An empty path when the file
// could not be given any name.
std::filesystem::path PublishUnderFreeName(const std::filesystem::path& temporary,
                                           const std::filesystem::path& folder, const std::string& stem,
                                           const std::string& extension);

// An output written line by line into a temporary and published under the first free name of its stem
// only when every byte reached the disk. Dropped unpublished, it leaves nothing behind.
class NewOutputFile {
 public:
  NewOutputFile(const std::filesystem::path& folder, std::string stem, std::string extension);
  ~NewOutputFile();
  NewOutputFile(const NewOutputFile&) = delete;
  NewOutputFile& operator=(const NewOutputFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view bytes);
  // Flushes, syncs and publishes the file; false, with nothing left, when any write failed.
  bool Publish();
  // Removes the unfinished file.
  void Discard();
  // The published name; before publication, the name the file is meant to get.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path folder_, temporary_, path_;
  std::string stem_, extension_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Removes from the folder the temporaries of runs that are over: those of a process that no longer
// exists, and those older than a day that no run marks as in use. In a folder that also holds the
// user's own files, only temporaries whose name starts with one of the given prefixes are touched.
// Returns the removed files.
std::vector<std::filesystem::path> RemoveLeftTemporaries(const std::filesystem::path& folder,
                                                         const std::vector<std::string>& namePrefixes = {});

}  // namespace vmk::platform
