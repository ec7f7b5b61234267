// How the entries a list search matched stand in the review store: each entry gets the fingerprint of
// its listed data and, for the record's customer, "offen", "geprüft" or "geändert" with the decision in
// force; the run counts them for its summary.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lists/list_matches.h"
#include "lists/review_store.h"

namespace vmk::lists {

// The entries of a run by how they stand, and the records with at least one entry still to be checked.
struct ReviewCounts {
  long long open = 0, reviewed = 0, changed = 0;
  long long recordsToCheck = 0;  // records with an entry "offen" or "geändert"
  long long Entries() const { return open + reviewed + changed; }
};

class EntryReviewer {
 public:
  // The store's decisions are read once; `time` stamps a re-opening the run finds.
  EntryReviewer(screening::SanctionsDatabase& database, ReviewStore store, long long time);

  // Fills in fingerprint, state and verdict of each entry of the customer's record and counts them.
  void Apply(const Customer& customer, std::vector<MatchedEntry>& entries);
  const ReviewCounts& Counts() const { return counts_; }

 private:
  const std::string& Fingerprint(screening::ListId list, const std::string& number);

  screening::SanctionsDatabase& database_;
  ReviewStore store_;
  long long time_;
  bool indexed_ = false;
  // Every customer, list and number with a decision; only those need the store during the run.
  std::map<std::tuple<std::string, int, std::string>, bool> decided_;
  std::map<std::pair<int, std::string>, std::string> fingerprints_;
  ReviewCounts counts_;
};

// "Offene Treffer: 3 in 2 Datensätzen, geprüft: 5, geändert: 1" (Windows-1252).
std::string ReviewSummaryText(const ReviewCounts& counts);

}  // namespace vmk::lists
