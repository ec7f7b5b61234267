/*
 * Runs a single search from the four search fields up to the report. It takes and trims the terms
 * and refuses any term of one character. It then lets screening::PrepareSearch prepare them
 * through a SearchHost that connects it to the window and the batch result line. After that it
 * unpacks the database into a working copy, searches the lists and hands on to the report step. A
 * refusal or failure in a batch run notes an exit code, appends a ";-1;reason;-1" field and
 * finishes the batch. In an interactive run it gives the start button back.
 */
#include "app/single_search_run.h"

#include <algorithm>
#include <vector>

#include "app/exit_codes.h"
#include "app/single_search_report_run.h"
#include "log/messages.h"
#include "screening/database_unpack.h"
#include "screening/list_search.h"
#include "screening/prepare_search.h"
#include "screening/whitelist.h"
#include "text/cp1252.h"
#include "text/ui_texts.h"

namespace vmk::app {
namespace {

using screening::RunMode;
using text::Ui;
using text::UiText;

bool IsBatch(const AppContext& context) {
  return context.runMode == RunMode::SingleSearchBatch;
}

void FinishBatch(AppContext& context) {
  if (context.finishBatchRun) context.finishBatchRun();
}

// Gives the start button back after a refused search.
void ReleaseStartButton(AppContext& context) {
  context.model.SetStartButton(true, true);
  context.model.SetPageStatusColour(kStatusWhite);
}

class SingleSearchHost : public screening::SearchHost {
 public:
  explicit SingleSearchHost(AppContext& context) : context_(context) {}

  RunMode Mode() const override { return context_.runMode; }
  bool WhitelistSwitchOn() const override { return context_.model.WhitelistSwitch(); }
  void ApplyWhitelist(screening::SearchState& state) override {
    screening::ApplyWhitelist(state, context_.dataDirectory, context_.runLog);
    // The user sees what was searched for.
    if (context_.runMode == RunMode::Interactive) context_.model.SetSearchFields(state.terms);
  }
  void RefuseNoSearchTerm() override {
    if (IsBatch(context_)) {
      context_.NoteFailure(kExitTermsRefused);
      context_.batchResultLine += ";-1;" + UiText(Ui::BatchNoTerm) + ";-1";
      FinishBatch(context_);
      return;
    }
    log::ShowMessage(context_.dialogs, UiText(Ui::MsgAtLeastOneTerm), "1", "MF594", "16");
    ReleaseStartButton(context_);
  }
  // Only in interactive runs: the start button's first flag is set to false while its enabled
  // state is kept, then the context clock pauses 100 ms before the keys are made.
  void BeforeMakingKeys() override {
    if (context_.runMode != RunMode::Interactive) return;
    context_.model.SetStartButton(false, context_.model.StartButtonEnabled());
    context_.clock.Pause(std::chrono::milliseconds(100));
  }
  log::RunLog& RunLog() override { return context_.runLog; }

