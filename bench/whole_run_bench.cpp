// Times the whole unattended "/e" run of the installed program as a scheduler starts it: the import of a
// customer file, its screening against the real public lists, result rows, CSV exports, the list-search
// report and its history row. Per size and per mode (Klartext, Alle Phonetiken) one line with the records
// per second of the whole run and of its phases (VELDMARK_PHASE_TIMES) and the run's peak memory, and one
// line on where the time went and which goal the run misses.
//   vmk-bench-whole-run [records ...]      (100000 and 1000000 by default)
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/registry.h"
#include "publish/list_release.h"
#include "real_lists.h"
#include "screening/sanctions_db.h"
#include "settings/settings_keys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vmk;

constexpr unsigned kSeed = 20261213;
constexpr double kListedShare = 0.005;  // records that carry a listed name
constexpr double kImportGoal = 100000;  // records per second
constexpr long kPeakGoalMb = 300;
constexpr const char* kPhases[] = {"import", "count", "export", "report"};

struct Mode {
  int phonetik;
  const char* name;
  double rateGoal;  // records per second of the whole run, at 1 000 000 records
};
constexpr Mode kModes[] = {{0, "Klartext", 10000}, {3, "Alle Phonetiken", 5000}};

volatile std::sig_atomic_t interrupted = 0;

void Progress(const std::string& text) {
  std::cerr << "[whole-run] " << text << std::endl;
}

// A folder of its own below the system's temporary folder (TMPDIR when set), removed with everything in
// it when the benchmark ends, however it ends short of a kill.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vmk-whole-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  bool Made() const { return !path_.empty(); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Waits for the child; an interruption of the benchmark is passed on to it, and the wait goes on until it
// has ended. False when it cannot be waited for.
bool WaitFor(pid_t pid, int& status, rusage& usage) {
  bool passedOn = false;
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return false;
    if (interrupted && !passedOn) passedOn = ::kill(pid, SIGTERM) == 0;
  }
  return true;
}

struct Finished {
  int exitCode = -1;  // -1 when it did not end by itself
  int signal = 0;
  double seconds = 0;
  long peakKb = 0;
};

// Runs the program in the folder with the environment changed as given (a value of "" leaves the
// variable out), its output into `output`, and waits for it with wait4 for its peak resident memory.
Finished Run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
             const std::map<std::string, std::string>& changed, const fs::path& output) {
  std::vector<std::string> argv = {program.string()}, environment;
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    if (changed.count(variable.substr(0, variable.find('='))) == 0) environment.push_back(variable);
  }
  for (const auto& [name, value] : changed) {
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  std::vector<char*> argvPointers, environmentPointers;
  for (std::string& text : argv) argvPointers.push_back(text.data());
  for (std::string& text : environment) environmentPointers.push_back(text.data());
  argvPointers.push_back(nullptr);
  environmentPointers.push_back(nullptr);
  const std::string folderText = folder.string();

  Finished finished;
  const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) return finished;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    if (::chdir(folderText.c_str()) != 0) ::_exit(126);
    ::execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    ::_exit(127);
  }
  ::close(log);
  if (pid < 0) return finished;
  int status = 0;
  rusage usage{};
  if (!WaitFor(pid, status, usage)) return finished;
  finished.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  finished.peakKb = usage.ru_maxrss;
  if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) finished.signal = WTERMSIG(status);
  return finished;
}

std::string LastLines(const fs::path& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  // The progress line of the run is rewritten after a CR.
  for (std::string line; std::getline(in, line);) {
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '\r');) {
      if (!part.empty()) lines.push_back(part);
    }
  }
  std::string last;
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    last += "  | " + lines[i] + "\n";
  return last;
}

// ------------------------------------------------------------------------------------ customers

// The fields of the made-up German customer file, to be recombined: family and given names of the
// persons, whole firm names, streets without their numbers, towns without their postcodes.
struct CustomerFields {
  std::vector<std::string> families, givens, firms, streets, towns;
};

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
  return fields;
}

std::optional<CustomerFields> ReadCustomerFields(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  CustomerFields fields;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = SplitFields(line);
    if (f.size() < 5) continue;
    if (f[2].empty()) {
      fields.firms.push_back(f[1]);
    } else {
      fields.families.push_back(f[1]);
      fields.givens.push_back(f[2]);
    }
    const std::size_t number = f[3].rfind(' ');
    fields.streets.push_back(number == std::string::npos ? f[3] : f[3].substr(0, number));
    const std::size_t postcode = f[4].find(' ');
    fields.towns.push_back(postcode == std::string::npos ? f[4] : f[4].substr(postcode + 1));
  }
  if (fields.families.empty() || fields.firms.empty() || fields.streets.empty()) return std::nullopt;
  return fields;
}

