// The similarity mode: every listed name and alias scored against the terms of a search, token set
// against token set, and the entries scoring at or above a threshold returned with their score and
// with which term tokens met which listed tokens.
//
// Names are folded and split as similarity_text.h describes. Two tokens are alike by their Jaro-Winkler
// similarity, raised where their Double Metaphone or SDX keys agree; two neighbouring tokens also count
// as one ("Abu Bakr" and "Abubakr"). A token weighs by how rare it is in the lists, so "Mohammed" or
// "Trading" counts less than a rare family name. A name's score blends how much of the terms' weight it
// matches with how much of its own, the terms' share the larger where two of its tokens were met (so a
// listed middle name left out costs little); an entry scores by its best name or alias. An address adds:
// where the terms' address tokens agree with the entry's addresses, the score rises by up to
// kAddressBonus; a name hit never needs an address.
//
// Candidates come from an index of the listed tokens (their three-letter sequences and phonetic keys),
// never from a scan of the lists.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "screening/sanctions_db.h"
#include "screening/sanctions_schema.h"

namespace vmk::screening {

// Scores and weights, in percent where they meet the user.
inline constexpr double kTokenMatch = 0.88;      // two tokens this alike count as the same name part
inline constexpr double kTermsShare = 0.75;      // the terms' coverage in a name's score; the rest the name's
inline constexpr double kTermsShareOfTwo = 0.9;  // the same where two listed tokens or more were met
inline constexpr double kAddressBonus = 0.05;    // what fully agreeing addresses add to a name's score
inline constexpr double kAddressFloor = 0.60;    // a name scoring less gains nothing from its address

// A listed entry found: the table row of its best-matching name, its score and the explanation.
struct SimilarityHit {
  std::int64_t tableRow = 0;
  int score = 0;  // percent, 0 to 100
  // Windows-1252, e.g. "Name: hans = hans, mueller ~ muller; ohne Entsprechung: peter; Adresse: berlin =
  // berlin".
  std::string explanation;
  std::array<bool, 4> terms{};  // which terms took part: name terms matched, address terms agreed
};

// The terms of one search, folded and looked up once for all four lists.
struct SimilarityQuery;

class SimilarityIndex {
 public:
  // Reads the names and addresses of every list table of the open database; a table that cannot be
  // read leaves its list unloaded.
  explicit SimilarityIndex(SanctionsDatabase& database);
  ~SimilarityIndex();
  SimilarityIndex(const SimilarityIndex&) = delete;
  SimilarityIndex& operator=(const SimilarityIndex&) = delete;

  bool Loaded(ListId list) const;
  bool AllListsLoaded() const;

  // The terms (Windows-1252: two names, two addresses) prepared for Find. Thread-safe.
  std::shared_ptr<const SimilarityQuery> Prepare(const std::array<std::string, 4>& terms) const;
  // The entries of the list scoring at least `threshold` percent, best first. Thread-safe.
  std::vector<SimilarityHit> Find(ListId list, const SimilarityQuery& query, int threshold) const;

  struct Lists;

 private:
  std::unique_ptr<Lists> lists_;
  std::uint64_t serial_;  // tells this index's entries in a thread's cache of token similarities
};

// A percent as the reports write it: "93 %".
std::string PercentText(int percent);

// The index of the database file, made at the first call and again whenever the lists have changed
// since; nothing when the file cannot be opened. Every working copy unpacked from one pack holds the same
// rows under the same row ids, so copies of a release noted below share one index; any other file is
// told by its path, time and size. Thread-safe: one index is made at a time, and the index handed out
// stays valid while held.
std::shared_ptr<const SimilarityIndex> SimilarityIndexOf(const std::filesystem::path& databaseFile);

// What names the pack a working copy is unpacked from: its path, time and size; "" when it cannot be read.
std::string ReleaseOfPack(const std::filesystem::path& pack);
// Notes that the copy was unpacked from that release, and forgets it again when the copy is deleted.
void NoteReleaseOf(const std::filesystem::path& copy, const std::string& release);
void ForgetReleaseOf(const std::filesystem::path& copy);

}  // namespace vmk::screening
