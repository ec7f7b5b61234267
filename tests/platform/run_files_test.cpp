#include "platform/run_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "support/test_support.h"

namespace vmk::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The number of a process that has ended.
std::string EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

void Age(const fs::path& file) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(49));
}

// Runs the work in a child process whose files may grow to `bytes` at most, as on a disk that is full;
// the child's exit code is the work's answer.
bool UnderSizeLimit(rlim_t bytes, const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RunFiles, LeftTemporariesAreThoseOfEndedRunsOrOldAndUnused) {
  TempDir dir;
  const std::string ended = EndedProcess(), own = std::to_string(getpid());
  struct Case {
    std::string name;
    bool aged, marked, removed;
  };
  const Case cases[] = {
      {"KESTO.adb." + ended + "-0.tmp", false, false, true},
      {"KESTO.adb." + ended + "-0.tmp-journal", false, false, true},
      {"KESTO.adb." + own + "-0.tmp", false, false, false},
      {"KESTO.adb." + own + "-1.tmp", true, false, true},
      {"KESTO.adb." + own + "-2.tmp", true, true, false},
      {"KESTO.adb." + own + "-2.tmp-journal", true, false, false},  // goes with its database
      {"KESTO.adb." + ended + ".3.part", false, false, true},
      {"KE2DB.pak.download.check." + ended, false, false, true},
      {"KESTO.adb", true, false, false},
      {"Bericht.tmp", true, false, false},
      {"Notizen.2024-12.txt", true, false, false},
  };
  std::vector<InUseMark> marks;
  std::vector<std::string> kept, removed;
  for (const Case& c : cases) {
    WriteFile(dir / c.name, "x");
    if (c.aged) Age(dir / c.name);
    if (c.marked) marks.emplace_back(dir / c.name);
    (c.removed ? removed : kept).push_back(c.name);
  }
  std::vector<std::string> reported;
  for (const fs::path& file : RemoveLeftTemporaries(dir.path())) reported.push_back(file.filename());
  std::sort(reported.begin(), reported.end());
  std::sort(removed.begin(), removed.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(reported, removed);
  EXPECT_EQ(Names(dir.path()), kept);
}

// In a folder of the user's own files only the program's own names are touched.
TEST(RunFiles, AFolderOfTheUserIsSweptOnlyForTheGivenNames) {
  TempDir dir;
  const std::string ended = EndedProcess();
  WriteFile(dir / ("VMK_ES_2026.pdf." + ended + "-0.tmp"), "x");
  WriteFile(dir / ("Urlaub.jpg." + ended + "-0.tmp"), "x");
  EXPECT_EQ(RemoveLeftTemporaries(dir.path(), {"VMK_", "KESTO_"}).size(), 1u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Urlaub.jpg." + ended + "-0.tmp"});
}

// An output takes the first free name and never replaces one: runs finishing in the same second each
// keep their file.
TEST(RunFiles, OutputsTakeTheFirstFreeNameWhenComplete) {
  TempDir dir;
  WriteFile(dir / "Liste.csv", "earlier");
  std::vector<fs::path> published;
  for (const char* content : {"first", "second"}) {
    NewOutputFile file(dir.path(), "Liste", ".csv");
    ASSERT_TRUE(file.IsOpen());
    file.Write(content);
    EXPECT_EQ(Names(dir.path()).size(), published.size() + 2) << "written aside until complete";
    ASSERT_TRUE(file.Publish());
    published.push_back(file.Path());
  }
  EXPECT_EQ(published, (std::vector<fs::path>{dir / "Liste-2.csv", dir / "Liste-3.csv"}));
  EXPECT_EQ(ReadFile(dir / "Liste.csv"), "earlier");
  EXPECT_EQ(ReadFile(dir / "Liste-3.csv"), "second");
  {
    NewOutputFile dropped(dir.path(), "Liste", ".csv");
    dropped.Write("never complete");
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Liste-2.csv", "Liste-3.csv", "Liste.csv"}));
}

// A disk that fills up: the output is not published, the replaced file keeps its old content, and no
// part of either is left.
// A file taken for sole use stays taken while its process lives, names that process to the others, and
// is free again once it has ended, however it ended.
TEST(RunFiles, SoleUseLastsAsLongAsItsProcess) {
  TempDir dir;
  const fs::path file = dir / "Programmfenster.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const bool held = TakeSoleUse(file).held;
    [[maybe_unused]] const ssize_t told = write(ready[1], held ? "1" : "0", 1);
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, '1');
  const SoleUse refused = TakeSoleUse(file);
  EXPECT_FALSE(refused.held);
  EXPECT_EQ(refused.holder, holder);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  const SoleUse taken = TakeSoleUse(file);
  EXPECT_TRUE(taken.held);
  EXPECT_TRUE(TakeSoleUse(file).held) << "the process already holding it";
  close(ready[0]);
  close(ready[1]);
}

TEST(RunFiles, AFullDiskLeavesNoPartOfAFile) {
  TempDir dir;
  WriteFile(dir / "Ergebnis.txt", "0;0;Keine Pdf Datei erzeugt;0");
  const std::string big(256 * 1024, 'x');
  EXPECT_FALSE(UnderSizeLimit(64 * 1024, [&] {
    NewOutputFile file(dir.path(), "Liste", ".csv");
    file.Write(big);
    return file.Publish();
  }));
  EXPECT_FALSE(UnderSizeLimit(64 * 1024, [&] { return ReplaceFileContents(dir / "Ergebnis.txt", big); }));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Ergebnis.txt"});
  EXPECT_EQ(ReadFile(dir / "Ergebnis.txt"), "0;0;Keine Pdf Datei erzeugt;0");
  EXPECT_TRUE(
      UnderSizeLimit(64 * 1024, [&] { return ReplaceFileContents(dir / "Ergebnis.txt", "0;0;x;1"); }));
  EXPECT_EQ(ReadFile(dir / "Ergebnis.txt"), "0;0;x;1");
}

TEST(RunFiles, AScratchFileHoldsItsBytesWithoutANameInTheFolder) {
  TempDir dir;
  const int scratch = OpenScratchFile(dir.path());
  ASSERT_GE(scratch, 0);
  ASSERT_EQ(::pwrite(scratch, "Seite 1", 7, 0), 7);
  char back[8] = {};
  EXPECT_EQ(::pread(scratch, back, 7, 0), 7);
  EXPECT_STREQ(back, "Seite 1");
  EXPECT_TRUE(Names(dir.path()).empty());
  ::close(scratch);
  EXPECT_EQ(OpenScratchFile(dir / "missing"), -1);
}

}  // namespace
}  // namespace vmk::platform
