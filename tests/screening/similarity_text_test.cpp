#include "screening/similarity_text.h"

#include <gtest/gtest.h>

#include "text/cp1252.h"

namespace vmk::screening {
namespace {

using text::Win1252;

TEST(SimilarityText, FoldsCaseUmlautsAccentsAndPunctuation) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Müller GmbH & Co. KG", "mueller gmbh co kg"},
      {"STRASSE Straße 1a", "strasse strasse 1a"},
      {"  O'Neil-Smith,  Jürgen ", "o neil smith juergen"},
      {"ŠKODA Élan Øresund Ærø", "skoda elan oresund aero"},
      {"...", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldForSimilarity(Win1252(c.text)), c.folded) << c.text;
}

TEST(SimilarityText, TokensLeaveOutLegalFormsAndNoiseWords) {
  using Tokens = std::vector<std::string>;
  const struct {
    const char* text;
    Tokens tokens;
  } cases[] = {
      {"Müller GmbH & Co. KG", {"mueller"}},
      {"Bank Melli Iran PLC", {"bank", "melli", "iran"}},
      {"Stal Polska Sp. z o.o.", {"stal", "polska"}},
      {"Schmidt e.K.", {"schmidt"}},
      {"E. K. Schmidt", {"e", "k", "schmidt"}},  // initials, not a legal form
      {"Nord UG (haftungsbeschränkt)", {"nord"}},
      {"Rossi S.r.l.", {"rossi"}},
      {"Ltd", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SimilarityTokens(Win1252(c.text)), c.tokens) << c.text;
  EXPECT_EQ(SimilarityTokens("Handelshaus Bank Melli", {"Handelshaus", "BANK"}), Tokens{"melli"});
}

TEST(SimilarityText, JaroWinklerGivesTheKnownValues) {
  const struct {
    const char* a;
    const char* b;
    double similarity;
  } cases[] = {
      {"martha", "marhta", 0.9611},
      {"dwayne", "duane", 0.84},
      {"dixon", "dicksonx", 0.8133},
      {"mueller", "mueller", 1.0},
      {"abc", "xyz", 0.0},
      {"", "", 1.0},
      {"a", "", 0.0},
      {"dragunov", "dragunow", 0.95},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(JaroWinkler(c.a, c.b), c.similarity, 0.0001) << c.a << " / " << c.b;
    EXPECT_DOUBLE_EQ(JaroWinkler(c.a, c.b), JaroWinkler(c.b, c.a)) << "symmetric";
  }
}

}  // namespace
}  // namespace vmk::screening
