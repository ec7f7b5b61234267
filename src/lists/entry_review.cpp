/*
 * Sets the review state of matched entries and counts them. The constructor notes which customer,
 * list and number have a decision, so Apply asks the review store only for those. Fingerprints of
 * listed entries are worked out once per list and number and kept for the run.
 */
#include "lists/entry_review.h"

#include "text/cp1252.h"

namespace vmk::lists {

EntryReviewer::EntryReviewer(screening::SanctionsDatabase& database, ReviewStore store, long long time)
    : database_(database), store_(std::move(store)), time_(time) {
  for (const Decision& decision : store_.Decisions())
    decided_[{CustomerKey(decision.customer), screening::Index(decision.list), decision.number}] = true;
}

const std::string& EntryReviewer::Fingerprint(screening::ListId list, const std::string& number) {
  const auto key = std::make_pair(screening::Index(list), number);
  auto found = fingerprints_.find(key);
  if (found == fingerprints_.end()) {
    // The list tables are indexed on their entry numbers once, at the first fingerprint a run
    // needs; a run whose records match nothing never indexes them.
    if (!indexed_) IndexEntryNumbers(database_);
    indexed_ = true;
    found = fingerprints_.emplace(key, EntryFingerprint(database_, list, number)).first;
  }
  return found->second;
}

void EntryReviewer::Apply(const Customer& customer, std::vector<MatchedEntry>& entries) {
  if (entries.empty()) return;
  const std::string key = CustomerKey(customer);
  bool toCheck = false;
  for (MatchedEntry& entry : entries) {
    entry.fingerprint = Fingerprint(entry.list, entry.number);
    EntryReview review;
    // Without a decision the entry keeps a default-constructed EntryReview.
    if (decided_.count({key, screening::Index(entry.list), entry.number}) != 0)
      review = store_.Review(customer, entry.list, entry.number, entry.fingerprint, time_);
    entry.state = ReviewStateText(review.state);
    entry.verdict = review.verdict ? VerdictText(*review.verdict) : "";
    switch (review.state) {
      case ReviewState::Open:
        ++counts_.open;
        toCheck = true;
        break;
      case ReviewState::Reviewed:
        ++counts_.reviewed;
        break;
      case ReviewState::Changed:
        ++counts_.changed;
        toCheck = true;
        break;
    }
  }
  // A record counts once, however many of its entries are open or changed.
  if (toCheck) ++counts_.recordsToCheck;
}

std::string ReviewSummaryText(const ReviewCounts& counts) {
  // Changed entries are counted among the open ones: open 2, changed 1, reviewed 5 in 2 records
  // give "Offene Treffer: 3 in 2 Datensätzen, davon geändert: 1, geprüft: 5".
  return text::Win1252("Offene Treffer: ") + std::to_string(counts.open + counts.changed) +
         text::Win1252(" in ") + std::to_string(counts.recordsToCheck) +
         text::Win1252(" Datensätzen, davon geändert: ") + std::to_string(counts.changed) +
         text::Win1252(", geprüft: ") + std::to_string(counts.reviewed);
}

}  // namespace vmk::lists
