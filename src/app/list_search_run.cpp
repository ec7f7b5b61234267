#include "app/list_search_run.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/exit_codes.h"
#include "app/master_import_run.h"
#include "app/phase_times.h"
#include "lists/csv_export.h"
#include "lists/entry_review.h"
#include "lists/kept_matches.h"
#include "lists/list_matches.h"
#include "lists/list_result.h"
#include "lists/master_store.h"
#include "lists/search_history.h"
#include "log/messages.h"
#include "platform/path_text.h"
#include "reports/change_report.h"
#include "reports/list_search_report.h"
#include "screening/database_unpack.h"
#include "screening/list_count_engine.h"
#include "screening/prepare_search.h"
#include "screening/whitelist.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"

namespace vmk::app {

namespace {

using screening::ListId;
using screening::RunMode;
using text::Ui;
using text::UiText;

class ListSearchHost : public screening::SearchHost {
 public:
  explicit ListSearchHost(AppContext& context) : context_(context) {}

  RunMode Mode() const override { return context_.runMode; }
  bool WhitelistSwitchOn() const override { return context_.model.WhitelistSwitch(); }
  void ApplyWhitelist(screening::SearchState& state) override {
    screening::ApplyWhitelist(state, context_.dataDirectory, context_.runLog);
    if (context_.runMode == RunMode::Interactive) context_.model.SetSearchFields(state.terms);
  }
  void RefuseNoSearchTerm() override {
    if (context_.runMode == RunMode::Interactive)
      log::ShowMessage(context_.dialogs, UiText(Ui::MsgAtLeastOneTerm), "1", "MF594", "16");
  }
  void BeforeMakingKeys() override {}
  log::RunLog& RunLog() override { return context_.runLog; }

 private:
  AppContext& context_;
};

void SetProcessed(AppContext& context, const std::string& text) {
  context.model.EditListSearchPage([&](ListSearchPageState& page) { page.processedText = text; });
}

void LockButtons(AppContext& context) {
  context.model.SetStartButton(context.model.StartButtonVisible(), false);
  context.model.EditListSearchPage([](ListSearchPageState& page) {
    page.loadButtonEnabled = false;
    page.startButtonEnabled = false;
  });
  context.search.hitCounts = {};
  context.model.SetHitReports({});
}

std::string RunDate(const AppContext& context) {
  return text::FormatDate("%dd.%mm.%yyyy", context.clock.Now());
}

std::filesystem::path SaveFolder(const AppContext& context) {
  return platform::PathFromText(context.model.SavePath());
}

// An output of the run that did not reach the disk: said, and the run does not end as done.
void OutputNotWritten(AppContext& context, Ui message, const std::filesystem::path& file, const char* code) {
  context.NoteFailure(kExitOutputMissing);
  log::ShowMessage(context.dialogs, UiText(message) + "\r" + platform::PathForDisplay(file), "-1", code,
                   "16");
}

// A CSV export opened for the run; one that cannot be created or written is reported once.
class CheckedCsvExport {
 public:
  CheckedCsvExport(AppContext& context, const std::string& prefix)
      : context_(context), csv_(SaveFolder(context), prefix, context.clock) {
    if (!csv_.IsOpen()) Report();
  }
  ~CheckedCsvExport() {
    if (csv_.IsOpen() && !csv_.Close()) Report();
  }
  CheckedCsvExport(const CheckedCsvExport&) = delete;
  CheckedCsvExport& operator=(const CheckedCsvExport&) = delete;
  void Write(const lists::ListResultEntry& entry, const std::string& date = "") { csv_.Write(entry, date); }
  void WriteMatch(const std::string& id, const std::array<std::string, 4>& terms,
                  const lists::MatchedEntry& entry) {
    csv_.WriteMatch(id, terms, entry);
  }
  // A run that stopped part-way leaves no export that could pass for a whole one.
  void Discard() { csv_.Discard(); }

