#include "update/database_update.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "log/messages.h"
#include "log/update_log.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/run_files.h"
#include "platform/vendor_config.h"
#include "screening/database_unpack.h"
#include "screening/pack_check.h"
#include "screening/sanctions_db.h"
#include "text/cp1252.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"
#include "update/download_client.h"
#include "update/program_version.h"
#include "update/update_description.h"
#include "update/update_source.h"

namespace vmk::update {
namespace {

namespace fs = std::filesystem;
using screening::RunMode;
using text::Ui;
using text::UiText;

bool IsMissingOrEmpty(const fs::path& file) {
  std::error_code error;
  return !fs::exists(file, error) || fs::file_size(file, error) == 0 || error;
}

void Remove(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

void Download(UpdateContext& context, const std::string& path, const fs::path& file) {
  // Without a configured server the empty URL fails at once, leaving an empty file.
  const std::string url = UpdateSourceUrl(context.updateServer, path);
  if (context.download) {
    context.download(url, file);
  } else {
    DownloadToFile(url, file);
  }
}

// Fetches the file into a name of this run's own and lets it replace the file only when it arrived
// with content: runs starting together never see each other's half-fetched or removed files, and a
// failed download leaves the earlier file as it was.
bool DownloadReplacing(UpdateContext& context, const std::string& path, const fs::path& file) {
  const fs::path fetched = platform::TemporaryPathFor(file);
  Download(context, path, fetched);
  std::error_code notRenamed;
  if (!IsMissingOrEmpty(fetched)) {
    fs::rename(fetched, file, notRenamed);
    if (!notRenamed) return true;
  }
  Remove(fetched);
  return false;
}

bool HasUpdateSource(const UpdateContext& context) {
  return !context.updateServer.empty();
}

bool ListsInstalled(const UpdateContext& context) {
  return !IsMissingOrEmpty(context.dataDirectory / screening::kPackName);
}

// Without an update source there is nothing to fetch: one notice says how to set one, in place of the
// failures every download would report.
std::vector<std::string> NoSourceLines(const UpdateContext& context) {
  const bool installed = ListsInstalled(context);
  const fs::path machine = platform::MachineConfigFile();
  std::vector<std::string> lines = {
      UiText(installed ? Ui::MsgNoSourceListsStale : Ui::MsgNoListsNoSource),
      UiText(Ui::MsgHowToSetSource),
      platform::PathForDisplay(platform::ChooseConfigFile(platform::UserConfigFile(), machine)),
  };
  // Without a file of either kind, an administrator may also set the source for every user at once.
  if (!machine.empty() && !fs::exists(platform::UserConfigFile()) && !fs::exists(machine)) {
    lines.push_back(UiText(Ui::MsgSourceForAllUsers));
    lines.push_back(platform::PathForDisplay(machine));
  }
  lines.push_back(UiText(Ui::MsgSourceThen));
  if (!installed) lines.push_back(UiText(Ui::MsgNoScreeningWithoutLists));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

void Status(UpdateContext& context, const std::string& text) {
  if (context.statusText) context.statusText(text);
}

std::string CompanyLine(const UpdateContext& context) {
  std::string line;
  for (std::size_t i = 0; i < context.personalisation.size(); ++i)
    line += (i > 0 ? " / " : "") + context.personalisation[i];
  return line;
}

struct Outcome {
  std::string message;  // lines joined by carriage returns
  const char* level;
  const char* code;
  const char* icon;
  enum Shown {
    InWindowModes,
    InEveryModeButBatch,
    InEveryMode
  } shown;                 // window modes: interactive, list
                           // batch and database update
  const char* batchField;  // appended to the single-search batch result line
  std::string notice;      // mail notice text, empty for none
  std::string logText;     // update-log and run-log text
};

Outcome OutcomeOf(const UpdateContext& context, const std::string& result) {
  const std::string compile = std::string(" | Compile: ") + kBuildNumberText + " | ";
  const std::string id = " : " + context.installationId;
  if (result == "1") {
    return {UiText(Ui::MsgDatabaseUpdated),
            "1",
            "MF1648",
            "64",
            Outcome::InWindowModes,
            nullptr,
            "| Datenbank Update (279)" + compile,
            id + "| Datenbank Update erfolgreich (281) | "};
  }
  if (result == "-1") {
    const std::string message = UiText(Ui::MsgNewDatabaseDefectiveOrMissing) + "\r" +
                                UiText(Ui::MsgVendorNotified) + "\r" + UiText(Ui::MsgDatabaseNotUpdated) +
                                "\r" + UiText(Ui::ErrorCode308) + "\r" + UiText(Ui::ErrorCode317);
    return {message,
            "-1",
            "MF1666",
            "16",
            Outcome::InEveryModeButBatch,
            "317",
            "| Datenbank Update Fehler (297)" + compile,
            id + "| Datenbank Update (299) | " + message};
  }
  if (result == "-2") {
    const std::string message = UiText(Ui::MsgUpdateFileNoData) + "\r" + "Fehler Code (345P)";
    return {message,
            "-1",
            "MF1689",
            "16",
            Outcome::InEveryModeButBatch,
            "345",
            "| Info Datei Fehler (325)" + compile,
            id + "| Datenbank Update (327) | " + message};
  }
  if (result == "-3") {
    std::string message = Joined(NoSourceLines(context), "\r");
    message.pop_back();
    return {message,
            "0",
            "MF1691",
            "48",
            Outcome::InEveryMode,  // an unattended single search learns it too, on its error output
            "345",
            "",
            text::Win1252(" : Keine Bezugsquelle für Listen eingerichtet (UpdateServer in veldmark.conf)")};
  }
  return {UiText(Ui::MsgDataUpToDate),  "1", "MF1727", "64",
          Outcome::InEveryModeButBatch, "0", "",       " : Daten sind auf dem aktuellen Stand"};
}

void Report(UpdateContext& context, const std::string& result) {
  const Outcome outcome = OutcomeOf(context, result);
  if (context.statusImage) context.statusImage(result == "1" || result == "-4");
  const RunMode mode = context.runMode;
  const bool inWindowMode =
      mode == RunMode::Interactive || mode == RunMode::ListBatch || mode == RunMode::DatabaseUpdate;
  const bool shown =
      outcome.shown == Outcome::InEveryMode ||
      (outcome.shown == Outcome::InEveryModeButBatch ? mode != RunMode::SingleSearchBatch : inWindowMode);
  if (shown) log::ShowMessage(context.dialogs, outcome.message, outcome.level, outcome.code, outcome.icon);
  if (outcome.batchField != nullptr && mode == RunMode::SingleSearchBatch &&
      context.batchResultLine != nullptr) {
    *context.batchResultLine += outcome.batchField;
  }
  if (!outcome.notice.empty() && context.mailNotice)
    context.mailNotice(outcome.notice, " | " + CompanyLine(context));
  log::WriteUpdateLog(context.dataDirectory, outcome.logText, context.clock);
  context.runLog.WriteRunLog(outcome.logText);
}

// The new pack goes to a name of its own and replaces the installed one only after its check.
std::string UpdatePack(UpdateContext& context, std::array<std::string, 4>& installedDates) {
  const fs::path pack = context.dataDirectory / screening::kPackName;
  // A name of this run's own: an update running in another process at the same time has its own.
  const fs::path downloaded = platform::TemporaryPathFor(pack);
  Download(context, "/kepdata/KE2DBpak.bin", downloaded);
  if (IsMissingOrEmpty(downloaded) || !screening::InstallCheckedPack(downloaded, pack)) {
    Remove(downloaded);
    return "-1";
  }
  // The searches that follow in this run are screened against the new lists: their dates say so.
  if (auto dates = ReadInstalledDates(context)) installedDates = *dates;
  return "1";
}

}  // namespace

std::string LoadInformationText(UpdateContext& context) {
  if (!HasUpdateSource(context)) return Joined(NoSourceLines(context), "\r");
  const std::string prefix = UiText(Ui::StatusLoadingInfoFile) + "( " + UiText(Ui::Proxy);
  const fs::path info = context.dataDirectory / "in.fo";
  Status(context, prefix + " ) Read Data Directory");
  Status(context, prefix + " ) Read Data Directory :" + platform::PathForDisplay(context.dataDirectory));
  Status(context, prefix + " ) Read Data Directory: Rename File");
  Status(context, prefix + " ) Read Data Directory : DelOldFile");
  Status(context, prefix + " ) Proxy Handler");
  const bool loaded = DownloadReplacing(context, "/kepdata/vminfo.txt", info);
  Status(context, prefix + " ) Check information file");
  if (!loaded) {
    log::ShowMessage(context.dialogs,
                     UiText(Ui::MsgInfoFileNotLoaded) + "\r" + UiText(Ui::DbUpdateCheckConnection) + "\r" +
                         UiText(Ui::DbUpdateCheckFirewall) + "\r" + UiText(Ui::ErrorCodeMF74),
                     "-1", "MF77", "16");
    return UiText(Ui::ErrorCodePrefix) + " -2";
  }
  std::ifstream in(info, std::ios::binary);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\r";
  }
  return text;
}

std::optional<std::array<std::string, 4>> ReadInstalledDates(UpdateContext& context) {
  if (!ListsInstalled(context)) {
    // A fresh installation: the update that follows fetches the lists, or the notice says how to.
    context.runLog.WriteRunLog("Keine Listen installiert: " +
                               platform::PathForDisplay(context.dataDirectory / screening::kPackName) +
                               " fehlt");
    return std::nullopt;
  }
  screening::WorkingCopy copy;
  screening::EnsureDatabaseUnpacked(context.dataDirectory, copy, context.runLog, context.dialogs);
  std::optional<std::array<std::string, 4>> dates;
  {
    screening::SanctionsDatabase database(copy.Path());
    if (!database.IsOpen()) {
      log::ShowMessage(context.dialogs, database.LastError(), "-1", "MF348", "16");
    } else {
      std::array<std::string, 4> read;
      std::size_t row = 0;
      if (database.Query("SELECT * FROM DBDate", [&](const screening::Row& values) {
            if (row < read.size() && !values.empty()) read[row] = values[0];
            ++row;
          })) {
        dates = read;
      } else {
        log::ShowMessage(context.dialogs, database.LastError(), "-1", "MF349", "16");
      }
    }
  }
  copy.Delete();
  return dates;
}

std::string RunDatabaseUpdate(UpdateContext& context, std::array<std::string, 4>& installedDates) {
  if (!HasUpdateSource(context)) {
    Report(context, "-3");
    return "-3";
  }
  const fs::path description = context.dataDirectory / "update.dat";
  std::string result = "-2";
  if (DownloadReplacing(context, "/kepdata/download.me", description))
    result = AnnouncedListDates(description) == installedDates ? "-4" : "1";
  if (result == "1") {
    result = UpdatePack(context, installedDates);
    if (result == "1" && context.writeLastUpdate)
      context.writeLastUpdate(text::WallSeconds(context.clock.Now()));
    context.newListsInstalled |= result == "1";
  }
  Report(context, result);
  return result;
}

bool UpdateCheckAtStart(UpdateContext& context, std::array<std::string, 4>& installedDates) {
  const long long now = text::WallSeconds(context.clock.Now());
  const long long last = context.readLastUpdate ? context.readLastUpdate() : 0;
  // Without lists nothing can be screened: they are fetched at once, whenever the last check was.
  if (now - last > kUpdateInterval || !ListsInstalled(context)) {
    RunDatabaseUpdate(context, installedDates);
    if (context.writeLastUpdate) context.writeLastUpdate(now);
    return true;
  }
  if (context.runMode == RunMode::DatabaseUpdate) {
    RunDatabaseUpdate(context, installedDates);
    return true;
  }
  if (context.runMode == RunMode::SingleSearchBatch && context.batchResultLine != nullptr) {
    *context.batchResultLine += "0";
  }
  if (context.statusImage) context.statusImage(true);
  return false;
}

}  // namespace vmk::update
