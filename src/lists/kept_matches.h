// The entries the last list search of kept master data matched, stored beside the records in KSD.adb
// (table LetzteTreffer), so that screening the same customers again after a list update can tell what
// changed: hits that are new, hits re-opened because their listed entry changed, hits that are gone.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "screening/sanctions_db.h"
#include "screening/sanctions_schema.h"

namespace vmk::lists {

struct KeptMatch {
  std::string id;
  std::array<std::string, 4> terms;
  screening::ListId list = screening::ListId::EU;
  std::string number, name, state, verdict;
};

// Customer key, list index and entry number: one matched entry of one customer.
using KeptMatchKey = std::tuple<std::string, int, std::string>;
using KeptMatches = std::map<KeptMatchKey, KeptMatch>;

// The matched entries the working copy's ListMatch holds after a run, one per customer and entry.
KeptMatches MatchesOfRun(screening::SanctionsDatabase& database);
// Replaces the store's LetzteTreffer with them; false when the store cannot be written.
bool SaveKeptMatches(const std::filesystem::path& storeDirectory, const KeptMatches& matches);
// Those of the last run of kept master data; none when there was none.
KeptMatches ReadKeptMatches(const std::filesystem::path& storeDirectory);

}  // namespace vmk::lists
