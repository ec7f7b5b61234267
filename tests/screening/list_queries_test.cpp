/*
 * Checks the SQL text that BuildDetailQuery and BuildCountQuery produce for each list and search
 * mode, by comparing whole statements and by finding substrings, and then runs built statements
 * against a small database written with WriteSanctionsDatabase. The Terms helper fills only the
 * four plain-text terms; the SDX and DM keys are set directly on SearchState, as each mode reads
 * them. Some tests inspect the SearchState after a build, because UK and US statements that read
 * DM keys write completed key pairs back into dmKeys. The database fixture counts result rows
 * through SanctionsDatabase::Query.
 */
#include "screening/list_queries.h"

#include <gtest/gtest.h>

#include "publish/sanctions_db_writer.h"
#include "screening/sanctions_db.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

using testing::Entry;
using testing::TempDir;

// Omitted terms stay empty, and the builders turn an empty term into LIKE '%%' alternatives, as
// the first test's expected text shows.
SearchState Terms(std::string t1, std::string t2 = "", std::string t3 = "", std::string t4 = "") {
  SearchState state;
  state.terms = {std::move(t1), std::move(t2), std::move(t3), std::move(t4)};
  return state;
}

// Terms 0 and 1 are matched against the name columns and terms 2 and 3 against the address
// columns. Each word of a term, split on blanks, becomes one OR alternative per column, so the
// two-word first term gives 2 words × 5 columns = 10 alternatives. The two terms of a pair are
// joined by AND.
TEST(DetailQuery, PlainEuStatementReadsExactlyAsWritten) {
  SearchState state = Terms("Bank Melli", "", "Teheran", "");
  EXPECT_EQ(
      BuildDetailQuery(ListId::EU, kPlainText, state),
      "SELECT  * FROM EUGlobal WHERE ((FirstName LIKE '%Bank%' OR FirstName LIKE '%Melli%' OR "
      "LastName LIKE '%Bank%' OR LastName LIKE '%Melli%' OR MiddleName LIKE '%Bank%' OR MiddleName LIKE "
      "'%Melli%' OR WholeName LIKE '%Bank%' OR WholeName LIKE '%Melli%' OR Name LIKE '%Bank%' OR Name LIKE "
      "'%Melli%') AND (FirstName LIKE '%%' OR LastName LIKE '%%' OR MiddleName LIKE '%%' OR WholeName LIKE "
      "'%%' OR Name LIKE '%%')) AND ((Address LIKE '%Teheran%' OR AddrOther LIKE '%Teheran%') AND (Address "
      "LIKE '%%' OR AddrOther LIKE '%%'))");
}

