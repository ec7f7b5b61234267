// vmk-listbuild: the publisher's build of a list release from the official list files, given by hand
// or fetched from their publishers.
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/run_files.h"
#include "publish/list_fetch.h"
#include "publish/list_release.h"

namespace {

namespace fs = std::filesystem;
using vmk::publish::ListSources;

// Printed for --help and appended to every argument error.
constexpr const char* kUsage =
    "Aufruf: vmk-listbuild [--eu DATEI] [--un DATEI] [--uk DATEI] [--us-csl DATEI]\n"
    "                      [--ofac-sdn DATEI --ofac-alt DATEI --ofac-add DATEI] [--info DATEI] --out ORDNER\n"
    "        vmk-listbuild --fetch --out ORDNER [--sources DATEI] [--report DATEI]\n"
    "\n"
    "--uk liest die UK Sanctions List (CSV des FCDO) oder die eingestellte OFSI-Liste; die OFSI-Liste\n"
    "wird seit dem 28.01.2026 nicht mehr aktualisiert.\n"
    "--fetch lädt die amtlichen Listen herunter, prüft sie gegen die Veröffentlichung in ORDNER und ersetzt\n"
    "diese nur, wenn jede Liste die Prüfung besteht. Der Bericht steht danach in ORDNER.bericht.txt\n"
    "(oder --report). Ende mit 0: veröffentlicht, 1: Fehler, 2: eine Liste abgelehnt.\n";

// Every option that takes a value; main rejects any other argument except --fetch, --help and -h.
constexpr const char* const kValueOptions[] = {"--eu",       "--un",       "--uk",       "--us-csl",
                                               "--ofac-sdn", "--ofac-alt", "--ofac-add", "--info",
                                               "--out",      "--sources",  "--report"};

// Argument and build errors leave with the same exit code as a failed fetch.
int Fail(const std::string& text) {
  std::cerr << "vmk-listbuild: " << text << "\n";
  return vmk::publish::kFetchFailed;
}

bool TakesValue(const std::string& name) {
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

// Takes the map by non-const reference because operator[] is used; the lambda checks contains
// first, so no option is inserted by it.
int BuildFromFiles(std::map<std::string, std::string>& options) {
  ListSources sources;
  // An absent option yields nullopt, which leaves that list out of the release sources.
  const auto path = [&](const char* name) -> std::optional<fs::path> {
    if (!options.contains(name)) return std::nullopt;
    return fs::path(options[name]);
  };
  sources.eu = path("--eu");
  sources.un = path("--un");
  sources.uk = path("--uk");
  sources.usCsl = path("--us-csl");
  sources.info = path("--info");
  // Map keys are unique, so each count is 0 or 1 and the sum is 0 to 3; for example, giving only
  // --ofac-sdn and --ofac-alt sums to 2 and is rejected.
  const int ofacParts = static_cast<int>(options.count("--ofac-sdn") + options.count("--ofac-alt") +
                                         options.count("--ofac-add"));
  if (ofacParts != 0 && ofacParts != 3) return Fail("--ofac-sdn, --ofac-alt und --ofac-add gehören zusammen");
  // The three dereferences hold values, since a sum of 3 means each key is present.
  if (ofacParts == 3) sources.ofac = {{*path("--ofac-sdn"), *path("--ofac-alt"), *path("--ofac-add")}};

  vmk::publish::ReleaseSummary summary;
  // An empty error text means the release was built and summary is filled.
  const std::string error = vmk::publish::BuildListRelease(sources, options["--out"], summary);
  if (!error.empty()) return Fail(error);
  if (!summary.ukFormat.empty()) std::cout << "UK-Liste gelesen als " << summary.ukFormat << "\n";
  static const char* const kTables[] = {"EUGlobal", "UNGlobalINDIV", "Boe", "USConsolidated"};
  std::cout << "Listenstand in " << options["--out"] << ":\n";
  // The four rows and dates of summary follow the order of kTables.
  for (std::size_t list = 0; list < 4; ++list) {
    std::cout << "  " << kTables[list] << ": " << summary.rows[list] << " Zeilen, Stand "
              << summary.dates[list] << "\n";
  }
  return 0;
}

int Fetch(std::map<std::string, std::string>& options) {
  // The official settings apply unless a --sources file replaces them; ReadFetchSettings reports
  // failure as a non-empty text.
  vmk::publish::FetchSettings settings = vmk::publish::OfficialFetchSettings();
  if (options.contains("--sources")) {
    if (const std::string error = vmk::publish::ReadFetchSettings(options["--sources"], settings);
        !error.empty())
      return Fail(error);
  }
  vmk::publish::FetchReport report;
  const int code = vmk::publish::FetchAndPublish(settings, options["--out"], report);
  const std::string text = vmk::publish::FetchReportText(report);
  std::cout << text;
  // Without --report the name is built from report.out: an out folder "rel" gives
  // "rel.bericht.txt".
  const fs::path reportFile = options.contains("--report") ? fs::path(options["--report"])
                                                           : fs::path(report.out.string() + ".bericht.txt");
  // The report is written before the code is checked, so it exists for refused lists too; if
  // writing fails, that error replaces the fetch code.
  if (!vmk::platform::ReplaceFileContents(reportFile, text))
    return Fail("der Bericht " + reportFile.string() + " konnte nicht geschrieben werden");
  if (code == vmk::publish::kFetchFailed) std::cerr << "vmk-listbuild: " << report.error << "\n";
  if (code == vmk::publish::kFetchRefused)
    std::cerr << "vmk-listbuild: eine Liste wurde abgelehnt; nichts veröffentlicht (siehe "
              << reportFile.string() << ")\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  bool fetch = false;
  // --fetch takes no value; every other option needs one, and a repeated option keeps its last
  // value.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--fetch") {
      fetch = true;
      continue;
    }
    if (name == "--help" || name == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (!TakesValue(name)) return Fail("unbekannt: " + name + "\n" + kUsage);
    if (i + 1 >= argc) return Fail(name + " ohne Wert\n" + kUsage);
    options[name] = argv[++i];
  }
  // --out is required in both modes.
  if (!options.contains("--out")) return Fail(std::string("--out fehlt\n") + kUsage);
  if (fetch) {
    // In fetch mode only --out, --sources and --report may appear beside --fetch.
    for (const auto& [name, value] : options) {
      if (name != "--out" && name != "--sources" && name != "--report")
        return Fail(name + " passt nicht zu --fetch\n" + kUsage);
    }
    return Fetch(options);
  }
  // These two options only apply to a fetch, so file mode rejects them.
  if (options.contains("--sources") || options.contains("--report"))
    return Fail("--sources und --report gehören zu --fetch\n" + std::string(kUsage));
  return BuildFromFiles(options);
}
