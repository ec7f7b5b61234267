// The similarity mode on a small database of the four lists: which spellings find a listed name, which
// names stay unflagged, the score and its explanation, the address rule and the threshold.
#include "screening/similarity_index.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "platform/dialogs.h"
#include "publish/sanctions_db_writer.h"
#include "screening/database_unpack.h"
#include "screening/list_count_engine.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::screening {
namespace {

using testing::Entry;
using testing::TempDir;
using text::Win1252;
using Terms = std::array<std::string, 4>;

// Small data set. EU.2 has two rows, its name and an alias, to show that an entry counts once.
// Only EU.1 has an address, which the address tests use.
publish::SanctionsData Lists() {
  publish::SanctionsData data;
  data.entries = {
      Entry(ListId::EU, {{"OfficialDocument", "EU.1"},
                         {"WholeName", "Hans MÜLLER"},
                         {"Address", "Hauptstrasse 5, Berlin"}}),
      // One entity, two rows: its name and an alias.
      Entry(ListId::EU, {{"OfficialDocument", "EU.2"}, {"WholeName", "Muammar Mohammed Abu Minyar QADHAFI"}}),
      Entry(ListId::EU, {{"OfficialDocument", "EU.2"}, {"WholeName", "Moammar GADDAFI"}}),
      Entry(ListId::EU, {{"OfficialDocument", "EU.3"}, {"WholeName", "Mohammed ALI"}}),
      Entry(ListId::UN,
            {{"ReferenceNumber", "QDi.1"}, {"FirstName", "ABD AL-RAZZAQ"}, {"SecondName", "NASHWAN"}}),
      Entry(ListId::UK, {{"GroupID", "1"}, {"Name1", "Sergei"}, {"Name6", "PETROV"}, {"Address1", "Moscow"}}),
      Entry(ListId::US, {{"EntityNumber", "10"}, {"Name", "ROSNEFT TRADING LTD"}, {"City", "Geneva"}}),
      Entry(ListId::US,
            {{"EntityNumber", "11"}, {"Name", "BANK MELLI IRAN"}, {"AlternateName", "MELLI BANK PLC"}}),
      Entry(ListId::US, {{"EntityNumber", "12"}, {"Name", "ACME TRADING COMPANY"}}),
  };
  return data;
}

class SimilarityIndexTest : public ::testing::Test {
 protected:
  // Every test writes a fresh database in its own directory and builds the index from it; the test
  // stops unless all four lists are loaded.
  void SetUp() override {
    ASSERT_EQ(publish::WriteSanctionsDatabase(file_, Lists()), "");
    index_ = SimilarityIndexOf(file_);
    ASSERT_TRUE(index_ && index_->AllListsLoaded());
  }

  std::vector<SimilarityHit> Find(ListId list, const Terms& terms,
                                  int threshold = kDefaultSimilarityThreshold) {
    // Terms go through Win1252 before Prepare, so letters such as the Ü in Müller reach the index
    // in that encoding.
    return index_->Find(list, *index_->Prepare(Win1252Terms(terms)), threshold);
  }
  static Terms Win1252Terms(const Terms& terms) {
    return {Win1252(terms[0]), Win1252(terms[1]), Win1252(terms[2]), Win1252(terms[3])};
  }

