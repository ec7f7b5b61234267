// The list publisher's fetch end to end: vmk-listbuild fetches the real UN and OFAC files and
// generated EU and UK files from an HTTP server on 127.0.0.1, publishes a release, and an installation
// updates from it over HTTP and from the release folder itself and finds a listed name in every list;
// then broken files are refused while the release and the installation's lists stay as they were.
#include <gtest/gtest.h>

#include "e2e/installation_fixture.h"
#include "support/official_list_files.h"
#include "update/update_description.h"

namespace vmk::e2e {
namespace {

const fs::path kRealLists = VELDMARK_REAL_LISTS;

struct ListedName {
  const char* list;
  const char* terms;
  const char* hitColumn;
};

// One name of each list and the list that must count it.
constexpr ListedName kListedNames[] = {
    {"EU", "Wendeberg;;;", "Treffer1"},
    {"UN", "Badege;;;", "Treffer2"},
    {"UK", "Winterbourne;;;", "Treffer3"},
    {"US", "Aerocaribbean;;;", "Treffer4"},
};

// The dates the files state: the EU file's generation date, the UN list's dateGenerated, the UK
// list's Report Date, and for the OFAC files the server's Last-Modified.
const std::array<std::string, 4> kOfficialDates = {"10.12.2026", "27.02.2026", "11.12.2026", "20.07.2021"};

class ListFetch : public InstalledProgramTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kRealLists / "un" / "consolidated.xml"))
      GTEST_SKIP() << "the real list files are not at " << kRealLists;
    InstalledProgramTest::SetUp();
    release_ = rootParent_ / "Listen für Filialen" / "release";
    fs::create_directories(release_.parent_path());
    unXml_ = ReadFile(kRealLists / "un" / "consolidated.xml");
    const std::string modified = "Last-Modified: Tue, 20 Jul 2021 10:00:00 GMT";
    lists_.Serve("/eu.csv", {.body = testing::EuFsfCsv("2026-12-10", {{"Karolina", "Wendeberg"}}, 30)});
    lists_.Serve("/un.xml", {.body = unXml_});
    lists_.Serve("/uk.csv",
                 {.body = testing::UkSanctionsListCsv("11-Dec-2026", {{"Alistair", "Winterbourne"}}, 40)});
    for (const char* file : {"sdn", "alt", "add"}) {
      lists_.Serve(std::string("/") + file + ".csv",
                   {.body = ReadFile(kRealLists / "us" / ("ofac_" + std::string(file) + ".csv")),
                    .headers = {modified}});
    }
    WriteFile(SourcesFile(),
              "[Sources]\nEU = " + lists_.Url("/eu.csv") + "\nUN = " + lists_.Url("/un.xml") +
                  "\nUK = " + lists_.Url("/uk.csv") + "\nOFAC_SDN = " + lists_.Url("/sdn.csv") +
                  "\nOFAC_ALT = " + lists_.Url("/alt.csv") + "\nOFAC_ADD = " + lists_.Url("/add.csv") +
                  "\nCSL =\n[Download]\nAttempts = 1\n");
  }

  fs::path SourcesFile() const { return rootParent_ / "quellen.ini"; }
  fs::path ReportFile() const { return release_.string() + ".bericht.txt"; }

  RunResult ListBuild(int exitCode) {
    const RunResult run = RunProgram(
        VELDMARK_LISTBUILD, {"--fetch", "--out", release_.string(), "--sources", SourcesFile().string()},
        rootParent_.path(), root_);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, exitCode) << run.out << run.err;
    return run;
  }

  // The release folder's files on the installation's update server.
  void ServeRelease() {
    for (const char* file : {"download.me", "KE2DBpak.bin", "vminfo.txt"})
      server_.Serve(std::string("/kepdata/") + file, {.body = ReadFile(release_ / "kepdata" / file)});
  }

  // The installation updates at its next start and then counts each listed name in its list, with the
  // official dates in the history.
  void ExpectUpdatedAndEveryListSearched() {
    SetSetting("TagesUpdate", "0");
    PresetBatch("0");
    for (const ListedName& name : kListedNames) {
      SCOPED_TRACE(name.list);
      Veldmark({"/s", name.terms});
      const std::vector<HistoryRow> history = History();
      ASSERT_FALSE(history.empty());
      const HistoryRow& row = history.back();
      EXPECT_NE(row.at(name.hitColumn).value_or("0"), "0");
      for (std::size_t list = 0; list < 4; ++list)
        EXPECT_EQ(row.at("Listendatum" + std::to_string(list + 1)).value_or(""),
                  "Datenbank vom   : " + kOfficialDates[list]);
    }
    EXPECT_EQ(ReadFile(DataDirectory() / "KE2DB.pak"), ReadFile(release_ / "kepdata" / "KE2DBpak.bin"));
  }

  fs::path release_;
  std::string unXml_;
  testing::HttpServer lists_;
};

