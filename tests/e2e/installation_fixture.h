// The end-to-end fixture: a throw-away installation of the installed program, its own VELDMARK_ROOT,
// and the helpers that run veldmark as a user or a scheduler would and read what it leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "platform/registry.h"
#include "settings/settings_keys.h"
#include "support/http_test_server.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::e2e {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using screening::ListId;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using text::Win1252;
using namespace app;  // the exit codes

inline constexpr auto kRunTimeout = std::chrono::seconds(60);
inline constexpr long long kEightHours = 28800;

inline const std::string kNoWindowNotice =
    "Veldmark findet keine Anzeige für sein Programmfenster; der interaktive Start endet hier.\n";
inline const std::string kNoPdf = "Keine Pdf Datei erzeugt";
inline const std::string kTooShort = "Fehlerhafte Suchbegriffe (zu wenig Zeichen)";
inline const std::string kNoTerm = "Fehlerhafte Suchbegriffe (Kein Suchbegriff vorhanden)";
inline const std::string kPersonaliseWarning =
    "[Warnung] Bitte personalisieren Sie Ihre Veldmark Version | Ohne die Personalisierung werden die "
    "Ausdrucke Ihrer | Prüfungen nicht korrekt ausgefüllt | MF1340";
inline const std::array<std::string, 4> kListDates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
inline const char* const kPersonNames[] = {"Firma", "Firma Zusatz", "Strasse", "PLZ", "Ort", "e-mail"};
inline const char* const kPerson[] = {
    "Muster Handels GmbH", "Compliance", "Hauptstrasse 1", "10115", "Berlin", "pruefung@muster.example"};

struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  std::string out, err;
};

// Runs the program in the folder with VELDMARK_ROOT set, collecting stdout and stderr; a run that
// outlives the timeout is killed. No display reaches it unless `environment` adds one.
RunResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& workingDirectory, const fs::path& root,
                     const std::vector<std::string>& environment = {});

// Starts the program like RunProgram, its output discarded, and returns at once with its process id.
pid_t StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& workingDirectory, const fs::path& root,
                   const std::vector<std::string>& environment = {});

// The lines of a CR LF text; a last line without line end counts too.
std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Fields(const std::string& line, std::size_t count);
bool IsClockTime(const std::string& text);
long long NowWallSeconds();

using HistoryRow = std::map<std::string, std::optional<std::string>>;
std::vector<HistoryRow> ReadHistory(const fs::path& file);

std::string DescriptionOf(const std::array<std::string, 4>& dates);

// Every file and folder below the folder with its size and modification time, to tell whether anything
// below it was written.
using FolderSnapshot = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;
FolderSnapshot FilesBelow(const fs::path& folder);
// True while another process holds the file locked for itself.
bool HeldByAnotherProcess(const fs::path& file);

// One record stored in the master-data store of the folder, as an import leaves it, for "/b" and "/TIME".
void StoreRecord(const fs::path& folder, const std::string& name);

// The files of the folder whose names start with the prefix, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix);
// The text of a PDF as poppler's pdftotext reads it, laid out.
std::string PdfText(const fs::path& pdf);

// A fresh installation: the installed folder copied, vmkprep run, a sanctions pack with one EU entry
// ("Viktor Dragunov") in the data directory, an update server of the test, a full personalisation and
// a last update "now", so that no run starts a database update unless a test asks for one.
class InstalledProgramTest : public ::testing::Test {
 protected:
  // The name of the folder below a fresh temporary folder that becomes VELDMARK_ROOT.
  virtual std::string RootFolderName() const { return "root"; }

