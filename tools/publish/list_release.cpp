/*
 * Turns read list files into a published release. ReadLists runs each configured reader and passes
 * its rows through Take into one SanctionsData, tagging each row with its list and counting rows
 * and first dates into the summary. WriteListRelease then builds the database, its pack and the
 * server folder in a fresh folder beside the target, and Publish moves that folder into the
 * target's place. Any error stops the chain and removes the building folder, so the previous
 * release stays as it was.
 */
#include "publish/list_release.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "publish/list_reader.h"
#include "publish/pack_writer.h"
#include "update/program_version.h"

namespace vmk::publish {

namespace {

namespace fs = std::filesystem;
using screening::ListId;

constexpr const char* kDatabaseFile = "KESTO.adb";
constexpr const char* kPackFile = "KE2DB.pak";
constexpr const char* kPackEntry = "Kesto.pak";

// The flush's result is returned, so false covers both a file that could not be opened and a write
// that failed.
bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// A missing or unreadable file gives an empty string, because the iterator range is then empty.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adds one list file's rows; the first date a list's files give is the list's date.
std::string Take(ListRead read, ListId list, SanctionsData& data, ReleaseSummary& summary) {
  // A failed read adds nothing to data or summary: no rows and no date.
  if (!read.Ok()) return read.error;
  const auto index = static_cast<std::size_t>(list);
  for (ListEntry& entry : read.entries) {
    entry.list = list;
    data.entries.push_back(std::move(entry));
  }
  summary.rows[index] += read.entries.size();
  // The US list is fed first by the screening list and then by the OFAC files. Its date therefore
  // comes from the screening list unless that gave "-".
  if (data.dates[index] == "-") data.dates[index] = read.date;
  return "";
}

// The reads run in a fixed order: EU, UN, UK, screening list, OFAC. The first error skips every
// later read, but the dates are still copied, so a failed run leaves a partly filled summary.
std::string ReadLists(const ListSources& sources, SanctionsData& data, ReleaseSummary& summary) {
  std::string error;
  if (sources.eu && error.empty())
    error = Take(ReadEuFinancialSanctionsCsv(*sources.eu), ListId::EU, data, summary);
  if (sources.un && error.empty())
    error = Take(ReadUnConsolidatedXml(*sources.un), ListId::UN, data, summary);
  if (sources.uk && error.empty()) {
    ListRead uk = ReadUkList(*sources.uk);
    summary.ukFormat = uk.format;
    error = Take(std::move(uk), ListId::UK, data, summary);
  }
  if (sources.usCsl && error.empty()) {
    ListRead csl = ReadUsConsolidatedScreeningCsv(*sources.usCsl);
    // SDN rows are dropped only when OFAC files are given. Without them, the screening list's own
    // SDN rows stay in the US list.
    if (sources.ofac) LeaveOutSdnRows(csl.entries);
    error = Take(std::move(csl), ListId::US, data, summary);
  }
  if (sources.ofac && error.empty()) {
    const auto& [sdn, alt, add] = *sources.ofac;
    error = Take(ReadOfacSdnCsv(sdn, alt, add), ListId::US, data, summary);
  }
  summary.dates = data.dates;
  return error;
}

std::string WriteRelease(const std::optional<fs::path>& infoText, const SanctionsData& data,
                         const fs::path& folder) {
  // The database is written first because the pack is made from it. The kepdata copy is the same
  // pack under the server's file name.
  const fs::path database = folder / kDatabaseFile, pack = folder / kPackFile, server = folder / "kepdata";
  if (std::string error = WriteSanctionsDatabase(database, data); !error.empty()) return error;
  if (!WritePackFromFile(pack, PackSignature::V2, kPackEntry, database, true))
    return pack.string() + ": not written";
  // Only the copy's result is checked. It cannot succeed when the folder was not created.
  std::error_code failed;
  fs::create_directories(server, failed);
  fs::copy_file(pack, server / "KE2DBpak.bin", failed);
  if (failed) return (server / "KE2DBpak.bin").string() + ": " + failed.message();
  // A given information text is copied byte for byte, with no conversion.
  const std::string info = infoText ? ReadText(*infoText) : DefaultInformationText(data.dates);
  if (!WriteText(server / "download.me", UpdateDescription(data.dates)) ||
      !WriteText(server / "vminfo.txt", info)) {
    return server.string() + ": not written";
  }
  return "";
}

// The finished release takes the place of an older one only once it is complete. The two folders swap
// places in one step, so an installation reading the release folder always finds a whole release; a file
// system that cannot swap gets two renames with a moment without the folder.
std::string Publish(const fs::path& built, const fs::path& out) {
  std::error_code failed;
  // RENAME_EXCHANGE needs both paths to exist. On a first release, when there is no target yet, it
  // fails and the two renames below run instead.
  if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) == 0) {
    // After the swap, the building folder holds the old release, so this deletes the old release.
    fs::remove_all(built, failed);
    return "";
  }
  // The process id keeps the parked name of one run apart from that of another.
  const fs::path old = out.string() + ".old-" + std::to_string(::getpid());
  const bool replacing = fs::exists(out);
  if (replacing) fs::rename(out, old, failed);
  if (!failed) fs::rename(built, out, failed);
  if (failed) return out.string() + ": " + failed.message();
  // A failure to delete the parked release is not reported; the new release is already in place.
  if (replacing) fs::remove_all(old, failed);
  return "";
}

}  // namespace