std::string WithoutSeparators(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == ';' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

// Writes `count` records in the import format of "/e" (ID;Name1;Name2;Adresse1;Adresse2, Windows-1252 like
// the sample file, LF line ends), a record at a time: persons and firms (a third) recombined from the
// sample's fields with fixed seed, and about one in 200 a listed name from the real lists. Listed names
// go without an address: the plain-text search needs every term found, so a made-up address would hide
// them there.
bool WriteCustomers(const fs::path& file, long long count, const CustomerFields& fields,
                    const std::vector<bench::ListedParty>& parties) {
  static constexpr std::array<const char*, 7> kLegalForms = {"GmbH",          "AG",   "KG", "OHG",
                                                             "GmbH & Co. KG", "e.K.", "UG"};
  std::mt19937_64 random(kSeed);
  const auto pick = [&random](const auto& pool) -> const auto& {
    return pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(random)];
  };
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<int> houseNumber(1, 240), postcode(1067, 99998), letter(0, 9);

  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::string line;
  char number[16];
  for (long long i = 0; i < count && !interrupted; ++i) {
    line = "K" + std::to_string(1000000 + i) + ";";
    if (!parties.empty() && chance(random) < kListedShare) {
      const bench::PartyName& name = pick(pick(parties).names);
      line += WithoutSeparators(name.family) + ";" + WithoutSeparators(name.given) + ";;\n";
    } else {
      if (chance(random) < 1.0 / 3) {
        line +=
            (chance(random) < 0.5 ? pick(fields.firms) : pick(fields.families) + " " + pick(kLegalForms)) +
            ";;";
      } else {
        line += pick(fields.families) + ";" + pick(fields.givens) + ";";
      }
      line += pick(fields.streets) + " " + std::to_string(houseNumber(random));
      if (const int l = letter(random); l < 3) line += "abc"[l];  // "12a" in three of ten
      line += ";";
      std::snprintf(number, sizeof number, "%05d", postcode(random));
      line += std::string(number) + " " + pick(fields.towns) + "\n";
    }
    std::fputs(line.c_str(), out);
  }
  const bool written = !std::ferror(out) && !interrupted;
  return std::fclose(out) == 0 && written;
}

// ---------------------------------------------------------------------------------- installation

// The program installed from this build, an installation prepared by vmkprep in a throw-away
// VELDMARK_ROOT, the release of the real lists in its data directory and as its update source, and the
// settings of an unattended list search with CSV export.
class Installation {
 public:
  explicit Installation(const TempFolder& temp)
      : program_(temp / "install"), root_(temp / "root"), release_(temp / "release"), logs_(temp / "logs") {}

  std::string Prepare(const bench::RealLists& lists) {
    fs::create_directories(root_);
    fs::create_directories(logs_);
    const Finished installed =
        Run(VELDMARK_CMAKE, {"--install", VELDMARK_BINARY_DIR, "--prefix", program_.string()}, ".", {},
            logs_ / "install.txt");
    if (installed.exitCode != 0) return "cmake --install failed:\n" + LastLines(logs_ / "install.txt", 5);
    const Finished prepared = Run(program_ / "vmkprep", {}, program_, Environment(), logs_ / "vmkprep.txt");
    if (prepared.exitCode != 0) return "vmkprep failed:\n" + LastLines(logs_ / "vmkprep.txt", 5);

    const std::string error = publish::WriteListRelease(lists.data, std::nullopt, release_);
    if (!error.empty()) return "list release: " + error;
    const fs::path data = root_ / "appdata" / platform::kDataDirectoryName;
    std::error_code failed;
    fs::copy_file(release_ / screening::kPackName, data / screening::kPackName,
                  fs::copy_options::overwrite_existing, failed);
    if (failed) return "the pack: " + failed.message();
    std::ofstream(root_ / "config" / "veldmark.conf")
        << "[Vendor]\nUpdateServer = file://" << release_.string() << "\n";

    const char* const person[][2] = {{"Firma", "Muster Handels GmbH"},
                                     {"Firma Zusatz", "Compliance"},
                                     {"Strasse", "Hauptstrasse 1"},
                                     {"PLZ", "10115"},
                                     {"Ort", "Berlin"},
                                     {"e-mail", "pruefung@muster.example"}};
    for (const auto& [name, value] : person) {
      if (!Set(name, value)) return std::string("setting ") + name + " not stored";
    }
    // No database update within the runs: the lists were installed just now.
    if (!Set("TagesUpdate", std::to_string(std::time(nullptr))) || !Set("CSV Export", "1") ||
        !Set("PdfAnzeige", "0"))
      return "settings not stored";
    return "";
  }