 private:
  void Report() { OutputNotWritten(context_, Ui::MsgCsvNotWritten, csv_.Path(), "MF1531"); }
  AppContext& context_;
  lists::CsvExport csv_;
};

// A screened record as the run stores, exports and shows it: its terms and counts, its customer number
// and the listed entries it matched.
struct ScreenedRecord {
  lists::ListResultEntry entry;
  std::string id;
  std::vector<lists::MatchedEntry> matches;
};

// Records screened a batch at a time: each prepared in its turn (whitelist, search fields, keys), the
// batch counted on every core against the lists loaded once per run, then each stored, exported and
// shown in the order read, with the gate passed between records as before. A record read after the
// abort is dropped unstored, as if never read.
class RecordScreening {
 public:
  RecordScreening(AppContext& context, screening::SanctionsDatabase& database)
      : context_(context),
        engine_(database),
        describer_(database),
        host_(context),
        reviewer_(database, lists::ReviewStore(context.workingDirectory / lists::kReviewFile),
                  text::WallSeconds(context.clock.Now())),
        ignoreAddresses_(context.model.ListSearchPage().ignoreAddresses) {}

  // The matched entries of the run by how they stand in the review store.
  const lists::ReviewCounts& ReviewCounts() const { return reviewer_.Counts(); }

  // Prepares the record; a record without any term, or with none left after the whitelist, is
  // skipped: it is counted for the progress only.
  void Add(const std::string& id, const std::array<std::string, 4>& terms) {
    std::optional<std::size_t>& slot = slots_.emplace_back();
    // "Adressen nicht abgleichen": the record is screened as if its address fields were empty, so a
    // listed name is found at any address; its stored and exported terms keep the addresses.
    std::array<std::string, 4> screened = terms;
    if (ignoreAddresses_) {
      screened[2].clear();
      screened[3].clear();
    }
    if (std::all_of(screened.begin(), screened.end(), [](const std::string& t) { return t.empty(); })) return;
    // A state of its own: the window may change the shared state's display selection meanwhile.
    screening::SearchState state;
    state.mode = context_.search.mode;
    state.similarityThreshold = context_.search.similarityThreshold;
    state.terms = std::move(screened);
    if (screening::PrepareSearch(state, host_) != 0) return;
    slot = states_.size();
    states_.push_back(std::move(state));
    ids_.push_back(id);
    if (ignoreAddresses_) addresses_.push_back({terms[2], terms[3]});
  }
  bool Full() const { return slots_.size() >= kBatchRecords; }
  bool ListsLoaded() const { return engine_.AllListsLoaded(); }
  // False once a count could not be made: the records of that batch were not screened.
  bool AllCounted() const { return engine_.FailedCounts() == 0; }

  // Counts the batch, then hands each record to `visit` (the record, or nothing when skipped) until it
  // returns false. Returns false when it did, or when a list could not be searched for a record of the
  // batch; then no record of the batch is handed on. The entries found are held for this batch only.
  bool Deliver(const std::function<bool(const ScreenedRecord*)>& visit) {
    std::vector<screening::RecordMatches> matches(states_.size());
    {
      const PhaseTimer counting(Phase::Count);
      engine_.CountAll(states_, matches);
    }
    bool goOn = AllCounted();
    for (std::size_t i = 0; goOn && i < slots_.size(); ++i) {
      const std::optional<std::size_t>& slot = slots_[i];
      ScreenedRecord record;
      if (slot) {
        const screening::SearchState& state = states_[*slot];
        AdoptRecord(state);
        record.entry.terms = state.terms;
        if (ignoreAddresses_) {
          record.entry.terms[2] = addresses_[*slot].first;
          record.entry.terms[3] = addresses_[*slot].second;
        }
        record.entry.hits = state.hitCounts;
        record.id = ids_[*slot];
        for (const ListId list : screening::kAllLists) {
          for (const screening::EntryMatch& match :
               matches[*slot][static_cast<std::size_t>(screening::Index(list))])
            record.matches.push_back(describer_.Describe(list, match));
        }
        reviewer_.Apply({record.id, record.entry.terms}, record.matches);
      }
      goOn = visit(slot ? &record : nullptr);
    }
    const bool counted = AllCounted();
    slots_.clear();
    states_.clear();
    ids_.clear();
    addresses_.clear();
    return counted && goOn;
  }

