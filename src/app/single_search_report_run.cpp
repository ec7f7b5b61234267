/*
 * Writes the single-search PDF report and records the search in the history file. In a batch run
 * it also extends the batch result line and finishes the batch. The batch step uses the batch PDF
 * option to choose whether a report is written at all. Without a report it still records a history
 * row, with an empty PDF path.
 */
#include "app/single_search_report_run.h"

#include <numeric>

#include "app/exit_codes.h"
#include "app/vendor_mail.h"
#include "lists/search_history.h"
#include "log/messages.h"
#include "platform/path_text.h"
#include "reports/single_search_report.h"
#include "text/ui_texts.h"

namespace vmk::app {
namespace {

using screening::RunMode;
using text::Ui;
using text::UiText;

// Sums the hit counts of all lists as an int; callers only use whether the sum is above zero.
int TotalHits(const AppContext& context) {
  const auto& hits = context.search.hitCounts;
  return std::accumulate(hits.begin(), hits.end(), 0);
}

reports::SingleSearchReportInput ReportInput(const AppContext& context) {
  reports::SingleSearchReportInput input;
  input.terms = context.search.terms;
  input.mode = context.search.mode;
  input.similarityThreshold = context.search.similarityThreshold;
  input.hitCounts = context.search.hitCounts;
  input.listDateLabels = context.model.ListDateLabels();
  const screening::HitReports hitReports = context.model.HitReports();
  for (std::size_t list = 0; list < hitReports.size(); ++list) {
    for (const screening::HitRow& row : hitReports[list].rows) {
      // Rows are copied list by list, keeping each list's index, with each row's value passed
      // through HitValueCells.
      input.hitReports[list].push_back({row.label, screening::HitValueCells(row.value)});
    }
  }
  input.person = context.model.Personalisation();
  input.saveFolder = platform::PathFromText(context.model.SavePath());
  input.logoFile = context.LogoFile();
  return input;
}

lists::SingleSearchRecord HistoryRecord(const AppContext& context, const std::string& pdfPath) {
  lists::SingleSearchRecord record{context.search.terms, context.search.hitCounts,
                                   context.model.ListDateLabels(), pdfPath};
  record.mode = context.search.mode;
  record.similarityThreshold = context.search.similarityThreshold;
  return record;
}

void FinishBatch(AppContext& context) {
  if (context.finishBatchRun) context.finishBatchRun();
}

// The batch run without report shows a failed history row, under the codes of its branch.
void RecordBatchWithoutReport(AppContext& context, const char* openCode, const char* insertCode) {
  const lists::HistoryResult result =
      lists::RecordSingleSearch(context.HistoryFile(), HistoryRecord(context, ""), context.clock);
  // The message code shows whether the history file could not be opened or the row could not be
  // inserted.
  if (!result.Ok()) {
    const bool openFailed = result.stage == lists::HistoryResult::Stage::OpenFailed;
    log::ShowMessage(context.dialogs, result.error, "-1", openFailed ? openCode : insertCode, "16");
  }
}

void ReportNotSaved(AppContext& context, const std::string& path) {
  context.NoteFailure(kExitOutputMissing);
  log::ShowMessage(context.dialogs, UiText(Ui::MsgReportNotSaved) + "\r" + path, "-1", "MF721", "16");
}

}  // namespace

void RunSingleSearchReport(AppContext& context) {
  const bool batch = context.runMode == RunMode::SingleSearchBatch;
  context.model.SetPageStatus(UiText(Ui::StatusCreatingPdf));
  const reports::WrittenReport report =
      reports::WriteSingleSearchReport(ReportInput(context), context.clock,
                                       [&](const std::string& line) { context.runLog.WriteRunLog(line); });
  const std::string path = platform::PathForDisplay(report.path);
  context.model.SetStartButton(context.model.StartButtonVisible(), true);
  if (!report.saved) ReportNotSaved(context, path);

  // A report that was not saved is not named: the row would point at a proof that does not exist. A row
  // the history cannot take leaves the search's result as it is, but is said.
  const lists::HistoryResult recorded = lists::RecordSingleSearch(
      context.HistoryFile(), HistoryRecord(context, report.saved ? path : ""), context.clock);
  // A history failure notes the missing-output code but leaves the report as it was written.
  if (!recorded.Ok()) {
    context.NoteFailure(kExitOutputMissing);
    log::ShowMessage(context.dialogs, recorded.error, "-1", "MF722", "16");
  }
  if (batch) {
    // A saved report with hits appends ";<path>;1". An unsaved one without hits appends ";", the
    // not-written text, a blank, the path and ";0".
    const std::string detail = report.saved ? path : UiText(Ui::BatchPdfNotWritten) + " " + path;
    context.batchResultLine += ";" + detail + (TotalHits(context) > 0 ? ";1" : ";0");
  } else if (context.model.OpenPdfAfterSearch() && report.saved) {
    context.desktop.Open(report.path);
  }
  context.model.SetPageStatus("");
  // The run log is mailed only when it is on, after the report and the history row are done.
  if (context.runLog.IsOn()) MailRunLog(context);
  if (batch) FinishBatch(context);
}

void FinishSingleSearchBatch(AppContext& context) {
  const int total = TotalHits(context);
  const std::string& option = context.batchPdfOption;
  // Option "2" always writes the report and "1" only with hits. "1" with 0 hits, or any other
  // value, takes the no-PDF branch below.
  if (option == "2" || (option == "1" && total > 0)) {
    RunSingleSearchReport(context);
    return;
  }
  context.batchResultLine += ";" + UiText(Ui::NoPdfCreated) + (total > 0 ? ";1" : ";0");
  // The two branches differ only in the message codes for a history row that could not be written.
  if (option == "1") {
    RecordBatchWithoutReport(context, "MF713", "MF717");
  } else {
    RecordBatchWithoutReport(context, "MF743", "MF747");
  }
  FinishBatch(context);
}

}  // namespace vmk::app