  bool Set(const std::string& name, const std::string& value) const {
    return platform::Registry(root_ / "config" / "registry.sqlite")
        .WriteString(platform::RegistryRoot::CurrentUser, settings::SettingsKey(), name, value);
  }

  // One "/e" run of the customer file, its phase times into `times`.
  Finished ImportBatch(const fs::path& customers, const fs::path& times) const {
    std::map<std::string, std::string> environment = Environment();
    environment["VELDMARK_PHASE_TIMES"] = times.string();
    return Run(program_ / "veldmark", {"/e", customers.string()}, program_, environment, RunOutput());
  }

  fs::path RunOutput() const { return logs_ / "veldmark.txt"; }

  fs::path SaveFolder() const {
    return platform::Registry(root_ / "config" / "registry.sqlite")
        .ReadString(platform::RegistryRoot::CurrentUser, settings::SettingsKey(), "Speicherpfad");
  }

  // The report and the exports of a run, removed so the runs of a million records do not fill the disk;
  // returns the size of the report.
  std::uintmax_t ClearSaveFolder() const {
    std::uintmax_t report = 0;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(SaveFolder(), failed)) {
      if (entry.path().extension() == ".pdf") report += entry.file_size(failed);
      fs::remove(entry.path(), failed);
    }
    return report;
  }

 private:
  // Without a display, as a scheduler starts it.
  std::map<std::string, std::string> Environment() const {
    return {{"VELDMARK_ROOT", root_.string()},
            {"VELDMARK_PHASE_TIMES", ""},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""}};
  }

  fs::path program_, root_, release_, logs_;
};

// ---------------------------------------------------------------------------------------- report

struct PhaseTime {
  long long records = -1;
  double seconds = 0;
};

std::map<std::string, PhaseTime> ReadPhaseTimes(const fs::path& file) {
  std::map<std::string, PhaseTime> phases;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    char name[32] = {};
    PhaseTime time;
    if (std::sscanf(line.c_str(), "phase=%31s records=%lld seconds=%lf", name, &time.records,
                    &time.seconds) == 3)
      phases[name] = time;
  }
  return phases;
}

long Rate(long long records, double seconds) {
  return static_cast<long>(static_cast<double>(records) / std::max(seconds, 0.001));
}

// Prints the run's two lines; false when the run failed.
bool Report(long long records, const Mode& mode, const Finished& run, const fs::path& times,
            const fs::path& output, std::uintmax_t reportBytes) {
  const std::map<std::string, PhaseTime> phases = ReadPhaseTimes(times);
  std::string missing;
  for (const char* phase : kPhases) {
    const auto found = phases.find(phase);
    if (found == phases.end() || found->second.records != records) missing += std::string(" ") + phase;
  }
  std::cout << "wholerun records=" << records << " mode=" << mode.phonetik;
  if (run.exitCode != 0 || !missing.empty()) {
    std::cout << " FAILED ";
    if (run.signal != 0) {
      std::cout << "signal=" << run.signal;
    } else {
      std::cout << "exit=" << run.exitCode;
    }
    if (run.exitCode == 0)
      std::cout << " phase times missing or not of " << records << " records:" << missing;
    std::cout << " after " << static_cast<long>(run.seconds) << " s; last output:\n"
              << LastLines(output, 4) << std::flush;
    return false;
  }
  const long rate = Rate(records, run.seconds), peakMb = run.peakKb / 1024;
  std::cout << " rate=" << rate << " peak_mb=" << peakMb;
  std::string slowest = kPhases[0];
  for (const char* phase : kPhases) {
    std::cout << " " << phase << "=" << Rate(records, phases.at(phase).seconds);
    if (phases.at(phase).seconds > phases.at(slowest).seconds) slowest = phase;
  }
  const double slowestSeconds = phases.at(slowest).seconds;
  std::cout << "\n  most time: " << slowest << " " << std::fixed << std::setprecision(1) << slowestSeconds
            << " s of " << run.seconds << " s (" << std::setprecision(0)
            << 100 * slowestSeconds / std::max(run.seconds, 0.001) << " %); report "
            << reportBytes / (1024 * 1024) << " MB";
  std::vector<std::string> misses;
  if (rate < mode.rateGoal)
    misses.push_back("whole run " + std::to_string(rate) + " < " +
                     std::to_string(static_cast<long>(mode.rateGoal)) + " records/s");
  const long import = Rate(records, phases.at("import").seconds);
  if (import < kImportGoal)
    misses.push_back("import " + std::to_string(import) + " < " +
                     std::to_string(static_cast<long>(kImportGoal)) + " records/s");
  if (peakMb >= kPeakGoalMb)
    misses.push_back("peak " + std::to_string(peakMb) + " MB >= " + std::to_string(kPeakGoalMb) + " MB");
  if (misses.empty()) std::cout << "; meets the goals";
  for (std::size_t i = 0; i < misses.size(); ++i) std::cout << (i == 0 ? "; misses: " : ", ") << misses[i];
  std::cout << std::endl;
  return true;
}

