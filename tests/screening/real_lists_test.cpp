// Single searches of real names in a database that the publisher's build makes from the real list files:
// the UN consolidated list, the OFAC SDN files and the UK consolidated-list excerpt.
#include <gtest/gtest.h>

#include <set>

#include "screening/list_search.h"
#include "screening/sanctions_db.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

namespace fs = std::filesystem;

class RealListsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    database_ = testing::BuildRealListRelease(*dir_ / "release");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path Database() { return *database_; }

  void SetUp() override {
    if (!database_) GTEST_SKIP() << "the real list files are not in " << testing::RealListsFolder();
  }

  // The values that the hits of one list show under a label.
  static std::set<std::string> Search(ListId list, int mode, std::array<std::string, 4> terms,
                                      const char* label) {
    SearchState state;
    state.mode = mode;
    state.terms = std::move(terms);
    state.selection = {std::string(29, '1'), std::string(20, '1'), std::string(29, '1'),
                       std::string(33, '1')};
    testing::KeysOnlyHost host;
    log::RunLog runLog;
    EXPECT_EQ(PrepareSearch(state, host), 0);
    HitReport report;
    SearchList(list, state, Database(), report, runLog);
    std::set<std::string> values;
    for (const HitRow& row : report.rows) {
      if (row.label == label) values.insert(row.value);
    }
    return values;
  }

  static testing::TempDir* dir_;
  static std::optional<fs::path> database_;
};

testing::TempDir* RealListsTest::dir_ = nullptr;
std::optional<fs::path> RealListsTest::database_;

TEST_F(RealListsTest, ListedNamesAreFoundInTheModesWhoseKeysMatch) {
  struct Case {
    const char* name;
    ListId list;
    std::array<std::string, 4> terms;
    const char* label;
    const char* listed;
    std::array<bool, 4> foundInMode;
  };
  const Case cases[] = {
      {"exact US name",
       ListId::US,
       {"BANCO NACIONAL DE CUBA", "", "", ""},
       "Name",
       "BANCO NACIONAL DE CUBA",
       {true, true, true, true}},
      {"US alias",
       ListId::US,
       {"National Bank of Cuba", "", "", ""},
       "Alternate Name",
       "NATIONAL BANK OF CUBA",
       {true, true, true, true}},
      // Sounds alike but shares no word: the phonetic keys find it, plain text (and so all phonetics) not.
      {"US phonetic spelling",
       ListId::US,
       {"Banko Nasional Kuba", "", "", ""},
       "Name",
       "BANCO NACIONAL DE CUBA",
       {false, true, true, false}},
      {"US name with its address",
       ListId::US,
       {"BANCO NACIONAL DE CUBA", "", "Zweierstrasse", ""},
       "Name",
       "BANCO NACIONAL DE CUBA",
       {true, true, true, true}},
      {"UN individual",
       ListId::UN,
       {"Gaston", "Iyamuremye", "", ""},
       "Name 2",
       "IYAMUREMYE",
       {true, true, true, true}},
      {"UK first and last name",
       ListId::UK,
       {"Farooq", "Al-Qahtani", "", ""},
       "Name 6",
       "AL-QAHTANI",
       {true, true, true, true}},
  };
  for (const Case& c : cases) {
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
      EXPECT_EQ(Search(c.list, mode, c.terms, c.label).count(c.listed),
                c.foundInMode[static_cast<std::size_t>(mode)] ? 1u : 0u);
    }
  }
}

// Short words inside a name ("ABD", "AL") leave no empty key that the Soundex detail query would take as
// an alternative holding for every entry.
TEST_F(RealListsTest, SoundexSearchOfANameWithShortWordsFindsFewEntries) {
  SanctionsDatabase database(Database());
  for (const ListId list : kAllLists) {
    SCOPED_TRACE(Schema(list).name);
    int entries = 0;
    ASSERT_TRUE(database.Query("SELECT * FROM " + Schema(list).table, [&](const Row&) { ++entries; }));
    if (entries == 0) continue;
    SearchState state;
    state.mode = kSdx;
    state.terms = {"NASHWAN ABD AL-RAZZAQ ABD AL-BAQI", "", "", ""};
    testing::KeysOnlyHost host;
    log::RunLog runLog;
    ASSERT_EQ(PrepareSearch(state, host), 0);
    HitReport report;
    ASSERT_TRUE(SearchList(list, state, Database(), report, runLog));
    const int hits = state.hitCounts[static_cast<std::size_t>(Index(list))];
    // Each word's key is an alternative of its own, so every "ABD" of a list is found; an empty key would
    // have found every entry.
    EXPECT_LT(hits, entries / 2) << hits << " of " << entries;
    if (list == ListId::UN || list == ListId::UK) {
      EXPECT_GE(hits, 1);
    }
  }
}

// Every key column of the publisher's release holds its keys apart by single blanks.
TEST_F(RealListsTest, KeyColumnsHoldNoEmptyKeys) {
  SanctionsDatabase database(Database());
  for (const ListId list : kAllLists) {
    const ListSchema& schema = Schema(list);
    for (const ColumnInfo& column : schema.columns) {
      if (column.key == KeyKind::None) continue;
      const std::string name = "\"" + column.name + "\"";
      int bad = 0;
      ASSERT_TRUE(database.Query("SELECT " + name + " FROM " + schema.table + " WHERE " + name +
                                     " LIKE '%  %' OR " + name + " LIKE ' %' OR " + name + " LIKE '% '",
                                 [&](const Row&) { ++bad; }));
      EXPECT_EQ(bad, 0) << schema.table << "." << column.name;
    }
  }
}

}  // namespace
}  // namespace vmk::screening
