// The publisher's fetch: list files from a real HTTP server on 127.0.0.1 and from folders, the settings
// file, and each reason a new release is refused while the previous one stays as it was.
#include "publish/list_fetch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "support/http_test_server.h"
#include "support/official_list_files.h"
#include "support/test_support.h"
#include "update/update_description.h"

namespace vmk::publish {
namespace {

namespace fs = std::filesystem;
using testing::ListedPerson;
using testing::ReadFile;
using testing::WriteFile;

// Named persons put into each generated list; the fillers passed to ServeLists make up the
// remaining rows.
const std::vector<ListedPerson> kEuPersons = {{"Karolina", "Wendeberg"}, {"Pavel", "Ostrowski"}};
const std::vector<ListedPerson> kUnPersons = {{"Eric", "Badege"}};
const std::vector<ListedPerson> kUkPersons = {{"Alistair", "Winterbourne"}};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets a fresh temporary folder with the release folder inside it, a local HTTP server
// serving generated EU, UN and UK lists, and the official settings with those three sources
// pointed at the server and every US source empty.
class ListFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServeLists(8);
    settings_.urls = {{"EU", server_.Url("/eu.csv")},
                      {"UN", server_.Url("/un.xml")},
                      {"UK", server_.Url("/uk.csv")},
                      {"OFAC_SDN", ""},
                      {"OFAC_ALT", ""},
                      {"OFAC_ADD", ""},
                      {"CSL", ""}};
    // One attempt with no pause makes a failed download end the run at once instead of retrying.
    settings_.download.attempts = 1;
    settings_.download.firstPause = std::chrono::milliseconds(0);
  }

  // Lists of 10 (EU), 9 (UN) and 9 (UK) rows with the given fillers and dates.
  void ServeLists(std::size_t fillers) {
    server_.Serve("/eu.csv", {.body = testing::EuFsfCsv("2026-12-10", kEuPersons, fillers)});
    server_.Serve("/un.xml", {.body = testing::UnConsolidatedXml("2026-12-09", kUnPersons, fillers)});
    // The UK list gets one filler less: with 8 fillers it has 1 + 7 = 9 rows, while EU has 2 + 8 =
    // 10 and UN 1 + 8 = 9.
    server_.Serve("/uk.csv", {.body = testing::UkSanctionsListCsv("11-Dec-2026", kUkPersons, fillers - 1)});
  }

  int Fetch() {
    // Cleared first so nothing from an earlier run in the same test survives into this report.
    report_ = {};
    return FetchAndPublish(settings_, out_, report_);
  }

  // Collects leftover siblings of the release folder by their download, build or retired-copy
  // markers; after any run, published or refused, the tests expect none.
  std::vector<std::string> LeftBeside() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (Contains(name, ".fetch-") || Contains(name, ".building-") || Contains(name, ".old-"))
        left.push_back(name);
    }
    return left;
  }

  testing::TempDir dir_;
  fs::path out_ = dir_ / "release";
  testing::HttpServer server_;
  FetchSettings settings_ = OfficialFetchSettings();
  FetchReport report_;
};

TEST_F(ListFetchTest, PublishesEveryFetchedListWithTheDatesItsFileStates) {
  ASSERT_EQ(Fetch(), kFetchPublished) << FetchReportText(report_);
  // Dates come in the list order EU, UN, UK, US and in day.month.year form; '-' fills the US slot,
  // which has no source.
  EXPECT_EQ(update::AnnouncedListDates(out_ / "kepdata" / "download.me"),
            (std::array<std::string, 4>{"10.12.2026", "09.12.2026", "11.12.2026", "-"}));
  const std::string text = FetchReportText(report_);
  for (const char* line :
       {"EU: angenommen\n", "UN: angenommen\n", "UK: angenommen\n",
        "US: ausgelassen (keine Quelle eingetragen)\n", "  Format: UK Sanctions List (FCDO)\n",
        "  Zeilen: 10; Stand: 10.12.2026\n", "Ergebnis: veröffentlicht in "}) {
    EXPECT_TRUE(Contains(text, line)) << line << "\n" << text;
  }
  EXPECT_TRUE(Contains(text, "  Quelle EU: " + server_.Url("/eu.csv") + " - ")) << text;
  EXPECT_TRUE(LeftBeside().empty());

  // The next run compares with this release.
  ASSERT_EQ(Fetch(), kFetchPublished);
  EXPECT_TRUE(
      Contains(FetchReportText(report_), "  Zeilen: 10 (vorher 10); Stand: 10.12.2026 (vorher 10.12.2026)"))
      << FetchReportText(report_);
}