// Lines end in CRLF. The dates are in the order EU, UN, UK, US, as indexed by ListId in Take.
std::string UpdateDescription(const std::array<std::string, 4>& dates) {
  return "[Version]\r\nKESTO2=" + std::to_string(update::kProgramVersionNumber) + "\r\nKE2UInfo=Version 2." +
         update::kBuildNumberText + "\r\n[Date]\r\nEUK2=" + dates[0] + "\r\nUNK2=" + dates[1] +
         "\r\nUKK2=" + dates[2] + "\r\nUSK2=" + dates[3] + "\r\n";
}

std::string DefaultInformationText(const std::array<std::string, 4>& dates) {
  return "Aktueller Stand der Sanktionslisten\r\n\r\nEU Liste: " + dates[0] + "\r\nUN Liste: " + dates[1] +
         "\r\nUK Liste: " + dates[2] + "\r\nUS Listen: " + dates[3] + "\r\n";
}

// The Source value must equal kSdnSourceName exactly. Rows without a Source column are kept.
void LeaveOutSdnRows(std::vector<ListEntry>& screeningListEntries) {
  std::erase_if(screeningListEntries, [](const ListEntry& entry) {
    const auto source = entry.values.find("Source");
    return source != entry.values.end() && source->second == kSdnSourceName;
  });
}

std::string BuildListRelease(const ListSources& sources, const fs::path& out, ReleaseSummary& summary) {
  SanctionsData data;
  if (std::string error = ReadLists(sources, data, summary); !error.empty()) return error;
  return WriteListRelease(data, sources.info, out);
}

std::string WriteListRelease(const SanctionsData& data, const std::optional<fs::path>& info,
                             const fs::path& out) {
  // Made absolute so the sibling names lie beside the target: out "rel" in /w gives
  // "/w/rel.building-<pid>".
  const fs::path target = fs::absolute(out);
  const fs::path built = target.string() + ".building-" + std::to_string(::getpid());
  std::error_code failed;
  // A leftover folder of the same name is cleared first. Only create_directories' result decides
  // whether to go on, since it overwrites the error code.
  fs::remove_all(built, failed);
  fs::create_directories(built, failed);
  if (failed) return built.string() + ": " + failed.message();
  std::string error = WriteRelease(info, data, built);
  if (error.empty()) error = Publish(built, target);
  // On any failure the building folder is removed. Writing and publishing never touch the target
  // until Publish renames.
  if (!error.empty()) fs::remove_all(built, failed);
  return error;
}

}  // namespace vmk::publish
