// The entries behind each count: the rows a count found, the same whether counted in memory or by
// SQLite, and which of the record's terms each of them holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "screening/list_count_engine.h"
#include "screening/prepare_search.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

using testing::Entry;

// Six entries: three EU, one each for UN, UK and US. EU rows 1 and 2 are both "Petrov", and only
// row 1 has "Sergei" and "Moskau".
publish::SanctionsData Lists() {
  publish::SanctionsData data;
  data.entries = {
      Entry(ListId::EU, {{"LastName", "Petrov"}, {"FirstName", "Sergei"}, {"Address", "Lenina 5, Moskau"}}),
      Entry(ListId::EU, {{"LastName", "Petrov"}, {"FirstName", "Ivan"}, {"Address", "Minsk"}}),
      Entry(ListId::EU, {{"Name", "Bank Melli"}, {"Address", "Tehran"}}),
      Entry(ListId::UN, {{"FirstName", "Sergei"}, {"SecondName", "Petrov"}, {"Address", "Moskau"}}),
      Entry(ListId::UK, {{"Name6", "Petrow"}, {"Name1", "Sergej"}, {"Address1", "Moskau"}}),
      Entry(ListId::US, {{"Name", "Melli Bank"}, {"City", "Tehran"}}),
  };
  return data;
}

// Sorted, so the expected rows do not depend on the order in which the engine reports matches.
std::vector<std::int64_t> Rows(const std::vector<EntryMatch>& matches) {
  std::vector<std::int64_t> rows;
  for (const EntryMatch& match : matches) rows.push_back(match.tableRow);
  std::sort(rows.begin(), rows.end());
  return rows;
}

class EntryMatches : public ::testing::Test {
 protected:
  // The engine is built on database_. Optionals are destroyed in reverse declaration order, so
  // engine_ goes before the database it uses.
  void SetUp() override {
    ASSERT_EQ(publish::WriteSanctionsDatabase(dir_ / "lists.adb", Lists()), "");
    database_.emplace(dir_ / "lists.adb");
    engine_.emplace(*database_);
  }

  // Runs PrepareSearch with KeysOnlyHost and expects 0, so every state a test counts has been
  // prepared.
  SearchState State(int mode, std::array<std::string, 4> terms) {
    SearchState state;
    state.mode = mode;
    state.terms = std::move(terms);
    testing::KeysOnlyHost host;
    EXPECT_EQ(PrepareSearch(state, host), 0);
    return state;
  }

  testing::TempDir dir_;
  std::optional<SanctionsDatabase> database_;
  std::optional<ListCountEngine> engine_;
};

TEST_F(EntryMatches, EachCountNamesItsEntriesAndTheTermsFoundInThem) {
  struct Case {
    int mode;
    std::array<std::string, 4> terms;
    ListId list;
    std::vector<std::int64_t> rows;  // the table rows, from 1 in the order written per list
    std::array<bool, 4> terms0;      // the terms found in the first of them
  };
  // Example: "Petrov Sergei Moskau" on EU matches only row 1, because row 2 has "Ivan" and
  // "Minsk", and row 1 holds all three terms.
  const Case cases[] = {
      {kPlainText, {"Petrov", "", "", ""}, ListId::EU, {1, 2}, {true, false, false, false}},
      {kPlainText, {"Petrov", "Sergei", "Moskau", ""}, ListId::EU, {1}, {true, true, true, false}},
      {kPlainText, {"Melli", "", "Tehran", ""}, ListId::US, {1}, {true, false, true, false}},
      {kSdx, {"Petroff", "", "", ""}, ListId::EU, {1, 2}, {true, false, false, false}},
      // The UK entry is written "Petrow Sergej": only the second name is found, by its phonetic key.
      {kAllPhonetics, {"Petrov", "Sergei", "", ""}, ListId::UK, {1}, {false, true, false, false}},
      {kAllPhonetics, {"Petrov", "Sergei", "", ""}, ListId::UN, {1}, {true, true, false, false}},
      {kPlainText, {"Niemand", "", "", ""}, ListId::EU, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terms[0] + " " + c.terms[1] + " mode " + std::to_string(c.mode));
    SearchState state = State(c.mode, c.terms);
    std::vector<EntryMatch> matches;
    const int count = engine_->Count(c.list, state, &matches);
    // Count must agree with the entries it reports.
    EXPECT_EQ(count, static_cast<int>(matches.size()));
    EXPECT_EQ(Rows(matches), c.rows);
    // A case without matches, such as "Niemand", has no first entry whose terms could be checked.
    if (!matches.empty()) {
      EXPECT_EQ(matches[0].terms, c.terms0);
    }
  }
}

// A statement too long for the in-memory counting goes to SQLite; its entries are the same rows.
TEST_F(EntryMatches, EntriesCountedBySqliteAreTheSameRows) {
  std::string many = "Petroff";
  // Gives a second term of 81 words, enough to push the statement past what the engine counts in
  // memory.
  for (int i = 0; i < 80; ++i) many += " Wort" + std::to_string(i);
  SearchState state = State(kSdx, {"Petroff", many, "", ""});
  std::vector<EntryMatch> matches;
  const long long before = engine_->SqlCounts();
  const int count = engine_->Count(ListId::EU, state, &matches);
  // SqlCounts rises by exactly one, so this single count went through SQLite.
  EXPECT_EQ(engine_->SqlCounts(), before + 1) << "counted by SQLite";
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Rows(matches), (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(matches[0].terms[0]) << "a short term is still told on the loaded columns";
  EXPECT_FALSE(matches[0].terms[1]) << "one too long to tell in memory is not claimed";
}

TEST_F(EntryMatches, CountAllPutsEachRecordsEntriesIntoItsElement) {
  std::vector<SearchState> states = {State(kPlainText, {"Petrov", "", "", ""}),
                                     State(kPlainText, {"Melli", "", "", ""})};
  // One RecordMatches per state, indexed here by list. The hit counts {1, 0, 0, 1} for "Melli"
  // place EU at index 0 and US at index 3.
  std::vector<RecordMatches> matches(states.size());
  engine_->CountAll(states, matches);
  EXPECT_EQ(matches[0][0].size(), 2u);
  EXPECT_EQ(matches[0][1].size(), 1u);
  EXPECT_EQ(matches[1][0].size(), 1u);
  EXPECT_EQ(matches[1][3].size(), 1u);
  // CountAll fills the states' hitCounts as well as the matches.
  EXPECT_EQ(states[1].hitCounts, (std::array<int, 4>{1, 0, 0, 1}));
}

}  // namespace
}  // namespace vmk::screening