// The cases show that detail statements split UK SDX keys into words while counts keep them whole.
// They also show that DM keys are trimmed but not split, and that in UK and US DM statements an
// empty key takes the value of its filled partner.
TEST(DetailQuery, StatementsOfTheOtherShapes) {
  struct Case {
    const char* name;
    ListId list;
    int mode;
    bool count;
    std::array<std::string, 4> values;  // terms, SDX keys or DM keys, as the mode uses them
    std::string expected;
  };
  const Case cases[] = {
      {"UK SDX detail: two values by AND on one column, expanded",
       ListId::UK,
       kSdx,
       false,
       {"a b", "c d", "e", ""},
       "Select  * FROM Boe WHERE (SDXName LIKE '%a%' OR SDXName LIKE '%b%' AND SDXName LIKE '%c%' OR SDXName "
       "LIKE '%d%') AND (SDXAddress LIKE '%e%' AND SDXAddress LIKE '%%')"},
      {"UK SDX count: raw values",
       ListId::UK,
       kSdx,
       true,
       {"a b", "c d", "e", ""},
       "Select  * FROM Boe WHERE (SDXName LIKE '%a b%' AND SDXName LIKE '%c d%') AND (SDXAddress LIKE '%e%' "
       "AND "
       "SDXAddress LIKE '%%')"},
      {"UK DM detail: trimmed, not expanded, pairs completed",
       ListId::UK,
       kDoubleMetaphone,
       false,
       {" PNK ML ", "", "", "TRN"},
       "Select  * FROM Boe WHERE (DMName LIKE '%PNK ML%' OR DMName LIKE '%PNK ML%') AND (DMAddress LIKE "
       "'%TRN%' "
       "OR DMAddress LIKE '%TRN%')"},
      {"UN SDX detail: the address values share one group",
       ListId::UN,
       kSdx,
       false,
       {"B8300000", "", "T9800000", ""},
       "SELECT  * FROM UNGlobalINDIV WHERE ((SDXFirstName LIKE '%B8300000%' OR SDXSecondName LIKE "
       "'%B8300000%' OR "
       "SDXAlias LIKE '%B8300000%') AND (SDXFirstName LIKE '%%' OR SDXSecondName LIKE '%%' OR SDXAlias LIKE "
       "'%%')) AND (SDXAddress LIKE '%T9800000%' OR SDXAddress LIKE '%%')"},
      {"US DM count: trimmed",
       ListId::US,
       kDoubleMetaphone,
       true,
       {"PNK ML ", "X", "", ""},
       "Select  * FROM USConsolidated WHERE (DMName LIKE '%PNK ML%' OR DMName LIKE '%X%') AND (DMAddress "
       "LIKE "
       "'%%' OR DMAddress LIKE '%%')"},
      {"EU DM detail: no DMName column, last name first for D1",
       ListId::EU,
       kDoubleMetaphone,
       false,
       {"PNK", "", "", ""},
       "SELECT  * FROM EUGlobal WHERE ((DMLastName LIKE '%PNK%' OR DMFirstName LIKE '%PNK%' OR DMMiddleName "
       "LIKE "
       "'%PNK%' OR DMWholeName LIKE '%PNK%') AND (DMFirstName LIKE '%%' OR DMLastName LIKE '%%' OR "
       "DMMiddleName "
       "LIKE '%%' OR DMWholeName LIKE '%%')) AND ((DMAddress LIKE '%%' OR DMAddrOther LIKE '%%') AND "
       "(DMAddress "
       "LIKE '%%' OR DMAddrOther LIKE '%%'))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchState state;
    // Only the key array for the case's mode is filled and the terms stay empty, so the statements
    // can come only from the keys.
    if (c.mode == kSdx) state.sdxKeys = c.values;
    if (c.mode == kDoubleMetaphone) state.dmKeys = c.values;
    const auto statement =
        c.count ? BuildCountQuery(c.list, c.mode, state) : BuildDetailQuery(c.list, c.mode, state);
    EXPECT_EQ(statement, c.expected);
  }
}

// In kAllPhonetics the statement has three parenthesised parts, built from the terms, the SDX keys
// and the DM keys. The detail statement joins them with AND, the count statement with OR, which is
// what the '))) AND (((' and '))) OR (((' searches check.
TEST(Queries, ModeThreeJoinsThePartsByAndForDetailAndByOrForCount) {
  SearchState state = Terms("Bank Melli");
  state.sdxKeys = {"B8300000 M7000000", "B8300000 M7000000", "", ""};
  state.dmKeys = {"PNK ML ", "", "", ""};
  const std::string detail = *BuildDetailQuery(ListId::UN, kAllPhonetics, state);
  const std::string count = *BuildCountQuery(ListId::UN, kAllPhonetics, state);
  EXPECT_NE(detail.find("))) AND (((SDXFirstName LIKE '%B8300000%' OR SDXFirstName LIKE '%M7000000%'"),
            std::string::npos)
      << detail;
  // The trailing blank of a mode-3 key expands into an alternative that holds for every non-NULL value.
  EXPECT_NE(detail.find("DMFirstName LIKE '%PNK%' OR DMFirstName LIKE '%ML%' OR DMFirstName LIKE '%%'"),
            std::string::npos)
      << detail;
  // The count statement keeps each term and key whole rather than splitting it into words, and in
  // this mode it also keeps the DM key's trailing blank.
  EXPECT_NE(count.find("Alias LIKE '%Bank Melli%')"), std::string::npos) << count;
  EXPECT_NE(count.find("))) OR (((SDXFirstName LIKE '%B8300000 M7000000%'"), std::string::npos) << count;
  EXPECT_NE(count.find("DMFirstName LIKE '%PNK ML %'"), std::string::npos) << count;
}

// For EU counts, SDX keys are split into words only in kSdx. Under kAllPhonetics the same key is
// matched as one string.
TEST(Queries, EuCountQueryExpandsSdxKeysOnlyInTheSdxMode) {
  SearchState state;
  state.sdxKeys = {"B8300000 M7000000", "", "", ""};
  EXPECT_NE(
      BuildCountQuery(ListId::EU, kSdx, state)->find("SDXFirstName LIKE '%B8300000%' OR SDXFirstName LIKE"),
      std::string::npos);
  EXPECT_NE(
      BuildCountQuery(ListId::EU, kAllPhonetics, state)->find("SDXFirstName LIKE '%B8300000 M7000000%'"),
      std::string::npos);
}

// Modes 4 and -1 lie outside kPlainText..kAllPhonetics, so both builders return an empty optional
// for every list instead of a statement.
TEST(Queries, ModeOutsideTheRangeBuildsNoStatement) {
  SearchState state = Terms("x y");
  for (ListId list : kAllLists) {
    EXPECT_FALSE(BuildDetailQuery(list, 4, state).has_value());
    EXPECT_FALSE(BuildCountQuery(list, -1, state).has_value());
  }
}

// DM keys form the pairs (0,1) and (2,3). UK completes each pair inside the passed SearchState,
// turning {"", PNK, TRN, ""} into {PNK, PNK, TRN, TRN}. EU and UN leave dmKeys as given and emit
// '%%' for the empty key.
TEST(KeyPairs, OnlyTheUkAndUsStatementsCompleteTheDoubleMetaphonePairs) {
  SearchState state;
  state.dmKeys = {"", "PNK", "TRN", ""};
  const std::string eu = *BuildDetailQuery(ListId::EU, kDoubleMetaphone, state);
  const std::string un = *BuildDetailQuery(ListId::UN, kDoubleMetaphone, state);
  EXPECT_EQ(state.dmKeys, (std::array<std::string, 4>{"", "PNK", "TRN", ""}));
  EXPECT_NE(eu.find("(DMLastName LIKE '%%'"), std::string::npos);
  EXPECT_NE(un.find("DMAddress LIKE '%TRN%' OR DMAddress LIKE '%%'"), std::string::npos);
  BuildDetailQuery(ListId::UK, kDoubleMetaphone, state);
  EXPECT_EQ(state.dmKeys, (std::array<std::string, 4>{"PNK", "PNK", "TRN", "TRN"}));

  SearchState plain;
  plain.dmKeys = {"", "PNK", "", ""};
  // US builds in modes that do not read DM keys leave them untouched. The kAllPhonetics count
  // reads them and fills dmKeys[0] from dmKeys[1].
  BuildDetailQuery(ListId::US, kPlainText, plain);
  BuildDetailQuery(ListId::US, kSdx, plain);
  EXPECT_EQ(plain.dmKeys[0], "");
  BuildCountQuery(ListId::US, kAllPhonetics, plain);
  EXPECT_EQ(plain.dmKeys[0], "PNK");
}

// Builds a database with a few entries whose texts carry the characters that could break a statement.
class QueriesOnDatabase : public ::testing::Test {
 protected:
  // The entries include an EU name holding an apostrophe, a percent sign, an underscore and a
  // semicolon, and the same surname under each list's own column names. ASSERT_EQ stops the test
  // if the writer returns a non-empty error text.
  void SetUp() override {
    publish::SanctionsData data;
    data.entries = {
        Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Ferdowsi Ave"}}),
        Entry(ListId::EU, {{"Name", "Melli Bank"}, {"Address", "Ferdowsi Ave"}}),
        Entry(ListId::EU, {{"Name", "O'Brien 50% _x; Ltd"}, {"Address", "Dublin"}}),
        Entry(ListId::UN, {{"FirstName", "O'BRIEN"}, {"Address", "Dublin"}}),
        Entry(ListId::UK, {{"Name6", "O'Brien"}, {"Address1", "Dublin"}}),
        Entry(ListId::US, {{"Name", "O'BRIEN, Sean"}, {"Address", "1 Main St"}, {"City", "Dublin"}}),
    };
    ASSERT_EQ(publish::WriteSanctionsDatabase(file_, data), "");
  }

  // Opens the database anew for each statement and counts the rows through the callback. A failed
  // query fails the test and prints the statement, but the row count is still returned.
  int Count(const std::string& statement) {
    SanctionsDatabase database(file_);
    int rows = 0;
    EXPECT_TRUE(database.Query(statement, [&](const Row&) { ++rows; })) << statement;
    return rows;
  }

  TempDir dir_;
  // The path is formed from dir_, which is declared first and is therefore constructed before this
  // member is initialised.
  std::filesystem::path file_ = dir_ / "KESTO.adb";
};

// Every combination of six awkward terms, four lists and the modes kPlainText to kAllPhonetics
// must build a statement that the database accepts. One term closes the quote and appends a DROP
// TABLE statement, so the final count checks that EUGlobal still holds its three rows.
TEST_F(QueriesOnDatabase, EveryStatementRunsWhateverTheTermsHold) {
  for (const char* term : {"O'Brien", "50%", "_x;", "'; DROP TABLE EUGlobal; --", "a  b", ""}) {
    for (ListId list : kAllLists) {
      for (int mode = kPlainText; mode <= kAllPhonetics; ++mode) {
        SCOPED_TRACE(std::string(term) + " / " + Schema(list).name + " / mode " + std::to_string(mode));
        SearchState state = Terms(term, term, term, term);
        // The same raw text also goes in as the SDX and DM keys, so the phonetic parts of the
        // statement receive the quote and the wildcard characters too.
        state.sdxKeys = state.terms;
        state.dmKeys = state.terms;
        Count(*BuildDetailQuery(list, mode, state));
        Count(*BuildCountQuery(list, mode, state));
      }
    }
  }
  EXPECT_EQ(Count("SELECT * FROM EUGlobal"), 3);
}

// In each list exactly one stored row contains the apostrophe name, and it must be the only row
// found.
TEST_F(QueriesOnDatabase, ApostropheTermsAreSearchedFor) {
  SearchState state = Terms("O'Brien");
  EXPECT_EQ(Count(*BuildDetailQuery(ListId::EU, kPlainText, state)), 1);
  EXPECT_EQ(Count(*BuildDetailQuery(ListId::UN, kPlainText, state)), 1);
  EXPECT_EQ(Count(*BuildCountQuery(ListId::UK, kPlainText, state)), 1);
  EXPECT_EQ(Count(*BuildCountQuery(ListId::US, kPlainText, state)), 1);
}

// The detail statement splits the two-word term and finds both EU names containing those words in
// either order. The count statement matches the whole text, so it finds only the name where the
// words stand together in that order.
TEST_F(QueriesOnDatabase, DetailMatchesEachWordWhileCountMatchesTheWholeText) {
  SearchState state = Terms("Bank Melli");
  EXPECT_EQ(Count(*BuildDetailQuery(ListId::EU, kPlainText, state)), 2);
  EXPECT_EQ(Count(*BuildCountQuery(ListId::EU, kPlainText, state)), 1);
}

// Wildcards are not escaped: '_' in B_nk matches any single character, so it finds the two EU
// names containing Bank, and '%' inside a term spans the text between Melli and Iran.
TEST_F(QueriesOnDatabase, PercentAndUnderscoreKeepTheirLikeMeaning) {
  SearchState underscore = Terms("B_nk");
  EXPECT_EQ(Count(*BuildDetailQuery(ListId::EU, kPlainText, underscore)), 2);
  SearchState wildcard = Terms("Melli%Iran");
  EXPECT_EQ(Count(*BuildCountQuery(ListId::EU, kPlainText, wildcard)), 1);
}

}  // namespace
}  // namespace vmk::screening