  TempDir dir_;
  // dir_ is declared before file_, so it is constructed first and file_ can be built from its
  // path.
  std::filesystem::path file_ = dir_ / "KESTO.adb";
  std::shared_ptr<const SimilarityIndex> index_;
};

TEST_F(SimilarityIndexTest, FindsListedNamesUnderTheSpellingsCustomersUse) {
  const struct {
    Terms terms;
    ListId list;
  } cases[] = {
      {{"Mueller", "Hans", "", ""}, ListId::EU},                   // umlaut written out
      {{"Hans", "Müller", "", ""}, ListId::EU},                    // names swapped
      {{"MUELLER, Hans", "", "", ""}, ListId::EU},                 // both in one field
      {{"Qadhafi", "Muammar", "", ""}, ListId::EU},                // middle names dropped
      {{"Gaddafi", "Moammar", "", ""}, ListId::EU},                // an alias of the same entry
      {{"Nashwan", "Abd AlRazzaq", "", ""}, ListId::UN},           // hyphen dropped, words joined
      {{"Petrow", "Sergej", "", ""}, ListId::UK},                  // German transliteration
      {{"Rosneft Trading GmbH", "", "", ""}, ListId::US},          // another legal form
      {{"Rosneft Trading Limitted", "", "", ""}, ListId::US},      // a slip in the legal form
      {{"Melli Bank", "", "", ""}, ListId::US},                    // the alternate name
      {{"Mueller", "Hans", "Am Markt 1", "Hamburg"}, ListId::EU},  // another address hides nothing
  };
  for (const auto& c : cases) {
    const std::vector<SimilarityHit> hits = Find(c.list, c.terms);
    // Exactly one hit at the default threshold: the listed entry and no other.
    EXPECT_EQ(hits.size(), 1u) << c.terms[0] << " / " << c.terms[1];
  }
}

TEST_F(SimilarityIndexTest, OtherNamesSharingAWordOrAPrefixAreNotFlagged) {
  const Terms cases[] = {
      {"Schmidt", "Hans", "", ""},         // the given name alone
      {"Hansen", "", "", ""},              // a longer name starting like a listed one
      {"Mueller Bau GmbH", "", "", ""},    // a firm sharing a family name
      {"Ali", "Schneider", "", ""},        // a common listed given name with a German family name
      {"Bauer Trading GmbH", "", "", ""},  // a firm sharing a common firm word
      {"Petra", "Petrowski", "", ""},
  };
  for (const Terms& terms : cases) {
    // Every list is searched, not only the list holding the similar name, and none may return a
    // hit at the default threshold.
    for (const ListId list : kAllLists)
      EXPECT_TRUE(Find(list, terms).empty()) << terms[0] << " / " << terms[1];
  }
}

TEST_F(SimilarityIndexTest, EveryHitHasItsScoreAndWhatMetWhat) {
  std::vector<SimilarityHit> hits = Find(ListId::EU, {"Mueller", "Hans", "", ""});
  ASSERT_EQ(hits.size(), 1u);
  // An exact match of every name word scores 100. The terms flags mark which of the four search
  // fields took part; both address fields were empty here.
  EXPECT_EQ(hits[0].score, 100);
  EXPECT_EQ(hits[0].explanation, "Name: mueller = mueller, hans = hans");
  EXPECT_EQ(hits[0].terms, (std::array<bool, 4>{true, true, false, false}));

  // At threshold 50, a near spelling with an extra given name still hits. '~' marks a similar but
  // unequal word, '=' an equal one, and unmatched search words follow 'ohne Entsprechung'.
  hits = Find(ListId::EU, {"Muller", "Hans Peter", "", ""}, 50);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_LT(hits[0].score, 100);
  EXPECT_EQ(hits[0].explanation, "Name: muller ~ mueller, hans = hans; ohne Entsprechung: peter");

  hits = Find(ListId::UN, {"Nashwan", "Abd AlRazzaq", "", ""});
  ASSERT_EQ(hits.size(), 1u);
  // The joined 'AlRazzaq' is matched against the two listed words 'al razzaq' together.
  EXPECT_EQ(hits[0].explanation, "Name: nashwan = nashwan, abd = abd, alrazzaq = al razzaq");
}

TEST_F(SimilarityIndexTest, AnEntryCountsOnceByItsBestNameOrAlias) {
  const std::vector<SimilarityHit> hits = Find(ListId::EU, {"Gaddafi", "Moammar", "", ""});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].score, 100);
  // tableRow 3 is the third EU row written, the 'Moammar GADDAFI' alias. The lower-scoring name
  // row of EU.2 adds no second hit.
  EXPECT_EQ(hits[0].tableRow, 3);  // the alias row of the entry, not its name row
}

TEST_F(SimilarityIndexTest, AnAgreeingAddressRaisesTheScoreAndNoAddressLowersIt) {
  const Terms name = {"Muller", "Hans", "", ""};
  const int alone = Find(ListId::EU, name, 50).at(0).score;
  const SimilarityHit same = Find(ListId::EU, {name[0], name[1], "Hauptstr. 5", "Berlin"}, 50).at(0);
  const SimilarityHit other = Find(ListId::EU, {name[0], name[1], "Am Markt 1", "Hamburg"}, 50).at(0);
  EXPECT_GT(same.score, alone);
  // kAddressBonus is a fraction, so an agreeing address raises the score by at most kAddressBonus
  // times 100 points. A different address leaves the score and the address flags as they are
  // without one.
  EXPECT_LE(same.score, alone + static_cast<int>(kAddressBonus * 100));
  EXPECT_EQ(same.terms, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_NE(same.explanation.find("Adresse: 5 = 5, berlin = berlin"), std::string::npos) << same.explanation;
  EXPECT_EQ(other.score, alone);
  EXPECT_EQ(other.terms, (std::array<bool, 4>{true, true, false, false}));
}

TEST_F(SimilarityIndexTest, AHitIsAScoreAtOrAboveTheThreshold) {
  const Terms terms = {"Muller", "Hans Peter", "", ""};
  // Threshold 0 admits any score, which reads the score before the boundary is tested.
  const int score = Find(ListId::EU, terms, 0).at(0).score;
  // The threshold is inclusive: a threshold equal to the score still hits, and one point more does
  // not.
  EXPECT_EQ(Find(ListId::EU, terms, score).size(), 1u);
  EXPECT_TRUE(Find(ListId::EU, terms, score + 1).empty());
}

TEST_F(SimilarityIndexTest, HitsComeBestFirst) {
  // The low threshold 40 admits at least two entries, so the order between them can be checked.
  const std::vector<SimilarityHit> hits = Find(ListId::EU, {"Mohammed", "Ali Qadhafi", "", ""}, 40);
  ASSERT_GE(hits.size(), 2u);
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i - 1].score, hits[i].score);
}