  void SetUp() override {
    root_ = rootParent_ / RootFolderName();
    fs::create_directories(root_);
    fs::copy(VELDMARK_E2E_INSTALL, program_.path(), fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(program_ / "veldmark")) << "installation folder " << VELDMARK_E2E_INSTALL;
    const RunResult prepared = RunProgram(program_ / "vmkprep", {}, program_.path(), root_);
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
    ASSERT_TRUE(fs::is_directory(DataDirectory()));

    server_.Serve("/kepdata/vminfo.txt", {.body = "Neuigkeiten der Listen\r\n"});
    WriteVendorConfig("");
    publish::SanctionsData data;
    data.dates = kListDates;
    data.entries = {testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"}, {"Address", "Hafenstrasse 5"}})};
    testing::WriteDatabasePack(DataDirectory(), data);

    for (std::size_t i = 0; i < std::size(kPersonNames); ++i) SetSetting(kPersonNames[i], kPerson[i]);
    SetSetting("TagesUpdate", std::to_string(NowWallSeconds()));
    fs::create_directories(root_ / "batch");
  }

  fs::path DataDirectory() const { return root_ / "appdata" / "{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}"; }
  fs::path WorkFile(const std::string& name) const { return program_ / name; }
  fs::path ResultFile() const { return root_ / "batch" / "Ergebnis.txt"; }
  std::string SaveFolder() const { return ReadSetting("Speicherpfad"); }

  void WriteVendorConfig(const std::string& extraLines) {
    fs::create_directories(root_ / "config");
    WriteFile(root_ / "config" / "veldmark.conf",
              "[Vendor]\nUpdateServer = " + server_.BaseUrl() + "\n" + extraLines);
  }

  platform::Registry Store() const { return platform::Registry(root_ / "config" / "registry.sqlite"); }
  void SetSetting(const std::string& name, const std::string& value) {
    ASSERT_TRUE(Store().WriteString(RegistryRoot::CurrentUser, settings::SettingsKey(), name, value)) << name;
  }
  std::string ReadSetting(const std::string& name) const {
    return Store().ReadString(RegistryRoot::CurrentUser, settings::SettingsKey(), name);
  }

  // The result file in the batch folder, with the given batch PDF option.
  void PresetBatch(const std::string& pdfOption) {
    SetSetting("Batch Pfad", (root_ / "batch").string() + "/");
    SetSetting("Batch Datei", "Ergebnis.txt");
    SetSetting("Batch PDF Option", pdfOption);
  }

  // One run of veldmark from its folder, ending with the given exit code.
  RunResult Veldmark(const std::vector<std::string>& arguments, int exitCode = kExitDone,
                     const std::vector<std::string>& environment = {}) {
    const RunResult run = RunProgram(program_ / "veldmark", arguments, program_.path(), root_, environment);
    EXPECT_FALSE(run.timedOut) << "veldmark hangs; stderr so far: " << run.err;
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    return run;
  }
  // An interactive start: without a display it says so and ends with its own exit code.
  RunResult Interactive(const std::vector<std::string>& arguments) {
    RunResult run = Veldmark(arguments, kExitNoDisplay);
    EXPECT_TRUE(run.err.ends_with(kNoWindowNotice)) << run.err;
    return run;
  }

  std::vector<std::string> PdfReports() const {
    std::vector<std::string> reports;
    for (const auto& entry : fs::directory_iterator(SaveFolder())) {
      if (entry.path().extension() == ".pdf") reports.push_back(entry.path().string());
    }
    return reports;
  }

  std::vector<HistoryRow> History() const { return ReadHistory(WorkFile("Historie.sqlite")); }

  // What runs leave only while they last: temporaries and working copies, in every folder a run writes.
  std::vector<fs::path> RunFilesLeft() const {
    std::vector<fs::path> left;
    for (const fs::path& folder :
         {DataDirectory(), program_.path(), fs::path(SaveFolder()), root_ / "batch"}) {
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos || name.starts_with("KESTO.adb"))
          left.push_back(entry.path());
      }
    }
    return left;
  }

  TempDir rootParent_, program_;
  fs::path root_;
  testing::HttpServer server_;
};

}  // namespace vmk::e2e
