// What the benchmarks share: sanctions lists of realistic size made of generated names, names and
// addresses in the same style, and a search host that only makes the keys.
#pragma once

#include <random>
#include <string>

#include "publish/sanctions_db_writer.h"
#include "screening/prepare_search.h"

namespace vmk::bench {

// Names and addresses made of syllables, so the key columns look like those of real lists.
class NameMaker {
 public:
  explicit NameMaker(unsigned seed = 20261211) : random_(seed) {}
  std::string Word(int syllables);
  std::string Name();
  std::string Address();

 private:
  std::mt19937 random_;
};

// The preparation of a search without whitelist and messages: it only makes the keys of the mode.
class KeysOnlyHost : public screening::SearchHost {
 public:
  screening::RunMode Mode() const override { return screening::RunMode::Interactive; }
  bool WhitelistSwitchOn() const override { return false; }
  void ApplyWhitelist(screening::SearchState&) override {}
  void RefuseNoSearchTerm() override {}
  void BeforeMakingKeys() override {}
  log::RunLog& RunLog() override { return runLog_; }

 private:
  log::RunLog runLog_;
};

// EU 20 000, UN 1 500, UK 5 000 and US 30 000 rows.
publish::SanctionsData GenerateLists();

}  // namespace vmk::bench