 private:
  AppContext& context_;
};

// Copies the four fields, trimmed, into the search terms by index.
void TakeTerms(AppContext& context) {
  const std::array<std::string, 4> fields = context.model.SearchFields();
  for (std::size_t i = 0; i < fields.size(); ++i) context.search.terms[i] = text::TrimBlanks(fields[i]);
}

// This counts bytes, so a term of exactly one byte is refused; empty terms pass this check.
bool AnyTermOfOneCharacter(const screening::SearchState& state) {
  return std::any_of(state.terms.begin(), state.terms.end(),
                     [](const std::string& t) { return t.size() == 1; });
}

void RefuseShortTerm(AppContext& context) {
  if (IsBatch(context)) {
    context.NoteFailure(kExitTermsRefused);
    context.batchResultLine += ";-1;" + UiText(Ui::BatchTermTooShort) + ";-1";
    FinishBatch(context);
    return;
  }
  log::ShowMessage(context.dialogs, UiText(Ui::MsgTermTooShort), "0", "MF688", "48");
  ReleaseStartButton(context);
}

std::string ListNames(const std::vector<screening::ListId>& lists) {
  std::string names;
  // Joins the schema names with ", ", with no separator before the first.
  for (screening::ListId list : lists) names += (names.empty() ? "" : ", ") + screening::Schema(list).name;
  return names;
}

// Unpacks the database and searches the four lists. Returns "" when every list was searched, otherwise
// what kept the search from happening, as the batch result line says it.
std::string SearchTheLists(AppContext& context, screening::WorkingCopy& copy) {
  // When the database cannot be unpacked, the hit counts and hit reports are cleared, so the
  // window keeps no result from an earlier search.
  if (!screening::EnsureDatabaseUnpacked(context.dataDirectory, copy, context.runLog, context.dialogs)) {
    context.search.hitCounts = {};
    context.model.SetHitReports({});
    return UiText(Ui::BatchDatabaseUnavailable);
  }
  // Starts from the model's current hit reports. Each list that SearchAllLists returns as failed
  // gets the not-searched text as its count label.
  screening::HitReports reports = context.model.HitReports();
  const std::vector<screening::ListId> failed =
      screening::SearchAllLists(context.search, copy.Path(), reports, context.runLog);
  for (screening::ListId list : failed)
    reports[static_cast<std::size_t>(screening::Index(list))].countLabel = UiText(Ui::HitCountNotSearched);
  context.model.SetHitReports(reports);
  if (failed.empty()) return "";
  log::ShowMessage(
      context.dialogs,
      UiText(Ui::MsgListsNotSearched) + " " + ListNames(failed) + "\r" + UiText(Ui::MsgSearchNotDone), "-1",
      "MF596", "16");
  return UiText(Ui::BatchListsNotSearched) + " " + ListNames(failed) + ")";
}

// A search that could not look at every list ends without report and history row: a proof of "no
// hits" would claim a screening that did not happen.
void EndSearchNotDone(AppContext& context, const std::string& reason) {
  context.NoteFailure(kExitNotScreened);
  if (IsBatch(context)) {
    context.batchResultLine += ";-1;" + reason + ";-1";
    FinishBatch(context);
    return;
  }
  ReleaseStartButton(context);
}

}  // namespace

void RunSingleSearch(AppContext& context) {
  context.runLog.WriteRunLog("Starte Einzelsuche ButtonImage5()");
  context.model.SetPageStatusColour(kStatusDarkRed);
  // The log text is passed through Win1252 because it holds a letter outside ASCII.
  context.runLog.WriteRunLog(text::Win1252("Übernehme Suchworte"));
  TakeTerms(context);
  if (AnyTermOfOneCharacter(context.search)) {
    RefuseShortTerm(context);
    return;
  }
  // The accepted-terms field follows the preparation, so that a search whose terms the whitelist
  // emptied reports only its rejection and the result line keeps its four fields.
  SingleSearchHost host(context);
  // A nonzero result from the preparation ends this function with no further output of its own.
  if (screening::PrepareSearch(context.search, host) != 0) return;

  screening::WorkingCopy copy;
  const std::string notDone = SearchTheLists(context, copy);
  context.runLog.WriteRunLog("Untersuchung beendet");
  // The working copy is deleted before the outcome is checked, so it goes on both the success and
  // the failure path.
  copy.Delete();
  if (!notDone.empty()) {
    EndSearchNotDone(context, notDone);
    return;
  }
  // The ";0" field marks the search as done before the report step appends its own fields.
  if (IsBatch(context)) context.batchResultLine += ";0";
  context.model.SetStartButton(true, context.model.StartButtonEnabled());
  context.runLog.WriteRunLog("starte pdf Thread");
  if (IsBatch(context)) {
    FinishSingleSearchBatch(context);
  } else {
    RunSingleSearchReport(context);
  }
}

}  // namespace vmk::app