TEST_F(ListFetchTest, FetchesFromAFolderWithBlanksAndUmlauts) {
  const fs::path folder = dir_ / "Listen für Filialen";
  fs::create_directories(folder);
  WriteFile(folder / "eu.csv", testing::EuFsfCsv("2026-12-10", kEuPersons, 3));
  settings_.urls = {{"EU", "file://" + folder.string() + "/eu.csv"}};
  ASSERT_EQ(Fetch(), kFetchPublished) << FetchReportText(report_);
  // 2 named persons + 3 fillers = 5 rows; the second list has no source and is not fetched.
  EXPECT_EQ(report_.lists[0].rows, 5u);
  EXPECT_FALSE(report_.lists[1].fetched);
}

// Each fault refuses the whole release: the previous one stays byte for byte, nothing is left beside it,
// and the report names the list and why.
TEST_F(ListFetchTest, AFaultyListKeepsThePreviousRelease) {
  ASSERT_EQ(Fetch(), kFetchPublished) << FetchReportText(report_);
  const std::string pack = ReadFile(out_ / "KE2DB.pak"),
                    description = ReadFile(out_ / "kepdata" / "download.me");
  // The full UN document, which the 'cut off' case halves to give a truncated file.
  const std::string un = testing::UnConsolidatedXml("2026-12-09", kUnPersons, 8);
  struct Case {
    const char* name;
    std::function<void()> change;
    int code;
    std::string line;
  };
  // Each case breaks one thing: 'too few rows' serves 5 fillers, so EU has 2 + 5 = 7 rows, 70 % of
  // the previous 10 and under the 80 % share; 'list left out' drops the UK source while the last
  // release holds 9 UK rows; emptying every source fails outright instead of being refused.
  const Case cases[] = {
      {"missing", [&] { server_.Remove("/un.xml"); }, kFetchRefused,
       "UN: abgelehnt - UN: Download fehlgeschlagen (Unable to open File on Server;HTTP 404)"},
      {"empty", [&] { server_.Serve("/uk.csv", {.body = ""}); }, kFetchRefused,
       "UK: abgelehnt - UK: die Datei ist leer"},
      {"unknown format",
       [&] { server_.Serve("/eu.csv", {.body = "<html><body>Wartungsarbeiten</body></html>\n"}); },
       kFetchRefused, "EU: abgelehnt - nicht lesbar: " + server_.Url("/eu.csv") + ":1: "},
      {"cut off", [&] { server_.Serve("/un.xml", {.body = un.substr(0, un.size() / 2)}); }, kFetchRefused,
       "UN: abgelehnt - nicht lesbar: " + server_.Url("/un.xml") + ":"},
      {"too few rows", [&] { ServeLists(5); }, kFetchRefused,
       "EU: abgelehnt - nur 7 Zeilen, weniger als 80 % der 10 Zeilen der vorigen Veröffentlichung"},
      {"date going back",
       [&] { server_.Serve("/uk.csv", {.body = testing::UkSanctionsListCsv("01-Dec-2026", kUkPersons, 7)}); },
       kFetchRefused,
       "UK: abgelehnt - Listenstand 01.12.2026 liegt vor dem der vorigen Veröffentlichung (11.12.2026)"},
      {"list left out", [&] { settings_.urls["UK"] = ""; }, kFetchRefused,
       "UK: abgelehnt - keine Quelle eingetragen, aber die vorige Veröffentlichung hat 9 Zeilen dieser "
       "Liste"},
      {"no list configured",
       [&] {
         settings_.urls = {{"EU", ""}};
       },
       kFetchFailed, "Ergebnis: nichts veröffentlicht - keine Quelle eingetragen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings are saved here and restored, together with ServeLists(8), after each case, so every
    // case starts from the state of the first run.
    const FetchSettings kept = settings_;
    c.change();
    EXPECT_EQ(Fetch(), c.code);
    const std::string text = FetchReportText(report_);
    EXPECT_TRUE(Contains(text, c.line)) << text;
    // Only refused runs report that the old release is kept; the failed case is checked by its own
    // result line.
    if (c.code == kFetchRefused) {
      EXPECT_TRUE(
          Contains(text, "Ergebnis: nichts veröffentlicht; die vorige Veröffentlichung bleibt unverändert"));
    }
    // The pack and the update description are compared byte for byte with those of the first
    // release.
    EXPECT_EQ(ReadFile(out_ / "KE2DB.pak"), pack);
    EXPECT_EQ(ReadFile(out_ / "kepdata" / "download.me"), description);
    EXPECT_TRUE(LeftBeside().empty());
    settings_ = kept;
    ServeLists(8);
  }
  // Exactly the share is enough: 8 of 10 rows.
  server_.Serve("/eu.csv", {.body = testing::EuFsfCsv("2026-12-10", kEuPersons, 6)});
  EXPECT_EQ(Fetch(), kFetchPublished) << FetchReportText(report_);
}

// A run killed half-way leaves its downloads or a half-built release; the next run clears them.
TEST_F(ListFetchTest, FoldersOfAKilledRunGo) {
  // A child that exits at once and is reaped leaves a process id with no running process behind
  // it; the test process's parent stands for a live one.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  // Only the release's own download and build folders of the dead process may go; a build folder
  // of the live process, a folder with another marker and another release's download folder must
  // stay.
  for (const std::string& name :
       {"release.fetch-" + dead, "release.building-" + dead, "release.building-" + alive,
        "release.kopie-" + dead, "anderes.fetch-" + dead})
    fs::create_directories(dir_ / name / "kepdata");
  ASSERT_EQ(Fetch(), kFetchPublished);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  // The lock file beside the release stays after the run.
  EXPECT_EQ(left, (std::vector<std::string>{"anderes.fetch-" + dead, "release", "release.building-" + alive,
                                            "release.kopie-" + dead, "release.lock"}));
}

TEST_F(ListFetchTest, OnlyOneRunPerReleaseFolder) {
  // An exclusive flock on the release's lock file plays a concurrent run; the fetch must fail
  // before any download, so the server sees no request.
  const int held = ::open((out_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(Fetch(), kFetchFailed);
  EXPECT_TRUE(Contains(report_.error, "ein anderer Abruf")) << report_.error;
  EXPECT_TRUE(server_.RequestedPaths().empty());
  ::close(held);
  // Once the lock is released the same settings publish.
  EXPECT_EQ(Fetch(), kFetchPublished);
}

TEST(FetchSettingsFile, KeysLeftOutKeepTheOfficialSourceAndEmptyOnesLeaveAListOut) {
  struct Case {
    const char* name;
    std::string ini;
    std::string error;  // part of the error, "" when the file is accepted
  };
  // In the accepted file an empty CSL key leaves that list out, the absent UK key keeps its
  // official source, RetryPause is in seconds, SizeLimitMB is in mebibytes and an empty Proxy is
  // kept as an empty value.
  const Case cases[] = {
      {"sources and checks",
       "[Sources]\nUN = http://127.0.0.1:1/un.xml\nCSL =\n[Checks]\nMinimumShare = 50\n"
       "[Download]\nAttempts = 5\nRetryPause = 2\nSizeLimitMB = 64\nProxy =\n",
       ""},
      {"unknown scheme", "[Sources]\nEU = ftp://example/eu.csv\n",
       "[Sources] EU = ftp://example/eu.csv: nur http-"},
      {"OFAC incomplete", "[Sources]\nOFAC_SDN =\n", "OFAC_SDN, OFAC_ALT und OFAC_ADD gehören zusammen"},
      {"share out of range", "[Checks]\nMinimumShare = 120\n",
       "[Checks] MinimumShare = 120: eine ganze Zahl von 0"},
      {"share not a number", "[Checks]\nMinimumShare = achtzig\n", "MinimumShare = achtzig"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "quellen.ini", c.ini);
    // Starting from the official settings lets keys missing from the file keep their official
    // values.
    FetchSettings settings = OfficialFetchSettings();
    const std::string error = ReadFetchSettings(dir / "quellen.ini", settings);
    if (!c.error.empty()) {
      EXPECT_TRUE(Contains(error, c.error)) << error;
      continue;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(settings.urls["UN"], "http://127.0.0.1:1/un.xml");
    EXPECT_EQ(settings.urls["CSL"], "");
    EXPECT_EQ(settings.urls["UK"], "https://sanctionslist.fcdo.gov.uk/docs/UK-Sanctions-List.csv");
    EXPECT_EQ(settings.minimumSharePercent, 50);
    EXPECT_EQ(settings.download.attempts, 5);
    EXPECT_EQ(settings.download.firstPause, std::chrono::seconds(2));
    // 64 times 2^20 = 67108864 bytes.
    EXPECT_EQ(settings.download.sizeLimit, std::int64_t{64} << 20);
    // An empty Proxy gives an engaged empty string, not an absent optional.
    EXPECT_EQ(settings.download.proxy, std::optional<std::string>(""));
  }
  FetchSettings settings;
  // A file that does not exist gives an error naming it.
  EXPECT_TRUE(
      Contains(ReadFetchSettings(dir / "fehlt.ini", settings), "fehlt.ini: kann nicht gelesen werden"));
}

}  // namespace
}  // namespace vmk::publish
