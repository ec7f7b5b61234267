/*
 * Drives PrepareSearch through a FakeHost that counts which hooks it calls, and checks three
 * things: the SDX and Double Metaphone keys it writes for each search mode, when the whitelist
 * hook runs for each run mode, and the refusal when the whitelist empties the only term. Each case
 * builds a fresh host and state, so every counter starts at zero. TermSdxKey and WordwiseDmKey are
 * also checked on single terms, including terms whose words yield no key at all.
 */
#include "screening/prepare_search.h"

#include <gtest/gtest.h>

#include "screening/search_keys.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

// Counts each hook call so the tests can assert how often PrepareSearch reached it. The whitelist
// blanks every term equal to removeWord, so with the default empty removeWord it only rewrites
// terms that are already empty.
class FakeHost : public SearchHost {
 public:
  RunMode mode = RunMode::Interactive;
  bool whitelistSwitch = false;
  int whitelistRuns = 0, refusals = 0, keyStarts = 0;
  std::string removeWord;  // the whitelist of this host: drops this term
  testing::FakeClock clock;
  // Declared after clock, so clock is constructed first, because it is passed to runLog's
  // constructor.
  log::RunLog runLog{clock};

  RunMode Mode() const override { return mode; }
  bool WhitelistSwitchOn() const override { return whitelistSwitch; }
  void ApplyWhitelist(SearchState& state) override {
    ++whitelistRuns;
    for (std::string& term : state.terms) {
      if (term == removeWord) term.clear();
    }
  }
  void RefuseNoSearchTerm() override { ++refusals; }
  void BeforeMakingKeys() override { ++keyStarts; }
  log::RunLog& RunLog() override { return runLog; }
};

// Sets only mode and terms; every other field keeps SearchState's defaults.
SearchState StateFor(int mode, std::array<std::string, 4> terms) {
  SearchState state;
  state.mode = mode;
  state.terms = std::move(terms);
  return state;
}

