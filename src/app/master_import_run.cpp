/*
 * Runs one master-data import. ImportMasterData takes the import lock and a hold on the master
 * store, disables the search and load buttons, and takes the file from the unattended argument or
 * from an open-file dialog. Import then shows the import window, runs lists::ImportMasterFile with
 * progress and error callbacks, records the phase time and record count, and reports skipped
 * overlong lines and replaced characters. The public helpers build the texts shown: the shortened
 * file path, the progress line and the two notices.
 */
#include "app/master_import_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include "app/phase_times.h"
#include "lists/master_import.h"
#include "log/messages.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "text/cp1252.h"
#include "text/ui_texts.h"

namespace vmk::app {
namespace {

using text::Ui;
using text::UiText;

constexpr std::size_t kListFileFieldLength = 55;
constexpr std::size_t kShortenedHead = 15;
constexpr std::size_t kShortenedTail = 30;
constexpr const char* kDefaultFileName = "*.csv";
constexpr const char* kFileFilter = " CSV Dateien (*.csv)|*.csv|Text Dateien (*.txt)|*.txt|(*.*)|*.*";

// A total of zero or less counts as finished, giving 100 percent. 25 of 200 gives 12.5.
double Percentage(long long line, long long total) {
  return total > 0 ? 100.0 * static_cast<double>(line) / static_cast<double>(total) : 100.0;
}

// The searches and the loading of another file wait until the import has finished.
void EnableSearchButtons(AppContext& context, bool enabled) {
  // Keeps the start button's current visibility and changes only whether it is enabled.
  context.model.SetStartButton(context.model.StartButtonVisible(), enabled);
  context.model.EditListSearchPage([enabled](ListSearchPageState& page) {
    page.loadButtonEnabled = enabled;
    page.startButtonEnabled = enabled;
  });
}

std::optional<std::string> ChooseListFile(AppContext& context) {
  return context.dialogs.ChooseOpenFile(UiText(Ui::TitleLoadListFile), kDefaultFileName, kFileFilter, "");
}

void ShowImportWindow(AppContext& context, bool visible) {
  context.model.EditImportWindow([visible](ImportWindowState& window) {
    // Status text and percent go back to their defaults on each show or hide, so a reopened window
    // does not show the previous run's progress.
    window = ImportWindowState{};
    window.visible = visible;
  });
}

void ShowProgress(AppContext& context, long long line, long long total) {
  // Rounded and then clamped to 0..100. 12.5 rounds to 13, and a line count above the total cannot
  // push the bar past 100.
  const int percent = static_cast<int>(std::clamp(std::lround(Percentage(line, total)), 0L, 100L));
  context.model.EditImportWindow([&](ImportWindowState& window) {
    window.statusText = ImportStatusText(line, total);
    window.percent = percent;
  });
}

void Import(AppContext& context, const std::string& file1252, bool unattended) {
  // The "Listendatei:" field is filled only for an import started from the window.
  if (!unattended) {
    context.model.EditListSearchPage(
        [&](ListSearchPageState& page) { page.listFileText = ShortenedListFilePath(file1252); });
  }
  ShowImportWindow(context, true);
  context.model.SetPageStatusColour(kStatusDarkRed);
  context.model.SetPageStatus(UiText(Ui::StatusImportingMasterData));
  lists::ImportResult result;
  {
    // The timer is scoped so that only the ImportMasterFile call is timed, not the notices that
    // follow.
    const PhaseTimer timed(Phase::Import);
    result = lists::ImportMasterFile(
        context.storeDirectory, platform::PathFromText(file1252), unattended, context.clock, context.runLog,
        [&](long long line, long long total) { ShowProgress(context, line, total); },
        [&](const std::string& error) { log::ShowMessage(context.dialogs, error, "-1", "MF1072", "16"); });
  }
  // The phase's record count is the lines read minus the overlong and rejected ones. For example,
  // 1000 read, 3 overlong and 7 rejected gives 990.
  SetPhaseRecords(result.linesRead - result.overlongLines - result.rejected);
  WritePhaseTimes({Phase::Import});
  ShowImportWindow(context, false);
  // Unattended runs write the boxes to stderr and their log.
  const std::string skipped = OverlongLinesNotice(result.firstOverlongLines, result.overlongLines);
  if (!skipped.empty()) log::ShowMessage(context.dialogs, skipped, "-1", "MF1073", "16");
  const std::string notice =
      ReplacedCharactersNotice(result.recordsWithReplacedCharacters, result.recordsWithoutLatinForm);
  if (!notice.empty()) {
    context.dialogs.MessageBox(UiText(Ui::TitleImportCharactersReplaced), notice, platform::kIconInformation);
  }
}

}  // namespace

std::string ShortenedListFilePath(const std::string& path1252) {
  if (path1252.size() <= kListFileFieldLength) return path1252;
  // An 80-character path keeps characters 0–14, then " ... ", then characters 50–79, for a length
  // of 15+5+30=50.
  return path1252.substr(0, kShortenedHead) + " ... " + path1252.substr(path1252.size() - kShortenedTail);
}

std::string ImportStatusText(long long line, long long total) {
  char percent[32];
  // to_chars ignores the locale, so the decimal point stays a point.
  const auto end =
      std::to_chars(percent, percent + sizeof percent, Percentage(line, total), std::chars_format::fixed, 1)
          .ptr;
  return "Import Status: " + std::to_string(line) + " / " + std::to_string(total) + "     ( " +
         std::string(percent, end) + " % )";
}

std::string ReplacedCharactersNotice(long long records, long long withoutLatinForm) {
  // There is no notice when no record had characters replaced. The count without a Latin form is
  // added only when positive, and the parts are joined with carriage returns.
  if (records <= 0) return "";
  std::string notice = UiText(Ui::MsgImportRecordsWithReplacedCharacters) + " " + std::to_string(records);
  if (withoutLatinForm > 0)
    notice += "\r" + UiText(Ui::MsgImportRecordsWithoutLatinForm) + " " + std::to_string(withoutLatinForm);
  return notice + "\r" + UiText(Ui::MsgImportCharactersReplacedBy);
}

std::string OverlongLinesNotice(const std::vector<long long>& listedLines, long long count) {
  std::string notice;
  for (const long long line : listedLines) {
    if (!notice.empty()) notice += "\r";
    notice += UiText(Ui::MsgImportLine) + " " + std::to_string(line) + " " +
              UiText(Ui::MsgImportLineExceeds) + " " + std::to_string(lists::kMaxImportLineLength) + " " +
              UiText(Ui::MsgImportLineSkipped);
  }
  // Only the listed lines get a line of their own; the rest are counted together. A count of 12
  // with 10 listed adds one line saying 2 more.
  const long long more = count - static_cast<long long>(listedLines.size());
  if (more > 0) notice += "\r" + UiText(Ui::MsgImportMoreLinesSkipped) + " " + std::to_string(more);
  return notice;
}

std::unique_ptr<lists::MasterStoreHold> HoldMasterStore(AppContext& context) {
  // The callback captures the context by reference, so the hold must not outlive it. When called,
  // it writes the waiting text to the run log and the page status.
  return std::make_unique<lists::MasterStoreHold>(context.storeDirectory, [&context] {
    const std::string waiting = UiText(Ui::StatusWaitingForMasterStore);
    context.runLog.WriteRunLog(waiting);
    context.model.SetPageStatus(waiting);
  });
}

void ImportMasterData(AppContext& context, const std::optional<std::string>& unattendedFile) {
  const std::lock_guard lock(context.importLock);
  // The lock is taken before the store hold and both last until return. The buttons are re-enabled
  // while both are still held, and the hold is released before the lock.
  const auto hold = HoldMasterStore(context);
  EnableSearchButtons(context, false);
  const bool unattended = unattendedFile.has_value();
  const std::optional<std::string> file = unattended ? unattendedFile : ChooseListFile(context);
  // A cancelled dialog or an empty path imports nothing. The status is still cleared and the
  // buttons are still re-enabled.
  if (file && !file->empty()) Import(context, *file, unattended);
  context.model.SetPageStatus("");
  EnableSearchButtons(context, true);
}

}  // namespace vmk::app
