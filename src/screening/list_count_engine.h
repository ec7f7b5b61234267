// The list search's counting without a table scan per record: the count query of each record is read
// back into its condition and evaluated on the list columns held in memory, starting from the rows an
// index names for the most selective alternative. Its counts are SQLite's for the same statement; a
// statement it cannot evaluate the same way (see Count) goes to SQLite.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screening/list_columns.h"
#include "screening/sanctions_db.h"
#include "screening/sanctions_schema.h"
#include "screening/search_state.h"
#include "screening/similarity_index.h"

namespace vmk::screening {

// A listed entry a count found: its row in the list table, and which of the record's terms were found in
// it (false too where that could not be told).
struct EntryMatch {
  EntryMatch() = default;
  EntryMatch(std::int64_t tableRow, std::array<bool, 4> terms = {}, int score = -1,
             std::string explanation = "")
      : tableRow(tableRow), terms(terms), score(score), explanation(std::move(explanation)) {}

  std::int64_t tableRow = 0;
  std::array<bool, 4> terms{};
  // The similarity mode's score (percent) and explanation; -1 and empty in the other modes.
  int score = -1;
  std::string explanation;
};
// The entries a record's counts found, per list (EU, UN, UK, US).
using RecordMatches = std::array<std::vector<EntryMatch>, 4>;

class ListCountEngine {
 public:
  // Loads the columns the count queries read from every list table of the open database.
  explicit ListCountEngine(SanctionsDatabase& database);
  ListCountEngine(const ListCountEngine&) = delete;
  ListCountEngine& operator=(const ListCountEngine&) = delete;

  // As CountList: builds the list's count query for the state (completing its key pairs where the
  // query does), sets the list's hit count and returns it. SQLite counts instead when the list could
  // not be loaded, or the statement has another form, names a column not loaded, or exceeds one of
  // SQLite's limits (pattern length, expression depth), so its failure stays a failure.
  // With `matches`, the entries counted are put there, as many as the count.
  // In the similarity mode the entries scoring at least the state's threshold are counted, best first,
  // on an index of the listed names made at the first such count.
  int Count(ListId list, SearchState& state, std::vector<EntryMatch>* matches = nullptr);

  // Count for EU, UN, UK and US, in this order, of every state, the states shared out among the
  // processor's cores; each state ends as Count alone would leave it. With `matches` (one per state),
  // each state's matched entries are put into its element.
  void CountAll(std::span<SearchState> states, std::span<RecordMatches> matches = {});

  // Whether the columns of every list table could be read: false for a database that is not open or
  // lacks a list table, where no count could be trusted.
  bool AllListsLoaded() const;
  // How many counts went to SQLite so far.
  long long SqlCounts() const { return sqlCounts_; }
  // How many counts could not be made (no statement for the mode, a database not open, a statement
  // SQLite rejected); each of them stands as 0 in its state, and the list was not searched for it.
  long long FailedCounts() const { return failedCounts_; }

 private:
  std::optional<int> CountInMemory(ListId list, const std::string& statement,
                                   std::vector<EntryMatch>* matches) const;
  std::optional<int> CountBySql(ListId list, const std::string& statement, std::vector<EntryMatch>* matches);
  // Which terms of the state each matched entry holds, told on the loaded columns.
  void MarkTerms(ListId list, const SearchState& state, std::vector<EntryMatch>& matches) const;
  const SimilarityIndex& Similarity();
  // The four lists counted in the similarity mode, the terms prepared once.
  void CountSimilar(SearchState& state, RecordMatches* matches);

  SanctionsDatabase& database_;
  std::array<std::optional<ListColumns>, 4> lists_;
  std::once_flag similarityMade_;
  std::shared_ptr<const SimilarityIndex> similarity_;
  int patternLimit_ = 0;
  std::mutex sqlMutex_;  // one statement at a time on the connection
  std::atomic<long long> sqlCounts_{0};
  std::atomic<long long> failedCounts_{0};
};

}  // namespace vmk::screening