 private:
  static constexpr std::size_t kBatchRecords = 256;

  // The shared search state follows the records, as when they are screened one by one; only the parts
  // a record sets, the others belong to the window.
  void AdoptRecord(const screening::SearchState& state) {
    screening::SearchState& shared = context_.search;
    shared.terms = state.terms;
    shared.sdxKeys = state.sdxKeys;
    shared.dmKeys = state.dmKeys;
    shared.hitCounts = state.hitCounts;
  }

  AppContext& context_;
  screening::ListCountEngine engine_;
  lists::EntryDescriber describer_;
  ListSearchHost host_;
  lists::EntryReviewer reviewer_;
  std::vector<std::optional<std::size_t>> slots_;  // per record read: its state, or none when skipped
  std::vector<screening::SearchState> states_;
  std::vector<std::string> ids_;                                // per state: the record's customer number
  const bool ignoreAddresses_;                                  // read once, at the start of the run
  std::vector<std::pair<std::string, std::string>> addresses_;  // per state: the record's addresses
};

enum class Screened { All, Aborted, NoDatabase, ListNotSearched };

Screened ScreenRecords(AppContext& context, ListSearchGate& gate, screening::SanctionsDatabase& database,
                       bool csv, lists::ReviewCounts& reviewCounts) {
  const PhaseTimer timed(Phase::Export);
  const long long total = lists::CountMasterRecords(context.storeDirectory).count.value_or(0);
  SetPhaseRecords(total);
  RecordScreening screening(context, database);
  if (!screening.ListsLoaded()) return Screened::NoDatabase;
  std::optional<CheckedCsvExport> all, details;
  if (csv) {
    SetProcessed(context, UiText(Ui::ProgressGeneratingCsv));
    all.emplace(context, "VMK_LS_All_");
    details.emplace(context, "VMK_LS_Details_");
  }
  // The rate shown counts from here: loading the lists is part of the run.
  if (context.listSearchProgress) context.listSearchProgress(0, total);
  const lists::ListResultTransaction rows(database);
  lists::MatchedEntryStore entries(database);
  long long k = 0;
  const auto store = [&](const ScreenedRecord* record) {
    if (record != nullptr) {
      lists::InsertListResult(database, record->entry);
      if (!record->matches.empty())
        entries.Insert(lists::LastInsertedRow(database), record->id, record->matches);
      SetProcessed(context,
                   UiText(Ui::ProgressProcessed) + " " + std::to_string(k) + " / " + std::to_string(total));
      if (all) all->Write(record->entry);
      for (const lists::MatchedEntry& match : record->matches) {
        if (details) details->WriteMatch(record->id, record->entry.terms, match);
      }
    }
    ++k;
    if (context.runMode == RunMode::Interactive) {
      context.model.EditStatusBar([&](StatusBarState& bar) {
        bar.progress = static_cast<int>(k);
        bar.progressMaximum = total;
      });
    }
    if (context.listSearchProgress) context.listSearchProgress(k, total);
    gate.PassBetweenRecords();
    return !gate.AbortRequested();
  };
  std::string error;
  bool goOn = true;
  lists::ReadMasterRecords(
      context.storeDirectory,
      [&](const std::string& id, const std::array<std::string, 4>& terms) {
        screening.Add(id, terms);
        if (screening.Full()) goOn = screening.Deliver(store);
        return goOn;
      },
      error);
  if (goOn) screening.Deliver(store);
  reviewCounts = screening.ReviewCounts();
  if (!screening.AllCounted()) {
    if (all) all->Discard();
    if (details) details->Discard();
    return Screened::ListNotSearched;
  }
  return gate.AbortRequested() ? Screened::Aborted : Screened::All;
}

// The entries of a hit row: the records with entries come in the same order as the hit rows.
std::vector<MatchedEntryRow> EntriesOf(const lists::ListResultEntry& entry,
                                       std::deque<lists::RecordMatchList>& matched) {
  std::vector<MatchedEntryRow> rows;
  if (matched.empty() || matched.front().terms != entry.terms || matched.front().hits != entry.hits)
    return rows;
  for (const lists::MatchedEntry& match : matched.front().entries) {
    MatchedEntryRow& row = rows.emplace_back(match.list, match.number, match.name, lists::FoundText(match));
    row.fingerprint = match.fingerprint;
    row.state = match.state;
    row.verdict = match.verdict;
  }
  matched.pop_front();
  return rows;
}

void ShowHits(AppContext& context, screening::SanctionsDatabase& database, bool csv) {
  const PhaseTimer timed(Phase::Export);
  std::optional<CheckedCsvExport> hits;
  if (csv) {
    SetProcessed(context, UiText(Ui::ProgressGeneratingCsv));
    hits.emplace(context, "VMK_LS_Hits_");
  }
  const std::string date = RunDate(context);
  // The window shows each hit row's entries when it is selected; an unattended run has no window.
  std::deque<lists::RecordMatchList> matched;
  if (context.runMode == RunMode::Interactive)
    lists::ReadRecordMatches(database,
                             [&](const lists::RecordMatchList& record) { matched.push_back(record); });
  lists::ReadListResults(database, true, [&](const lists::ListResultEntry& entry) {
    ListResultRow row;
    for (std::size_t i = 0; i < 4; ++i) {
      row[i] = entry.terms[i];
      row[i + 4] = std::to_string(entry.hits[i]);
    }
    row[8] = date;
    const lists::Customer customer{matched.empty() ? "" : matched.front().id, entry.terms};
    context.model.AddListResultRow(row, EntriesOf(entry, matched), customer);
    if (hits) hits->Write(entry, date);
  });
}

reports::ResultRowSource RowsOf(screening::SanctionsDatabase& database, bool hitsOnly) {
  return [&database, hitsOnly](const std::function<void(const reports::ListSearchResultRow&)>& row) {
    return lists::ReadListResults(database, hitsOnly, [&](const lists::ListResultEntry& entry) {
      row({entry.terms, entry.hits});
    });
  };
}

// The records with matched entries for the report, one at a time as the lists module reads them.
reports::RecordDetailsSource DetailsOf(screening::SanctionsDatabase& database) {
  return [&database](const std::function<void(const reports::ListSearchRecordDetails&)>& record) {
    return lists::ReadRecordMatches(database, [&](const lists::RecordMatchList& matched) {
      reports::ListSearchRecordDetails details{matched.id, matched.terms, {}};
      details.entries.reserve(matched.entries.size());
      for (const lists::MatchedEntry& entry : matched.entries)
        details.entries.push_back(
            {screening::Schema(entry.list).name, entry.number, entry.name, lists::FoundText(entry),
             entry.verdict.empty() ? entry.state : entry.state + " (" + entry.verdict + ")"});
      record(details);
    });
  };
}

void WriteReport(AppContext& context, screening::SanctionsDatabase& database,
                 const lists::ReviewCounts& reviewCounts) {
  const PhaseTimer timed(Phase::Report);
  context.model.EditListSearchPage([](ListSearchPageState& page) { page.stopButtonVisible = false; });
  SetProcessed(context, UiText(Ui::ProgressGeneratingPdf));
  context.model.SetPageStatus(UiText(Ui::StatusCreatingPdf));
  reports::ListSearchReportInput input;
  input.mode = context.search.mode;
  input.similarityThreshold = context.search.similarityThreshold;
  input.addressesCompared = !context.model.ListSearchPage().ignoreAddresses;
  context.runLog.WriteRunLog(
      UiText(Ui::ListSearch) + ", " + UiText(Ui::ReportAddressesLabel) + " " +
      UiText(input.addressesCompared ? Ui::ReportAddressesCompared : Ui::ReportAddressesNotCompared));
  input.listDateLabels = context.model.ListDateLabels();
  input.person = context.model.Personalisation();
  input.saveFolder = SaveFolder(context);
  input.logoFile = context.LogoFile();
  input.hitRows = RowsOf(database, true);
  input.allRows = RowsOf(database, false);
  input.hitDetails = DetailsOf(database);
  input.reviewSummary = lists::ReviewSummaryText(reviewCounts);
  const reports::WrittenReport report = reports::WriteListSearchReport(
      input, context.clock, [&](const std::string& line) { context.runLog.WriteRunLog(line); });
  if (!report.saved) OutputNotWritten(context, Ui::MsgReportNotSaved, report.path, "MF1530");
  if (context.model.OpenPdfAfterSearch() && report.saved) context.desktop.Open(report.path);
  context.model.SetPageStatus("");
  // The row names the report only when it exists.
  const lists::HistoryResult recorded = lists::RecordListSearch(
      context.HistoryFile(), report.saved ? platform::PathForDisplay(report.path) : "",
      UiText(Ui::ListSearch), context.search.mode, context.search.similarityThreshold, context.clock);
  // The history is the proof that the screening happened: a row it lacks is said, not passed over.
  if (!recorded.Ok()) {
    context.NoteFailure(kExitOutputMissing);
    log::ShowMessage(context.dialogs, recorded.error, "-1", "MF1533", "16");
  }
}

reports::ListChange ChangeOf(reports::ListChange::Kind kind, const lists::KeptMatch& match, bool gone) {
  reports::ListChange change;
  change.kind = kind;
  change.id = match.id;
  change.terms = match.terms;
  change.list = screening::Schema(match.list).name;
  change.number = match.number;
  change.name = match.name;
  if (!gone) change.state = match.verdict.empty() ? match.state : match.state + " (" + match.verdict + ")";
  return change;
}

// What the new lists changed for the kept customers: entries now to be checked that were not matched
// before, entries re-opened because their listed data changed, entries no longer matched.
std::vector<reports::ListChange> ChangesSince(const lists::KeptMatches& before,
                                              const lists::KeptMatches& now) {
  using Kind = reports::ListChange::Kind;
  const std::string open = lists::ReviewStateText(lists::ReviewState::Open);
  const std::string changed = lists::ReviewStateText(lists::ReviewState::Changed);
  std::vector<reports::ListChange> newHits, reopened, gone;
  for (const auto& [key, match] : now) {
    const auto earlier = before.find(key);
    if (match.state == changed && (earlier == before.end() || earlier->second.state != changed)) {
      reopened.push_back(ChangeOf(Kind::Reopened, match, false));
    } else if (match.state == open && earlier == before.end()) {
      newHits.push_back(ChangeOf(Kind::NewHit, match, false));
    }
  }
  for (const auto& [key, match] : before) {
    if (now.count(key) == 0) gone.push_back(ChangeOf(Kind::Gone, match, true));
  }
  newHits.insert(newHits.end(), reopened.begin(), reopened.end());
  newHits.insert(newHits.end(), gone.begin(), gone.end());
  return newHits;
}

// "Änderungen nach dem Listen-Update: 2 neue offene, 1 wiedereröffnete, 0 weggefallene Treffer".
std::string ChangesLine(const std::vector<reports::ListChange>& changes) {
  using Kind = reports::ListChange::Kind;
  const auto count = [&](Kind kind) {
    return std::to_string(std::count_if(changes.begin(), changes.end(),
                                        [&](const reports::ListChange& c) { return c.kind == kind; }));
  };
  return UiText(Ui::MsgChangesAfterUpdate) + " " + count(Kind::NewHit) + " " + UiText(Ui::ChangesNewOpen) +
         ", " + count(Kind::Reopened) + " " + UiText(Ui::ChangesReopened) + ", " + count(Kind::Gone) + " " +
         UiText(Ui::ChangesGone);
}

void WriteChanges(AppContext& context, long long records, const std::vector<reports::ListChange>& changes) {
  reports::ChangeReportInput input;
  input.listDateLabels = context.model.ListDateLabels();
  input.person = context.model.Personalisation();
  input.saveFolder = SaveFolder(context);
  input.logoFile = context.LogoFile();
  input.records = records;
  input.changes = changes;
  const reports::WrittenChangeReport written = reports::WriteChangeReport(input, context.clock);
  if (!written.pdf.saved) OutputNotWritten(context, Ui::MsgReportNotSaved, written.pdf.path, "MF1530");
  if (!written.csvSaved) OutputNotWritten(context, Ui::MsgCsvNotWritten, written.csv, "MF1531");
  const std::string line = changes.empty()
                               ? reports::NoChangesLine(records)
                               : ChangesLine(changes) + "\r" + platform::PathForDisplay(written.pdf.path);
  context.runLog.WriteRunLog(line);
  log::ShowMessage(context.dialogs, line, "1", "D1700", "64");
}

// Kept records keep what they matched, for the next re-screening to compare with; a re-screening first
// writes what changed since the run before it.
void KeepMatches(AppContext& context, screening::SanctionsDatabase& database, ListSearchKind kind,
                 const lists::KeptMatches& before) {
  const PhaseTimer timed(Phase::Export);
  const lists::KeptMatches now = lists::MatchesOfRun(database);
  if (kind == ListSearchKind::Rescreening) {
    const long long records = lists::CountMasterRecords(context.storeDirectory).count.value_or(0);
    WriteChanges(context, records, ChangesSince(before, now));
  }
  if (!lists::SaveKeptMatches(context.storeDirectory, now))
    OutputNotWritten(context, Ui::MsgKeptMatchesNotSaved, context.storeDirectory / lists::kMasterStoreFile,
                     "MF1532");
}

// Beside the four hit counts, how many of the entries found still want the officer's eye.
void TellReviewSummary(AppContext& context, const lists::ReviewCounts& counts) {
  const std::string summary = lists::ReviewSummaryText(counts);
  context.runLog.WriteRunLog(summary);
  context.model.EditListSearchPage([&](ListSearchPageState& page) { page.reviewSummary = summary; });
  if (context.listSearchSummary) context.listSearchSummary(summary);
}

// A run that could not search the lists ends without result, export, report or history row, and keeps
// the master data for the next run: "0 hits" would claim a screening that did not happen.
void EndNotScreened(AppContext& context, Ui message, const char* code) {
  context.NoteFailure(kExitNotScreened);
  context.model.ClearListResultRows();
  log::ShowMessage(context.dialogs, UiText(message), "-1", code, "16");
}

void ResetAfterRun(AppContext& context, ListSearchGate& gate) {
  gate.Reset();
  context.model.EditStatusBar([](StatusBarState& bar) {
    bar.progress = 0;
    bar.progressMaximum = 11;
  });
  context.model.SetSearchFields({});
  context.model.SetPageStatus("");
  context.model.SetPageStatusColour(kStatusWhite);
  context.model.SetStartButton(true, true);
  context.model.EditListSearchPage([](ListSearchPageState& page) {
    page.loadButtonEnabled = true;
    page.startButtonEnabled = true;
    page.stopButtonVisible = false;
  });
}

}  // namespace

void ListSearchGate::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void ListSearchGate::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  resumed_.notify_all();
}

