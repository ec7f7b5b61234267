/*
 * Keeps the files of concurrent runs apart. Temporaries get per-process names from
 * TemporaryPathFor and are created with O_EXCL. FileReplacement syncs one and renames it over its
 * target, while NewOutputFile hands its synced temporary to PublishUnderFreeName, which takes the
 * first free numbered name through a hard link or an empty claim so no existing file is
 * overwritten. TakeSoleUse holds an exclusive flock for the process's lifetime and InUseMark a
 * shared one, and RemoveLeftTemporaries uses process existence, age and that shared lock to tell
 * leftovers from temporaries still needed.
 */
#include "platform/run_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <system_error>

namespace vmk::platform {
namespace {

namespace fs = std::filesystem;

constexpr auto kLeftOverAge = std::chrono::hours(24);
constexpr int kMostNumberedNames = 100000;

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure, so the loop cannot spin without progress.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates the next temporary beside the target exclusively; -1 when the folder does not take one.
int CreateTemporary(const fs::path& target, fs::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryPathFor(target);
    // Mode 0666 lets the umask decide, as for any file the user creates.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only EEXIST tries the next counter value; any other error returns -1 at once with errno set.
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

fs::path NumberedName(const fs::path& folder, const std::string& stem, const std::string& extension,
                      int number) {
  return folder / (stem + (number == 1 ? std::string() : "-" + std::to_string(number)) + extension);
}

// Where hard links are missing (FAT media, some shares), the name is claimed empty and then replaced.
enum class Placed { Done, Taken, Failed };
// Creating the empty candidate with O_EXCL reserves the name against other runs, and rename then
// puts the temporary in its place; if rename fails the empty claim is unlinked, and the temporary
// is left for the caller.
Placed PlaceByClaim(const fs::path& temporary, const fs::path& candidate) {
  const int claim = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (claim < 0) return errno == EEXIST ? Placed::Taken : Placed::Failed;
  ::close(claim);
  if (std::rename(temporary.c_str(), candidate.c_str()) == 0) return Placed::Done;
  ::unlink(candidate.c_str());
  return Placed::Failed;
}

Placed Place(const fs::path& temporary, const fs::path& candidate) {
  // A link never replaces an existing name, so two runs cannot both take the same one.
  if (::link(temporary.c_str(), candidate.c_str()) == 0) {
    ::unlink(temporary.c_str());
    // The link gave the contents a second name; with the temporary's name unlinked, only the
    // published one remains.
    return Placed::Done;
  }
  if (errno == EEXIST) return Placed::Taken;
  // Any other link error, such as a file system without hard links, falls back to claiming the
  // name.
  return PlaceByClaim(temporary, candidate);
}

// What a file name tells about the temporary it may be: the process that made it, and the file whose
// use decides whether it is still needed (a database's journal goes with the database).
struct TemporaryName {
  long long processId = 0;
  fs::path owner;
};

std::optional<TemporaryName> ParseTemporaryName(const fs::path& file) {
  // This scheme, with the side files a database keeps beside itself; then the names earlier versions
  // gave the unpacked database and the pack check.
  static const std::regex current(R"((.+\.(\d+)-\d+\.tmp)(-journal|-wal|-shm)?)");
  static const std::regex unpacked(R"(.+\.(\d+)\.\d+\.part)");
  static const std::regex packCheck(R"(.+\.check\.(\d+))");
  const std::string name = file.filename().string();
  std::smatch match;
  // For "db.1234-7.tmp-wal" this gives process 1234 and owner "db.1234-7.tmp" in the same folder,
  // so a side file follows its temporary's mark; the older patterns make the file its own owner.
  if (std::regex_match(name, match, current))
    return TemporaryName{std::stoll(match[2].str()), file.parent_path() / match[1].str()};
  if (std::regex_match(name, match, unpacked) || std::regex_match(name, match, packCheck))
    return TemporaryName{std::stoll(match[1].str()), file};
  return std::nullopt;
}

bool ProcessIsGone(long long processId) {
  // kill with 0 or a negative id addresses process groups, so such ids are never probed and count
  // as gone.
  if (processId <= 0 || processId > 0x3fffffff) return true;
  // Signal 0 only tests existence: EPERM, a process of another user, counts as alive; only ESRCH
  // counts as gone.
  return ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

bool IsOld(const fs::path& file) {
  std::error_code error;
  const auto written = fs::last_write_time(file, error);
  // A time that cannot be read makes the file not old, so it is kept.
  return !error && fs::file_time_type::clock::now() - written > kLeftOverAge;
}

bool IsMarkedInUse(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  // The non-blocking exclusive lock fails with EWOULDBLOCK while another open file holds a lock on
  // it; a lock won by this probe ends with the close. An owner that cannot be opened counts as
  // unmarked.
  const bool inUse = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(descriptor);
  return inUse;
}

bool IsLeftOver(const fs::path& file) {
  const std::optional<TemporaryName> name = ParseTemporaryName(file);
  if (!name) return false;
  if (ProcessIsGone(name->processId)) return true;
  // The number may belong to a new process by now: age and the missing mark tell then.
  return IsOld(file) && !IsMarkedInUse(name->owner);
}

bool HasOneOf(const fs::path& file, const std::vector<std::string>& namePrefixes) {
  if (namePrefixes.empty()) return true;
  const std::string name = file.filename().string();
  for (const std::string& prefix : namePrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

fs::path TemporaryPathFor(const fs::path& target) {
  // Atomic so threads of one process never draw the same number; the pid keeps processes apart.
  static std::atomic<unsigned> counter{0};
  fs::path temporary = target;
  temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
  return temporary;
}

InUseMark::InUseMark(const fs::path& file) : descriptor_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  // flock waits while another exclusive lock is held; a failed open leaves an empty mark that
  // protects nothing.
  if (descriptor_ >= 0) ::flock(descriptor_, LOCK_SH);
}

InUseMark::~InUseMark() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

InUseMark::InUseMark(InUseMark&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

SoleUse TakeSoleUse(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return {.held = true, .holder = static_cast<long>(::getpid())};
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    char digits[32] = {};
    // One byte is kept back so digits stays zero-terminated for strtol; empty or unreadable
    // contents give holder 0.
    const ssize_t length = ::pread(descriptor, digits, sizeof digits - 1, 0);
    ::close(descriptor);
    const long holder = length > 0 ? std::strtol(digits, nullptr, 10) : 0;
    // A lock belongs to the open file, so this process may already hold the file through another one.
    return {.held = holder == static_cast<long>(::getpid()), .holder = holder};
  }
  // The descriptor stays open on purpose: the lock lasts as long as the process.
  const std::string pid = std::to_string(::getpid());
  // Truncating first keeps a longer earlier id from leaving trailing digits; a failed write still
  // leaves the lock held.
  if (::ftruncate(descriptor, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, pid.data(), pid.size(), 0);
  }
  return {.held = true, .holder = static_cast<long>(::getpid())};
}

bool ReplaceFileContents(const fs::path& file, std::string_view bytes) {
  FileReplacement replacement(file);
  return replacement.Write(bytes) && replacement.Commit();
}

FileReplacement::FileReplacement(const fs::path& file) : file_(file) {
  // A path without a file name gets no temporary, so the replacement is failed from the start.
  if (file.has_filename()) descriptor_ = CreateTemporary(file, temporary_);
  failed_ = descriptor_ < 0;
}

FileReplacement::~FileReplacement() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  ::unlink(temporary_.c_str());
}

bool FileReplacement::Write(std::string_view bytes) {
  failed_ = failed_ || !WriteAll(descriptor_, bytes);
  return !failed_;
}

bool FileReplacement::Commit() {
  if (descriptor_ < 0) return false;
  // Syncing before rename keeps the name from pointing at contents not yet on disk; close runs
  // even after a failed sync.
  bool complete = !failed_ && ::fsync(descriptor_) == 0;
  complete = ::close(descriptor_) == 0 && complete;
  // Setting -1 before the rename keeps the destructor from closing or unlinking again, whatever
  // the outcome.
  descriptor_ = -1;
  if (complete && std::rename(temporary_.c_str(), file_.c_str()) == 0) return true;
  ::unlink(temporary_.c_str());
  return false;
}

int OpenScratchFile(const fs::path& folder) {
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) return unnamed;
  // File systems without unnamed files: a temporary of this process, unlinked at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temporary = TemporaryPathFor(folder / "scratch");
    const int descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Unlinked at once, the file lives only through the descriptor and vanishes when it is closed.
    if (descriptor >= 0) ::unlink(temporary.c_str());
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

fs::path PublishUnderFreeName(const fs::path& temporary, const fs::path& folder, const std::string& stem,
                              const std::string& extension) {
  for (int number = 1; number <= kMostNumberedNames; ++number) {
    const fs::path candidate = NumberedName(folder, stem, extension, number);
    const Placed placed = Place(temporary, candidate);
    if (placed == Placed::Done) return candidate;
    // Only Taken moves to the next number; Failed ends the search, and then, as after the last
    // number, the temporary is removed.
    if (placed == Placed::Failed) break;
  }
  ::unlink(temporary.c_str());
  return {};
}

NewOutputFile::NewOutputFile(const fs::path& folder, std::string stem, std::string extension)
    : folder_(folder),
      path_(NumberedName(folder, stem, extension, 1)),
      stem_(std::move(stem)),
      extension_(std::move(extension)) {
  // The temporary is named after the first candidate, so it lies in the same folder as every
  // candidate name, as a hard link to them requires.
  const int descriptor = CreateTemporary(path_, temporary_);
  if (descriptor < 0) return;
  file_ = ::fdopen(descriptor, "wb");
  if (file_ == nullptr) {
    ::close(descriptor);
    ::unlink(temporary_.c_str());
  }
}

NewOutputFile::~NewOutputFile() {
  Discard();
}

void NewOutputFile::Write(std::string_view bytes) {
  if (file_ == nullptr || failed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

bool NewOutputFile::Publish() {
  if (file_ == nullptr) return false;
  // fflush moves the stdio buffer into the file before fsync; fclose runs even after a failure.
  bool complete = !failed_ && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  complete = std::fclose(file_) == 0 && complete;
  file_ = nullptr;
  if (!complete) {
    ::unlink(temporary_.c_str());
    return false;
  }
  const fs::path published = PublishUnderFreeName(temporary_, folder_, stem_, extension_);
  if (published.empty()) return false;
  path_ = published;
  return true;
}

void NewOutputFile::Discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temporary_.c_str());
}

std::vector<fs::path> RemoveLeftTemporaries(const fs::path& folder,
                                            const std::vector<std::string>& namePrefixes) {
  std::vector<fs::path> removed;
  std::error_code error;
  // Iteration ends at the first directory error; files removed up to then are still returned.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (!entry->is_regular_file(ignored) || !HasOneOf(entry->path(), namePrefixes) ||
        !IsLeftOver(entry->path()))
      continue;
    if (fs::remove(entry->path(), ignored)) removed.push_back(entry->path());
  }
  return removed;
}

}  // namespace vmk::platform