TEST(PrepareSearch, MakesTheKeysOfEachMode) {
  struct Case {
    const char* name;
    int mode;
    std::array<std::string, 4> terms, sdx, dm;
  };
  // Sentinel put into both key arrays beforehand: a case that expects kept proves that its mode
  // left those keys untouched.
  const std::array<std::string, 4> kept = {"keep", "keep", "keep", "keep"};
  const Case cases[] = {
      {"plain text makes no keys", kPlainText, {"Bank Melli", "", "", ""}, kept, kept},
      {"SDX: trimmed word keys, pairs completed",
       kSdx,
       {"", "Bank Melli", "Teheran-Nord", ""},
       {"B8300000 M7000000", "B8300000 M7000000", "D9800000 M9600000", "D9800000 M9600000"},
       kept},
      {"SDX: short words give blanks that the trim removes inside only",
       kSdx,
       {"Al Bank", "", "", ""},
       {"B8300000", "B8300000", "", ""},
       kept},
      {"Double Metaphone: the whole term, blanks included, no pairs",
       kDoubleMetaphone,
       {"Bank Melli", "", "John Smith", ""},
       kept,
       {"PNKM", "", "JNSM", ""}},
      {"all: SDX as mode 1, DM word by word each followed by a blank, empty terms give empty keys",
       kAllPhonetics,
       {"Bank  Melli", "", "", ""},
       {"B8300000 M7000000", "B8300000 M7000000", "", ""},
       {"PNK ML ", "", "", ""}},
      // An empty Double Metaphone key lets the UK and US queries complete its pair; a blank would not.
      {"all: terms of words without keys give empty keys",
       kAllPhonetics,
       {"Bank", "&", "12", "10 & 20"},
       {"B8300000", "B8300000", "", ""},
       {"PNK ", "", "", ""}},
      {"SDX: short words in a name leave nothing between the other keys",
       kSdx,
       {"Nashwan Abd Al-Razzaq", "El Van De", "", ""},
       {"M3800000 A1600000 R5500000", "F8000000", "", ""},
       kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    SearchState state = StateFor(c.mode, c.terms);
    state.sdxKeys = kept;
    state.dmKeys = kept;
    EXPECT_EQ(PrepareSearch(state, host), 0);
    EXPECT_EQ(state.sdxKeys, c.sdx);
    EXPECT_EQ(state.dmKeys, c.dm);
    // BeforeMakingKeys is expected exactly once per successful call, even for plain text, which
    // makes no keys.
    EXPECT_EQ(host.keyStarts, 1);
  }
}

TEST(PrepareSearch, WhitelistRunsInteractivelyOnlyWithTheSwitchButAlwaysUnattended) {
  struct Case {
    RunMode mode;
    bool switchOn;
    int runs;
  };
  // Only Interactive consults the switch. DatabaseUpdate never runs the whitelist, and the three
  // batch modes run it even with the switch off.
  const Case cases[] = {{RunMode::Interactive, false, 0},    {RunMode::Interactive, true, 1},
                        {RunMode::DatabaseUpdate, false, 0}, {RunMode::SingleSearchBatch, false, 1},
                        {RunMode::ListBatch, false, 1},      {RunMode::ScheduledListSearch, false, 1}};
  for (const Case& c : cases) {
    FakeHost host;
    host.mode = c.mode;
    host.whitelistSwitch = c.switchOn;
    // A plain-text term is enough, because this test only counts whitelist runs.
    SearchState state = StateFor(kPlainText, {"Muster", "", "", ""});
    PrepareSearch(state, host);
    EXPECT_EQ(host.whitelistRuns, c.runs) << static_cast<int>(c.mode) << " " << c.switchOn;
  }
}

TEST(PrepareSearch, RefusesWhenTheWhitelistLeavesNoTerm) {
  FakeHost host;
  host.whitelistSwitch = true;
  host.removeWord = "GmbH";
  // The whitelist clears "GmbH", leaving no term, so PrepareSearch must return -1, refuse once,
  // never reach BeforeMakingKeys and leave the first SDX key empty.
  SearchState state = StateFor(kSdx, {"GmbH", "", "", ""});
  EXPECT_EQ(PrepareSearch(state, host), -1);
  EXPECT_EQ(host.refusals, 1);
  EXPECT_EQ(host.keyStarts, 0);
  EXPECT_EQ(state.sdxKeys[0], "");
}

TEST(TermKeys, WordsWithoutKeysLeaveNothing) {
  struct Case {
    const char* term;
    const char* sdx;
    const char* dm;
  };
  // Both functions end every key with a blank. Words that give no key add nothing: 'A El De' gives
  // an empty SDX text but 'A AL T ' for Double Metaphone. A hyphenated word stays one Double
  // Metaphone word ('Bank-Melli' gives 'PNKM '), while SDX gives two keys for it.
  const Case cases[] = {
      {"Bank-Melli", "B8300000 M7000000 ", "PNKM "},
      {"Bank  Melli", "B8300000 M7000000 ", "PNK ML "},
      {" Al Bank ", "B8300000 ", "AL PNK "},
      {"Nashwan Abd Al-Razzaq Abd Al-Baqi", "M3800000 A1600000 R5500000 A1600000 B5000000 ",
       "NXN APT ALRS APT ALPK "},
      {"a--b", "", "AP "},
      {"A El De", "", "A AL T "},
      {"", "", ""},
      {"   ", "", ""},
      {"&", "", ""},
      {"12", "", ""},
      {"10 & 20", "", ""},
      {"12 Berlin", "B9780000 ", "PRLN "},
      {"10115 Berlin 2026", "B9780000 ", "PRLN "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.term + "'");
    EXPECT_EQ(TermSdxKey(c.term), c.sdx);
    EXPECT_EQ(WordwiseDmKey(c.term), c.dm);
  }
}

}  // namespace
}  // namespace vmk::screening
