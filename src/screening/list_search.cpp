/*
 * Runs one list's search against the database file and turns each matching row into labelled
 * report rows. SearchList builds the statement with BuildDetailQuery, or in the similarity mode
 * asks FindSimilar, which takes ranked hits from the similarity index and reads each one's row by
 * its rowid; both paths feed AddHit. Rows collect in a fresh report that replaces the caller's
 * only at the end, and the hit count is stored in the state. SearchAllLists repeats this for every
 * list and goes on past failures.
 */
#include "screening/list_search.h"

#include "screening/list_queries.h"
#include "screening/sanctions_db.h"
#include "screening/similarity_index.h"
#include "text/cp1252.h"
#include "text/ui_texts.h"

namespace vmk::screening {
namespace {

// A ruler row: ten marks in the label column and `width` marks in the value column, e.g. 53 for
// the EU list.
void AddSeparator(HitReport& report, char mark, int width) {
  report.rows.push_back({std::string(10, mark), std::string(static_cast<std::size_t>(width), mark)});
}

// A hit of the similarity mode carries its score and what met what, in two rows after its number.
void AddHit(const ListSchema& schema, const SearchState& state, const std::string& selection, const Row& row,
            int hitNumber, HitReport& report, const SimilarityHit* similar = nullptr) {
  // A row shorter than the schema yields empty values for the missing positions instead of reading
  // past its end.
  const auto value = [&](int position) {
    return position < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(position)] : std::string();
  };
  report.rows.push_back({"Datensatz Nr.", std::to_string(hitNumber)});
  if (similar != nullptr) {
    report.rows.push_back({text::Win1252("Ähnlichkeit"), PercentText(similar->score)});
    report.rows.push_back({text::Win1252("Übereinstimmung"), similar->explanation});
  }
  // Only field columns whose selection flag is '1' pass IsShown; positions before firstField, such
  // as the UN list's RowId, never appear.
  for (int position = schema.firstField; position < schema.fieldEnd; ++position) {
    if (schema.IsShown(position, selection)) {
      report.rows.push_back(
          {schema.columns[static_cast<std::size_t>(position)].reportLabel, value(position)});
    }
  }
  AddSeparator(report, '~', schema.separatorWidth);
  if (state.phoneticDisplay) {
    // Key columns follow the fields, so this appends the row's phonetic keys when the state asks
    // for them.
    for (int position = schema.fieldEnd; position < schema.ColumnCount(); ++position) {
      report.rows.push_back(
          {schema.columns[static_cast<std::size_t>(position)].reportLabel, value(position)});
    }
    AddSeparator(report, '*', schema.separatorWidth);
  }
  // Records the index of the hit's last row, its closing separator, so each hit's end can be found
  // in the report.
  report.markers.push_back(report.rows.size() - 1);
}

// The hits of the similarity mode, best first: the row of each entry's best-matching name.
bool FindSimilar(ListId list, const SearchState& state, const std::filesystem::path& databaseFile,
                 HitReport& report, int& hits) {
  const std::shared_ptr<const SimilarityIndex> index = SimilarityIndexOf(databaseFile);
  // Without a loaded index for this list the similarity search counts as failed, not as one
  // without hits.
  if (!index || !index->Loaded(list)) return false;
  const ListSchema& schema = Schema(list);
  const std::string& selection = state.selection[static_cast<std::size_t>(Index(list))];
  SanctionsDatabase database(databaseFile);
  for (const SimilarityHit& hit :
       index->Find(list, *index->Prepare(state.terms), state.similarityThreshold)) {
    bool found = false;
    const bool read =
        database.Query("SELECT * FROM " + schema.table + " WHERE _rowid_ = " + std::to_string(hit.tableRow),
                       [&](const Row& row) {
                         AddHit(schema, state, selection, row, hits, report, &hit);
                         found = true;
                       });
    // A hit whose row cannot be read fails the whole search; SearchList then drops the rows added
    // so far.
    if (!read || !found) return false;
    ++hits;
  }
  return true;
}

}  // namespace

std::string HitCountLabel(int count) {
  return text::UiText(text::Ui::HitCountLabel) + "     " + std::to_string(count);
}

bool SearchList(ListId list, SearchState& state, const std::filesystem::path& databaseFile, HitReport& report,
                log::RunLog& runLog) {
  const ListSchema& schema = Schema(list);
  const std::string& selection = state.selection[static_cast<std::size_t>(Index(list))];
  SanctionsDatabase database(databaseFile);
  // Built before the mode is checked, so even a similarity search completes the state's key pairs
  // where BuildDetailQuery does that.
  const std::optional<std::string> statement = BuildDetailQuery(list, state.mode, state);

  HitReport fresh;
  int hits = 0;
  // IsOpen is tested first, so FindSimilar, which opens its own connection, is not run on a file
  // that cannot be opened; an empty statement fails without a query.
  const bool ok = state.mode == kSimilarity
                      ? database.IsOpen() && FindSimilar(list, state, databaseFile, fresh, hits)
                      : statement && database.Query(*statement, [&](const Row& row) {
                          AddHit(schema, state, selection, row, hits, fresh);
                          ++hits;
                        });
  runLog.WriteRunLog(text::Win1252("Suche in ") + schema.name +
                     text::Win1252(" Datenbank gestartet. DB öffnen Ergebnis = ") + (ok ? "1" : "0"));
  if (!ok) {
    // A failed query must not leave the previous search's hits beside the count 0.
    fresh = HitReport{};
    hits = 0;
  } else {
    runLog.WriteRunLog("Suche in " + schema.name + " Datenbank beendet mit " + std::to_string(hits) +
                       "Treffern ");
  }
  fresh.countLabel = HitCountLabel(hits);
  report = std::move(fresh);
  // Stored after a failure too, as 0.
  state.hitCounts[static_cast<std::size_t>(Index(list))] = hits;
  return ok;
}

std::vector<ListId> SearchAllLists(SearchState& state, const std::filesystem::path& databaseFile,
                                   HitReports& reports, log::RunLog& runLog) {
  std::vector<ListId> failed;
  // Each list's report and count are replaced whether or not an earlier list failed.
  for (ListId list : kAllLists) {
    if (!SearchList(list, state, databaseFile, reports[static_cast<std::size_t>(Index(list))], runLog))
      failed.push_back(list);
  }
  return failed;
}

}  // namespace vmk::screening
