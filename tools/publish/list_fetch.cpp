/*
 * Downloads the configured list files into a per-process folder beside the release folder, reads
 * each list with its reader, checks every list against the release already in that folder, and
 * writes a new release only when no list is refused. FetchAndPublish takes a lock per release
 * folder, clears what dead runs left behind and hands over to FetchRun::Run. Run fetches all
 * files, reads the previous release, reads EU, UN, UK and US, compares each with the previous
 * release and then publishes. The caller's FetchReport is filled at every step and afterwards
 * rendered by FetchReportText. Settings start from OfficialFetchSettings and may be overridden
 * from a settings text by ReadFetchSettings.
 */
#include "publish/list_fetch.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/run_files.h"
#include "platform/vendor_config.h"
#include "publish/list_reader.h"
#include "publish/list_release.h"
#include "screening/sanctions_schema.h"
#include "text/cp1252.h"
#include "update/update_source.h"

namespace vmk::publish {
namespace {

namespace fs = std::filesystem;
using screening::ListId;

// The names are indexed by the same positions as report.lists in FetchReportText.
constexpr const char* kListNames[] = {"EU", "UN", "UK", "US"};

// The UN list is fetched as XML, all others as CSV. Download and reading both derive the local
// path from this name, so they always agree.
std::string FileName(const std::string& key) {
  return key + (key == "UN" ? ".xml" : ".csv");
}

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
  // A text shorter than the prefix never matches; otherwise only the first prefix.size()
  // characters are compared, ignoring ASCII case.
  return text.size() >= prefix.size() && text::EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool IsFetchableUrl(const std::string& url) {
  return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://") ||
         StartsWithIgnoringCase(url, "file://");
}

// A file URL may name its folder as the file system does, with blanks and umlauts; it is encoded here.
std::string DownloadUrl(const std::string& url) {
  // The URL is split at its last '/': the folder part and the part from that slash on, which is
  // the file name, are passed separately to UpdateSourceUrl.
  const std::size_t lastSlash = url.rfind('/');
  return update::UpdateSourceUrl(url.substr(0, lastSlash), url.substr(lastSlash));
}

// A whole number from the settings file within [least, most].
std::string ReadNumber(std::string_view ini, const char* section, const char* key, long long least,
                       long long most, long long& value) {
  // An absent key returns "" and leaves value as it was, so the caller's current value remains the
  // default. Text that is not an integer, has trailing characters (e.g. "30s") or lies outside
  // [least, most] returns an error text, and value is written only on success.
  std::string text;
  if (!platform::FindIniValue(ini, section, key, text)) return "";
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) {
    return std::string("[") + section + "] " + key + " = " + text + ": eine ganze Zahl von " +
           std::to_string(least) + " bis " + std::to_string(most) + " erwartet";
  }
  value = number;
  return "";
}

std::string ReadSettingsText(std::string_view ini, FetchSettings& settings) {
  // Only the source keys present in the [Sources] section override a URL. An empty value is
  // accepted and makes FetchFiles skip that source.
  for (const char* key : kSourceKeys) {
    std::string url;
    if (!platform::FindIniValue(ini, "Sources", key, url)) continue;
    if (!url.empty() && !IsFetchableUrl(url))
      return std::string("[Sources] ") + key + " = " + url + ": nur http-, https- oder file-Adressen";
    settings.urls[key] = url;
  }
  // The three OFAC files form one list, so either all three have a URL or none does; one or two of
  // them is an error.
  const int ofacGiven = !settings.urls["OFAC_SDN"].empty() + !settings.urls["OFAC_ALT"].empty() +
                        !settings.urls["OFAC_ADD"].empty();
  if (ofacGiven != 0 && ofacGiven != 3)
    return "[Sources] OFAC_SDN, OFAC_ALT und OFAC_ADD gehören zusammen: alle drei oder keine";

  // The current settings are converted into the units used in the file and serve as defaults. The
  // size limit is turned from bytes into whole MiB with >> 20 and back with << 20; for example,
  // 4096 becomes 4294967296 bytes, which fits in int64.
  long long share = settings.minimumSharePercent, attempts = settings.download.attempts;
  long long pause = settings.download.firstPause.count() / 1000,
            megabytes = settings.download.sizeLimit >> 20;
  // All four numbers are parsed, and the first error in this order is returned. The settings
  // receive the numbers only when all four pass.
  for (const std::string& error : {ReadNumber(ini, "Checks", "MinimumShare", 0, 100, share),
                                   ReadNumber(ini, "Download", "Attempts", 1, 10, attempts),
                                   ReadNumber(ini, "Download", "RetryPause", 0, 3600, pause),
                                   ReadNumber(ini, "Download", "SizeLimitMB", 1, 4096, megabytes)}) {
    if (!error.empty()) return error;
  }
  settings.minimumSharePercent = static_cast<int>(share);
  settings.download.attempts = static_cast<int>(attempts);
  settings.download.firstPause = std::chrono::seconds(pause);
  settings.download.sizeLimit = static_cast<std::int64_t>(megabytes) << 20;
  // The proxy is set whenever the key is present, even with an empty value.
  if (std::string proxy; platform::FindIniValue(ini, "Download", "Proxy", proxy))
    settings.download.proxy = proxy;
  return "";
}

std::string LocalTimeText(std::time_t moment, const char* format) {
  // The formats used here produce at most 19 characters, well inside the 32-byte buffer.
  std::tm parts{};
  ::localtime_r(&moment, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

std::string UtcDayText(std::time_t moment) {
  // Gives the UTC day in the same "dd.mm.yyyy" shape that DayNumber parses.
  std::tm parts{};
  ::gmtime_r(&moment, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &parts);
  return text;
}

// "dd.mm.yyyy" as yyyymmdd for comparing; -1 for "-" or anything else.
long DayNumber(const std::string& date) {
  // Only the length and the two dots are checked. The value year*10000 + month*100 + day orders
  // like the calendar, so plain integer comparison works.
  if (date.size() != 10 || date[2] != '.' || date[5] != '.') return -1;
  long day = 0, month = 0, year = 0;
  std::from_chars(date.data(), date.data() + 2, day);
  std::from_chars(date.data() + 3, date.data() + 5, month);
  std::from_chars(date.data() + 6, date.data() + 10, year);
  return year * 10000 + month * 100 + day;
}

// Only one run per release folder at a time; the lock goes with the process.
class FetchLock {
 public:
  // An exclusive, non-blocking flock on "<out>.lock". If another process holds it, Held is false
  // at once. Closing the descriptor, in the destructor or at process exit, releases the lock; the
  // lock file itself stays.
  explicit FetchLock(const fs::path& out) {
    descriptor_ = ::open((out.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
  }
  ~FetchLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FetchLock(const FetchLock&) = delete;
  FetchLock& operator=(const FetchLock&) = delete;
  bool Held() const { return held_; }

 private:
  int descriptor_ = -1;
  bool held_ = false;
};

// The folder the files are fetched into, beside the release; it goes at the end of the run.
class DownloadFolder {
 public:
  // The folder is named "<out>.fetch-<pid>". A leftover folder of the same name is removed first.
  // A failure to create it is kept for Error, and Run checks it before fetching.
  explicit DownloadFolder(const fs::path& out)
      : path_(out.string() + ".fetch-" + std::to_string(::getpid())) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    fs::create_directories(path_, error_);
  }
  ~DownloadFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  DownloadFolder(const DownloadFolder&) = delete;
  DownloadFolder& operator=(const DownloadFolder&) = delete;
  const fs::path& Path() const { return path_; }
  std::string Error() const { return error_ ? path_.string() + ": " + error_.message() : ""; }

 private:
  fs::path path_;
  std::error_code error_;
};

// Folders a killed run left beside the release: its downloads, a release half built or one swapped out.
// Under the lock only runs that are over can have left them; a build by hand still running keeps its own.
void RemoveLeftovers(const fs::path& out) {
  // Only entries named "<release name>.<kind>-<pid>" with kind fetch, building or old and a
  // positive numeric pid are considered; the ".lock" file has no dash and is skipped. An entry is
  // removed only when kill(pid, 0) fails with ESRCH, that is, when no such process exists. A live
  // process or a permission error keeps it.
  std::error_code error;
  const std::string prefix = out.filename().string() + ".";
  for (const auto& entry : fs::directory_iterator(out.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) continue;
    const std::string kind = rest.substr(0, dash), pid = rest.substr(dash + 1);
    if (kind != "fetch" && kind != "building" && kind != "old") continue;
    long number = 0;
    const auto [end, bad] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    if (bad != std::errc() || end != pid.data() + pid.size() || number <= 0) continue;
    if (::kill(static_cast<pid_t>(number), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

// Both arrays are indexed like report.lists. An empty count means the table could not be counted,
// and "-" means no date was read.
struct PreviousRelease {
  std::array<std::optional<std::size_t>, 4> rows;
  std::array<std::string, 4> dates = {"-", "-", "-", "-"};
};

// Returns no value when the count cannot be prepared or stepped.
std::optional<std::size_t> CountRows(sqlite3* db, const std::string& table) {
  sqlite3_stmt* statement = nullptr;
  std::optional<std::size_t> rows;
  if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    rows = static_cast<std::size_t>(sqlite3_column_int64(statement, 0));
  }
  sqlite3_finalize(statement);
  return rows;
}

// What the release in `out` holds; nothing of a list that cannot be read there.
PreviousRelease ReadPreviousRelease(const fs::path& out) {
  // Without a database file the result is all empty. Tables are counted one by one, so one
  // unreadable table leaves only its own count empty. The DBDate rows are assigned to positions 0
  // to 3 in the order the query returns them.
  PreviousRelease previous;
  const fs::path database = out / "KESTO.adb";
  if (!fs::exists(database)) return previous;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    for (ListId list : screening::kAllLists)
      previous.rows[static_cast<std::size_t>(list)] = CountRows(db, screening::Schema(list).table);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ListDate FROM DBDate", -1, &statement, nullptr) == SQLITE_OK) {
      for (std::size_t i = 0; i < 4 && sqlite3_step(statement) == SQLITE_ROW; ++i) {
        const auto* date = sqlite3_column_text(statement, 0);
        if (date != nullptr) previous.dates[i] = reinterpret_cast<const char*>(date);
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return previous;
}

// One run over the release folder. It holds references to the settings and the report, which must
// outlive it. folder_ is created with the run and removed when the run is destroyed.
class FetchRun {
 public:
  FetchRun(const FetchSettings& settings, const fs::path& out, FetchReport& report)
      : settings_(settings), out_(out), report_(report), folder_(out) {}

  // The previous release is read before any new one is written. Every list is compared even when
  // another is already refused, so the report shows each reason. Only when at least one list was
  // fetched and none was refused is the release written.
  int Run() {
    if (const std::string error = folder_.Error(); !error.empty()) return Fail(error);
    FetchFiles();
    const PreviousRelease previous = ReadPreviousRelease(out_);
    SanctionsData data;
    ReadList(ListId::EU, {"EU"}, data);
    ReadList(ListId::UN, {"UN"}, data);
    ReadList(ListId::UK, {"UK"}, data);
    ReadList(ListId::US, {"OFAC_SDN", "OFAC_ALT", "OFAC_ADD", "CSL"}, data);
    bool anyFetched = false, anyRefused = false;
    for (ListId list : screening::kAllLists) {
      const std::size_t index = static_cast<std::size_t>(list);
      ListOutcome& outcome = report_.lists[index];
      outcome.previousRows = previous.rows[index];
      outcome.previousDate = previous.dates[index];
      // A list already refused while reading keeps that first reason instead of the comparison's.
      if (outcome.refusal.empty()) outcome.refusal = CompareWithPrevious(outcome);
      anyFetched |= outcome.fetched;
      anyRefused |= !outcome.refusal.empty();
    }
    if (!anyFetched) return Fail("keine Quelle eingetragen: alle Listen ausgelassen");
    if (anyRefused) return kFetchRefused;
    if (const std::string error = WriteListRelease(data, std::nullopt, out_); !error.empty())
      return Fail(error);
    report_.published = true;
    return kFetchPublished;
  }

 private:
  int Fail(const std::string& error) {
    report_.error = error;
    return kFetchFailed;
  }

  // Returns the report entry of a source key. A null result means the key had no URL and was never
  // fetched; a failed download still has an entry.
  const FetchedFile* File(const std::string& key) const {
    for (const FetchedFile& file : report_.files) {
      if (file.key == key) return &file;
    }
    return nullptr;
  }

  // Each source with a URL gets a report entry, even when its download fails, and a download of
  // zero bytes counts as an error. latestFileTime_ keeps the newest server file time over all
  // fetched files.
  void FetchFiles() {
    for (const char* key : kSourceKeys) {
      const auto url = settings_.urls.find(key);
      if (url == settings_.urls.end() || url->second.empty()) continue;
      const update::FetchResult fetched =
          update::FetchFile(DownloadUrl(url->second), folder_.Path() / FileName(key), settings_.download);
      FetchedFile file{key, url->second, fetched.bytes, fetched.attempts, ""};
      if (!fetched.ok) file.error = "Download fehlgeschlagen (" + fetched.error + ")";
      if (fetched.ok && fetched.bytes == 0) file.error = "die Datei ist leer";
      if (fetched.fileTime > 0) latestFileTime_ = std::max(latestFileTime_, fetched.fileTime);
      report_.files.push_back(std::move(file));
    }
  }

  // Reads a list from its files, or notes why it is refused.
  void ReadList(ListId list, const std::vector<std::string>& keys, SanctionsData& data) {
    // A list counts as fetched when any of its keys was attempted. The first file error refuses
    // the list, and so does the first reader error. Entries are moved into data while the counts
    // are summed, even though the list may still be refused below; a refused list stops the
    // release in Run anyway.
    ListOutcome& outcome = report_.lists[static_cast<std::size_t>(list)];
    std::vector<const FetchedFile*> files;
    for (const std::string& key : keys) {
      if (const FetchedFile* file = File(key)) files.push_back(file);
    }
    outcome.fetched = !files.empty();
    if (!outcome.fetched) return;
    for (const FetchedFile* file : files) {
      if (!file->error.empty()) {
        outcome.refusal = file->key + ": " + file->error;
        return;
      }
    }
    std::vector<ListRead> reads = ReadFiles(list);
    for (ListRead& read : reads) {
      if (!read.Ok()) {
        outcome.refusal = "nicht lesbar: " + NamedBySource(read.error);
        return;
      }
    }
    for (ListRead& read : reads) {
      outcome.format += (outcome.format.empty() ? "" : " + ") + read.format;
      outcome.rows += read.entries.size();
      if (outcome.date == "-") outcome.date = read.date;
      for (ListEntry& entry : read.entries) {
        entry.list = list;
        data.entries.push_back(std::move(entry));
      }
    }
    // The US files state no date: the server's time of the newest file, or the day of the download.
    if (list == ListId::US)
      outcome.date = UtcDayText(latestFileTime_ > 0 ? latestFileTime_ : std::time(nullptr));
    data.dates[static_cast<std::size_t>(list)] = outcome.date;
    if (outcome.rows == 0) {
      outcome.refusal = "keine Einträge";
    } else if (outcome.date == "-") {
      outcome.refusal = "die Datei nennt keinen Listenstand";
    }
  }

  // The EU, UN and UK lists have one file each. The US list combines the three OFAC files, read
  // together whenever OFAC_SDN was fetched, with the CSL file. The CSL entries go through
  // LeaveOutSdnRows only when the OFAC files are read too.
  std::vector<ListRead> ReadFiles(ListId list) const {
    const auto path = [&](const char* key) { return folder_.Path() / FileName(key); };
    switch (list) {
      case ListId::EU:
        return {ReadEuFinancialSanctionsCsv(path("EU"))};
      case ListId::UN:
        return {ReadUnConsolidatedXml(path("UN"))};
      case ListId::UK:
        return {ReadUkList(path("UK"))};
      case ListId::US:
        break;
    }
    std::vector<ListRead> reads;
    const bool ofac = File("OFAC_SDN") != nullptr;
    if (ofac) reads.push_back(ReadOfacSdnCsv(path("OFAC_SDN"), path("OFAC_ALT"), path("OFAC_ADD")));
    if (File("CSL") != nullptr) {
      reads.push_back(ReadUsConsolidatedScreeningCsv(path("CSL")));
      if (ofac) LeaveOutSdnRows(reads.back().entries);
    }
    return reads;
  }

  // A reader's error names the fetched file; the report names where it came from.
  std::string NamedBySource(std::string error) const {
    // Replaces the local path prefix of an error with the source URL. Example: "<folder>/EU.csv:
    // ..." becomes "<EU url>: ...". An error naming no fetched file is returned unchanged.
    for (const FetchedFile& file : report_.files) {
      const std::string local = (folder_.Path() / FileName(file.key)).string();
      if (error.starts_with(local)) return file.url + error.substr(local.size());
    }
    return error;
  }

  // A list left out has no rows: it may drop out of the release only when the previous one had none.
  std::string CompareWithPrevious(const ListOutcome& outcome) const {
    // An unknown previous count is taken as 0. With previous 1000 rows and a 80 % share, rows*100
    // must reach 80000, so 800 rows pass and 799 are refused. A list that was not fetched passes
    // only when previous*share is 0. The date check applies only when both dates parse.
    const std::size_t previous = outcome.previousRows.value_or(0);
    const auto share = static_cast<std::size_t>(settings_.minimumSharePercent);
    if (!outcome.fetched) {
      return previous * share == 0 ? ""
                                   : "keine Quelle eingetragen, aber die vorige Veröffentlichung hat " +
                                         std::to_string(previous) + " Zeilen dieser Liste";
    }
    if (outcome.rows * 100 < previous * share) {
      return "nur " + std::to_string(outcome.rows) + " Zeilen, weniger als " + std::to_string(share) +
             " % der " + std::to_string(previous) + " Zeilen der vorigen Veröffentlichung";
    }
    const long day = DayNumber(outcome.date), previousDay = DayNumber(outcome.previousDate);
    if (day >= 0 && previousDay >= 0 && day < previousDay) {
      return "Listenstand " + outcome.date + " liegt vor dem der vorigen Veröffentlichung (" +
             outcome.previousDate + ")";
    }
    return "";
  }

  const FetchSettings& settings_;
  const fs::path out_;
  FetchReport& report_;
  DownloadFolder folder_;
  // 0 means no server file time is known.
  std::int64_t latestFileTime_ = 0;
};

// Shows the previous row count in brackets; with no previous count it adds nothing.
std::string PreviousText(const std::optional<std::size_t>& rows) {
  return rows ? " (vorher " + std::to_string(*rows) + ")" : "";
}

}  // namespace

// The built-in sources for every list, with three download attempts and a first pause of 30
// seconds; all other download fields keep their defaults.
FetchSettings OfficialFetchSettings() {
  const std::string ofac = "https://sanctionslistservice.ofac.treas.gov/api/PublicationPreview/exports/";
  FetchSettings settings;
  settings.urls = {
      {"EU",
       "https://webgate.ec.europa.eu/fsd/fsf/public/files/csvFullSanctionsList_1_1/"
       "content?token=dG9rZW4tMjAxNw"},
      {"UN", "https://scsanctions.un.org/resources/xml/en/consolidated.xml"},
      {"UK", "https://sanctionslist.fcdo.gov.uk/docs/UK-Sanctions-List.csv"},
      {"OFAC_SDN", ofac + "SDN.CSV"},
      {"OFAC_ALT", ofac + "ALT.CSV"},
      {"OFAC_ADD", ofac + "ADD.CSV"},
      {"CSL", "https://data.trade.gov/downloadable_consolidated_screening_list/v1/consolidated.csv"},
  };
  settings.download.attempts = 3;
  settings.download.firstPause = std::chrono::seconds(30);
  return settings;
}

std::string ReadFetchSettings(const fs::path& file, FetchSettings& settings) {
  // The whole file is read and parsed as settings text, and any error is prefixed with the file's
  // path. settings holds the defaults and receives the result. On an error, sources read before
  // the failing check may already be written into it.
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": kann nicht gelesen werden";
  std::ostringstream text;
  text << in.rdbuf();
  const std::string error = ReadSettingsText(text.str(), settings);
  return error.empty() ? "" : file.string() + ": " + error;
}

int FetchAndPublish(const FetchSettings& settings, const fs::path& out, FetchReport& report) {
  // The path is made absolute so that the lock, the leftover scan and the download folder all name
  // the same place. The start time is set before the lock, so the report has it even when the run
  // fails.
  report.out = fs::absolute(out);
  report.startedAt = LocalTimeText(std::time(nullptr), "%d.%m.%Y %H:%M:%S");
  const FetchLock lock(report.out);
  if (!lock.Held()) {
    report.error = "ein anderer Abruf für " + report.out.string() + " läuft gerade";
    return kFetchFailed;
  }
  RemoveLeftovers(report.out);
  // The temporary FetchRun, and with it the download folder, is destroyed at the end of this
  // statement, before the lock is released.
  return FetchRun(settings, report.out, report).Run();
}

// Each list gets its verdict. A fetched list also gets its source files, format, row count and
// date, with the previous values where a previous count exists. The closing line distinguishes
// publishing, a failure with its error, and a refusal that leaves the previous release as it was.
std::string FetchReportText(const FetchReport& report) {
  std::string text = "Listenabruf vom " + report.startedAt + " für " + report.out.string() + "\n";
  // These key groups must match the keys Run passes to ReadList for each list.
  const std::array<std::vector<std::string>, 4> keysOf = {
      {{"EU"}, {"UN"}, {"UK"}, {"OFAC_SDN", "OFAC_ALT", "OFAC_ADD", "CSL"}}};
  for (std::size_t i = 0; i < 4; ++i) {
    const ListOutcome& list = report.lists[i];
    text += std::string(kListNames[i]) + ": ";
    if (!list.fetched) {
      text += list.refusal.empty() ? "ausgelassen (keine Quelle eingetragen)\n"
                                   : "abgelehnt - " + list.refusal + "\n";
      continue;
    }
    text += list.refusal.empty() ? "angenommen\n" : "abgelehnt - " + list.refusal + "\n";
    for (const FetchedFile& file : report.files) {
      if (std::find(keysOf[i].begin(), keysOf[i].end(), file.key) == keysOf[i].end()) continue;
      text += "  Quelle " + file.key + ": " + file.url + " - " + std::to_string(file.bytes) + " Bytes";
      if (file.attempts > 1) text += ", " + std::to_string(file.attempts) + " Versuche";
      text += file.error.empty() ? "\n" : " - " + file.error + "\n";
    }
    if (!list.format.empty()) text += "  Format: " + list.format + "\n";
    text += "  Zeilen: " + std::to_string(list.rows) + PreviousText(list.previousRows) +
            "; Stand: " + list.date + (list.previousRows ? " (vorher " + list.previousDate + ")" : "") + "\n";
  }
  if (report.published) {
    text += "Ergebnis: veröffentlicht in " + report.out.string() + "\n";
  } else if (!report.error.empty()) {
    text += "Ergebnis: nichts veröffentlicht - " + report.error + "\n";
  } else {
    text += "Ergebnis: nichts veröffentlicht; die vorige Veröffentlichung bleibt unverändert\n";
  }
  return text;
}

}  // namespace vmk::publish
