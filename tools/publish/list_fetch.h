// The publisher's scheduled run: fetches the official list files, checks each list against the release
// it would replace, and publishes a new release only when every list passes. Every run leaves a report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "update/download_client.h"

namespace vmk::publish {

// The downloadable files, by their key in the sources file.
inline constexpr std::array<const char*, 7> kSourceKeys = {"EU",       "UN",       "UK", "OFAC_SDN",
                                                           "OFAC_ALT", "OFAC_ADD", "CSL"};

// Where the files come from and how strictly a new release is judged. Read from an INI file:
//   [Sources]   EU, UN, UK, OFAC_SDN, OFAC_ALT, OFAC_ADD, CSL: http, https or file URLs; a key left out
//               uses the official URL, a key with an empty value leaves that file out
//   [Checks]    MinimumShare: the least rows a list may keep, in percent of the previous release (80)
//   [Download]  Attempts (3), RetryPause in seconds, doubled after each failure (30), SizeLimitMB (512),
//               Proxy (left out: the user's internet settings; empty: direct)
struct FetchSettings {
  std::map<std::string, std::string> urls;  // key -> URL, "" for a file left out
  int minimumSharePercent = 80;
  update::FetchOptions download;
};

// The official sources and the default checks.
FetchSettings OfficialFetchSettings();
// The official settings changed by the file; an error text (file and what) when it cannot be used.
std::string ReadFetchSettings(const std::filesystem::path& file, FetchSettings& settings);

struct FetchedFile {
  std::string key, url;
  std::int64_t bytes = 0;
  int attempts = 0;
  std::string error;  // why the download failed, "" after a complete one
};

struct ListOutcome {
  bool fetched = false;  // false: no source configured for the list
  std::string format;    // the format its files were read as
  std::size_t rows = 0;
  std::string date = "-";
  std::optional<std::size_t> previousRows;  // nothing without a previous release
  std::string previousDate = "-";
  std::string refusal;  // why the list is refused, "" when accepted
};

struct FetchReport {
  std::filesystem::path out;
  std::string startedAt;  // "dd.mm.yyyy hh:mm:ss"
  std::vector<FetchedFile> files;
  std::array<ListOutcome, 4> lists;  // EU, UN, UK, US
  bool published = false;
  std::string error;  // a fault outside the lists' checks (writing the release, the lock)
};

inline constexpr int kFetchPublished = 0;
inline constexpr int kFetchFailed = 1;   // the run could not be carried out
inline constexpr int kFetchRefused = 2;  // a list failed its checks: nothing was published

// Fetches into a folder beside `out`, checks and publishes; returns one of the codes above. The
// previous release in `out` stays untouched unless a new one takes its place whole.
int FetchAndPublish(const FetchSettings& settings, const std::filesystem::path& out, FetchReport& report);

// The report as UTF-8 text: per list its sources with bytes, rows and date against the previous release,
// accepted or refused and why; then what was published.
std::string FetchReportText(const FetchReport& report);

}  // namespace vmk::publish