fs::path CustomerFile(const TempFolder& temp, long long records) {
  return temp / ("kunden_" + std::to_string(records) + ".csv");
}

// Reads the lists and the sample customers, prepares the installation and writes a customer file of each
// size; 0 when all is ready.
int Prepare(const TempFolder& temp, const std::vector<long long>& sizes, const fs::path& listFolder,
            const fs::path& sample) {
  Progress("reading the real lists of " + listFolder.string());
  std::string error;
  const std::optional<bench::RealLists> lists = bench::ReadRealLists(listFolder, error);
  const std::optional<CustomerFields> fields = ReadCustomerFields(sample);
  if (!lists || !fields) {
    std::cerr << (lists ? sample.string() + ": no customer records" : error) << "\n";
    return 1;
  }
  if (!lists->euError.empty()) Progress("without the EU list: " + lists->euError);
  Progress("installing the program, preparing an installation with the list release (EU " +
           std::to_string(lists->rows[0]) + ", UN " + std::to_string(lists->rows[1]) + ", UK " +
           std::to_string(lists->rows[2]) + ", US " + std::to_string(lists->rows[3]) + " rows) in " +
           (temp / "").string());
  error = Installation(temp).Prepare(*lists);
  if (!error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  for (const long long size : sizes) {
    Progress("writing " + std::to_string(size) + " customer records");
    if (!WriteCustomers(CustomerFile(temp, size), size, *fields, lists->parties)) {
      std::cerr << CustomerFile(temp, size).string() << " not written\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long long> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const long long size = std::strtoll(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || size <= 0) {
      std::cerr << "usage: vmk-bench-whole-run [records ...]   (100000 and 1000000 by default)\n";
      return 2;
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) sizes = {100000, 1000000};

  const fs::path shared = fs::path(VELDMARK_SOURCE_DIR) / ".." / "shared" / "data";
  const fs::path listFolder = shared / "lists", sample = shared / "customers" / "kunden_de_10000.csv";
  if (!fs::exists(listFolder / "us" / "ofac_sdn.csv") || !fs::exists(sample)) {
    std::cout << "wholerun: real lists (" << listFolder.string() << ") or customer file (" << sample.string()
              << ") missing, skipped\n";
    return 0;
  }
  struct sigaction onSignal {};
  onSignal.sa_handler = [](int) { interrupted = 1; };
  sigaction(SIGINT, &onSignal, nullptr);
  sigaction(SIGTERM, &onSignal, nullptr);

  TempFolder temp;
  if (!temp.Made()) {
    std::cerr << "no temporary folder below " << fs::temp_directory_path().string() << "\n";
    return 1;
  }
  // The memory the preparation takes stays with the process that made it, and a child forked from that
  // process starts with those pages, which ru_maxrss counts: the runs' peaks would be the preparation's.
  std::cout.flush();
  const pid_t preparer = ::fork();
  if (preparer == 0) std::_Exit(Prepare(temp, sizes, listFolder, sample));
  int status = 0;
  rusage usage{};
  if (preparer < 0 || !WaitFor(preparer, status, usage) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return 1;

  const Installation installation(temp);
  int failed = 0;
  for (const long long size : sizes) {
    const fs::path customers = CustomerFile(temp, size);
    for (const Mode& mode : kModes) {
      if (interrupted) break;
      Progress("veldmark /e with " + std::to_string(size) + " records, " + mode.name + " (Phonetik " +
               std::to_string(mode.phonetik) + ")");
      const fs::path times = temp / "phasen.txt";
      fs::remove(times);
      if (!installation.Set("Phonetik", std::to_string(mode.phonetik))) {
        std::cerr << "setting Phonetik not stored\n";
        return 1;
      }
      const Finished run = installation.ImportBatch(customers, times);
      const std::uintmax_t reportBytes = installation.ClearSaveFolder();
      if (!Report(size, mode, run, times, installation.RunOutput(), reportBytes)) ++failed;
    }
    fs::remove(customers);
    if (interrupted) break;
  }
  if (interrupted) std::cerr << "interrupted\n";
  return failed > 0 || interrupted ? 1 : 0;
}