TEST_F(ListFetch, ReleaseFromTheOfficialFilesReachesInstallationsAndBrokenFilesAreRefused) {
  const RunResult built = ListBuild(0);
  const std::string report = ReadFile(ReportFile());
  EXPECT_EQ(built.out, report);
  for (const char* list : {"EU", "UN", "UK", "US"})
    EXPECT_NE(report.find(std::string(list) + ": angenommen\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  Quelle OFAC_SDN: " + lists_.Url("/sdn.csv") + " - 2013896 Bytes\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(update::AnnouncedListDates(release_ / "kepdata" / "download.me"), kOfficialDates);

  const std::string originalPack = ReadFile(DataDirectory() / "KE2DB.pak");
  {
    SCOPED_TRACE("over HTTP");
    ServeRelease();
    ExpectUpdatedAndEveryListSearched();
  }
  {
    SCOPED_TRACE("from the release folder");
    WriteFile(DataDirectory() / "KE2DB.pak", originalPack);
    WriteFile(root_ / "config" / "veldmark.conf",
              "[Vendor]\nUpdateServer = file://" + release_.string() + "\n");
    ExpectUpdatedAndEveryListSearched();
  }

  // A cut-off UN file, an empty OFAC file and a UK file of a tenth of the rows: each refused.
  const std::string pack = ReadFile(release_ / "KE2DB.pak"),
                    installed = ReadFile(DataDirectory() / "KE2DB.pak");
  lists_.Serve("/un.xml", {.body = unXml_.substr(0, unXml_.size() / 2)});
  lists_.Serve("/alt.csv", {.body = ""});
  lists_.Serve("/uk.csv",
               {.body = testing::UkSanctionsListCsv("12-Dec-2026", {{"Alistair", "Winterbourne"}}, 2)});
  const RunResult refused = ListBuild(2);
  const std::string refusal = ReadFile(ReportFile());
  for (const std::string& line :
       {"UN: abgelehnt - nicht lesbar: " + lists_.Url("/un.xml") + ":",
        std::string("US: abgelehnt - OFAC_ALT: die Datei ist leer"),
        std::string(
            "UK: abgelehnt - nur 4 Zeilen, weniger als 80 % der 42 Zeilen der vorigen Veröffentlichung"),
        std::string("EU: angenommen"),
        std::string("Ergebnis: nichts veröffentlicht; die vorige Veröffentlichung bleibt unverändert")}) {
    EXPECT_NE(refusal.find(line), std::string::npos) << line << "\n" << refusal;
  }
  EXPECT_NE(refused.err.find("nichts veröffentlicht"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(release_ / "KE2DB.pak"), pack);
  // The installations find nothing new: both ways of updating leave their lists as they were.
  for (const bool overHttp : {false, true}) {
    SCOPED_TRACE(overHttp ? "over HTTP" : "from the release folder");
    if (overHttp) WriteVendorConfig("");
    SetSetting("TagesUpdate", "0");
    Veldmark({"/s", "Badege;;;"});
    EXPECT_EQ(ReadFile(DataDirectory() / "KE2DB.pak"), installed);
  }
}

// Given by hand, a UK file of either format is read, and the output says which; the help names the OFSI
// list as retired.
TEST(ListBuildByHand, SaysWhichUkFormatItRead) {
  testing::TempDir dir;
  WriteFile(dir / "uk_neu.csv",
            testing::UkSanctionsListCsv("11-Dec-2026", {{"Alistair", "Winterbourne"}}, 1));
  WriteFile(dir / "uk_alt.csv", testing::kRetiredOfsiList);
  const std::pair<const char*, const char*> cases[] = {
      {"uk_neu.csv", "UK-Liste gelesen als UK Sanctions List (FCDO)\n"},
      {"uk_alt.csv", "UK-Liste gelesen als OFSI Consolidated List (eingestellt)\n"},
  };
  for (const auto& [file, said] : cases) {
    SCOPED_TRACE(file);
    const RunResult run =
        RunProgram(VELDMARK_LISTBUILD, {"--uk", (dir / file).string(), "--out", (dir / "r").string()},
                   dir.path(), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(said)) << run.out;
  }
  const RunResult help = RunProgram(VELDMARK_LISTBUILD, {"--help"}, dir.path(), dir.path());
  EXPECT_NE(help.out.find("eingestellte OFSI-Liste"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace vmk::e2e