// An address alone, a legal-form word alone or punctuation alone leaves no name word, so even
// threshold 0 finds nothing.
TEST_F(SimilarityIndexTest, TermsWithoutANameFindNothing) {
  for (const Terms& terms :
       {Terms{"", "", "Berlin", ""}, Terms{"GmbH", "", "", ""}, Terms{"...", "", "", ""}}) {
    for (const ListId list : kAllLists) EXPECT_TRUE(Find(list, terms, 0).empty()) << terms[0];
  }
}

TEST_F(SimilarityIndexTest, TheIndexOfAFileIsMadeAgainWhenTheFileChanges) {
  // An unchanged file gives back the very same shared index.
  EXPECT_EQ(SimilarityIndexOf(file_), index_);
  publish::SanctionsData data = Lists();
  data.entries.push_back(Entry(ListId::UK, {{"GroupID", "2"}, {"Name1", "Olga"}, {"Name6", "SMIRNOVA"}}));
  std::filesystem::remove(file_);
  ASSERT_EQ(publish::WriteSanctionsDatabase(file_, data), "");
  const std::shared_ptr<const SimilarityIndex> remade = SimilarityIndexOf(file_);
  ASSERT_TRUE(remade);
  // Rewriting the file makes SimilarityIndexOf build a new index, which finds the added UK entry;
  // a missing file gives nullptr.
  EXPECT_NE(remade, index_);
  EXPECT_EQ(remade->Find(ListId::UK, *remade->Prepare({"Smirnowa", "Olga", "", ""}), 90).size(), 1u);
  EXPECT_EQ(SimilarityIndexOf(dir_ / "missing.adb"), nullptr);
}

TEST_F(SimilarityIndexTest, WorkingCopiesOfOnePackShareOneIndexUntilThePackIsReplaced) {
  TempDir data;
  log::RunLog runLog;
  std::ostringstream shown;
  platform::HeadlessDialogs dialogs(shown);
  testing::WriteDatabasePack(data.path(), Lists());
  WorkingCopy first, second;
  ASSERT_TRUE(EnsureDatabaseUnpacked(data.path(), first, runLog, dialogs));
  ASSERT_TRUE(EnsureDatabaseUnpacked(data.path(), second, runLog, dialogs));
  // Each unpack makes its own working copy with its own path, yet both copies must share one
  // index.
  ASSERT_NE(first.Path(), second.Path());
  const std::shared_ptr<const SimilarityIndex> shared = SimilarityIndexOf(first.Path());
  ASSERT_TRUE(shared);
  EXPECT_EQ(SimilarityIndexOf(second.Path()), shared);

  publish::SanctionsData data2 = Lists();
  data2.entries.push_back(Entry(ListId::UK, {{"GroupID", "2"}, {"Name1", "Olga"}, {"Name6", "SMIRNOVA"}}));
  // The old pack is removed before the new one is written, so the third unpack takes the new data.
  std::filesystem::remove(data.path() / kPackName);
  testing::WriteDatabasePack(data.path(), data2);
  WorkingCopy third;
  ASSERT_TRUE(EnsureDatabaseUnpacked(data.path(), third, runLog, dialogs));
  const std::shared_ptr<const SimilarityIndex> remade = SimilarityIndexOf(third.Path());
  ASSERT_TRUE(remade);
  EXPECT_NE(remade, shared);
  EXPECT_EQ(remade->Find(ListId::UK, *remade->Prepare({"Smirnova", "Olga", "", ""}), 90).size(), 1u);
}

TEST_F(SimilarityIndexTest, TheListCountCountsTheHitsOfEveryListOnEveryCore) {
  SanctionsDatabase database(file_);
  ListCountEngine engine(database);
  // 200 records alternate between a listed name with its matching address and an unlisted name, so
  // the engine counts many records in one call.
  std::vector<SearchState> states(200);
  for (std::size_t i = 0; i < states.size(); ++i) {
    states[i].mode = kSimilarity;
    states[i].terms =
        i % 2 == 0 ? Terms{"Mueller", "Hans", "Hauptstr. 5", "Berlin"} : Terms{"Meier", "Eva", "", ""};
  }
  std::vector<RecordMatches> matches(states.size());
  engine.CountAll(states, matches);
  EXPECT_EQ(engine.FailedCounts(), 0);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const bool listed = i % 2 == 0;
    // Only the count at index 0 (EU, as matches[i][0] shows) is 1, and only for the listed
    // records; every other list stays at 0.
    EXPECT_EQ(states[i].hitCounts, (std::array<int, 4>{listed ? 1 : 0, 0, 0, 0})) << i;
    ASSERT_EQ(matches[i][0].size(), listed ? 1u : 0u);
    if (!listed) continue;
    EXPECT_EQ(matches[i][0][0].score, 100);
    EXPECT_EQ(matches[i][0][0].terms, (std::array<bool, 4>{true, true, true, true}));
    // rfind from position 0 checks that the explanation starts with this prefix; the address part
    // after it is not fixed here.
    EXPECT_EQ(matches[i][0][0].explanation.rfind("Name: mueller = mueller, hans = hans; Adresse: ", 0), 0u);
  }
}

}  // namespace
}  // namespace vmk::screening