void ListSearchGate::PassBetweenRecords() {
  std::unique_lock lock(mutex_);
  resumed_.wait(lock, [this] { return !paused_; });
}

void ListSearchGate::Reset() {
  Resume();
  abort_ = false;
}

void ListSearchRunner::Start(AppContext& context, ListSearchKind kind) {
  Wait();
  running_ = true;
  worker_ = std::thread([this, &context, kind] {
    RunListSearch(context, gate_, kind);
    running_ = false;
  });
}

void ListSearchRunner::Wait() {
  if (worker_.joinable()) worker_.join();
}

bool StartListSearch(AppContext& context, ListSearchRunner& runner) {
  const bool scheduled = context.runMode == RunMode::ScheduledListSearch;
  const lists::MasterCount counted = lists::CountMasterRecords(context.storeDirectory);
  if (!counted.count) {
    const char* code =
        counted.openFailed ? (scheduled ? "MF1500" : "MF1514") : (scheduled ? "MF1504" : "MF1518");
    log::ShowMessage(context.dialogs, counted.error, "-1", code, "16");
    return false;
  }
  const bool listFileLoaded = !context.model.ListSearchPage().listFileText.empty();
  if (!listFileLoaded && *counted.count == 0) return false;
  // While the run is active its stop button stands where the start button was; the list shows this run.
  context.model.ClearListResultRows();
  context.model.EditListSearchPage([](ListSearchPageState& page) { page.stopButtonVisible = true; });
  runner.Start(context);
  return true;
}

bool StartRescreening(AppContext& context, ListSearchRunner& runner) {
  const lists::MasterCount counted = lists::CountMasterRecords(context.storeDirectory);
  if (counted.count.value_or(0) == 0) return false;
  context.model.ClearListResultRows();
  context.model.EditListSearchPage([](ListSearchPageState& page) { page.stopButtonVisible = true; });
  runner.Start(context, ListSearchKind::Rescreening);
  return true;
}

void RunListSearch(AppContext& context, ListSearchGate& gate, ListSearchKind kind) {
  LockButtons(context);
  const auto hold = HoldMasterStore(context);
  const bool keep = context.model.ListSearchPage().keepMasterData;
  const lists::KeptMatches before = kind == ListSearchKind::Rescreening
                                        ? lists::ReadKeptMatches(context.storeDirectory)
                                        : lists::KeptMatches{};
  Screened screened = Screened::NoDatabase;
  screening::WorkingCopy copy;
  if (screening::EnsureDatabaseUnpacked(context.dataDirectory, copy, context.runLog, context.dialogs)) {
    screening::SanctionsDatabase database(copy.Path());
    lists::CreateListResultTable(database);
    lists::CreateListMatchTable(database);
    const bool csv = context.model.SetupPages().csvExport;
    lists::ReviewCounts reviewCounts;
    screened = ScreenRecords(context, gate, database, csv, reviewCounts);
    if (screened == Screened::All || screened == Screened::Aborted) {
      ShowHits(context, database, csv);
      WriteReport(context, database, reviewCounts);
      TellReviewSummary(context, reviewCounts);
      if (keep) KeepMatches(context, database, kind, before);
      WritePhaseTimes({Phase::Count, Phase::Export, Phase::Report});
    }
  }
  copy.Delete();
  switch (screened) {
    case Screened::All:
    case Screened::Aborted:
      if (!keep) lists::EmptyMasterStore(context.storeDirectory);
      break;
    case Screened::NoDatabase:
      EndNotScreened(context, Ui::MsgListSearchNoDatabase, "MF1520");
      break;
    case Screened::ListNotSearched:
      EndNotScreened(context, Ui::MsgListSearchStopped, "MF1521");
      break;
  }
  ResetAfterRun(context, gate);
}

void StopListSearch(AppContext& context, ListSearchGate& gate) {
  gate.Pause();
  // An empty line sets the two answers and the note on the saved results apart.
  const std::string text = UiText(Ui::MsgListSearchPaused) + "\r" + UiText(Ui::MsgContinueListSearch) +
                           "\r\r" + UiText(Ui::MsgPressYesToContinue) + "\r\r" +
                           UiText(Ui::MsgPressNoToAbort) + "\r\r" + UiText(Ui::MsgAbortKeepsResults) + "\r" +
                           UiText(Ui::MsgResultsSaved);
  if (!context.dialogs.AskYesNo(UiText(Ui::TitleAbortListSearch), text, true)) {
    gate.RequestAbort();
    context.model.EditListSearchPage([](ListSearchPageState& page) { page.stopButtonVisible = false; });
  }
  gate.Resume();
}

}  // namespace vmk::app
