/*
 * Checks the screening text helpers through table-driven cases. Folding lowers case, spells
 * umlauts and ß out, drops accents and turns runs of punctuation and space into single spaces.
 * Tokenising drops legal forms and caller-given noise words. Jaro-Winkler is checked against known
 * values and for symmetry. A letter-by-letter reference is also compared with the library function
 * on random words whose lengths straddle 32 and 64 letters, so each boundary of the fast path is
 * exercised.
 */
#include "screening/similarity_text.h"

#include <gtest/gtest.h>

#include <random>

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
  // Inputs are passed as Windows-1252 bytes, the form the folding reads; the "..." case shows that
  // a text of punctuation alone folds to nothing.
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
  // The second argument adds noise words that are matched regardless of case ("BANK" removes
  // "bank") and removed along with the legal forms.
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
    // Symmetry is checked with exact equality, not within the tolerance used above.
    EXPECT_DOUBLE_EQ(JaroWinkler(c.a, c.b), JaroWinkler(c.b, c.a)) << "symmetric";
  }
}

// The textbook algorithm, letter by letter, to check the fast one against.
double PlainJaroWinkler(const std::string& a, const std::string& b) {
  // Match window: half the longer length, minus one. For six letters each, 6 / 2 - 1 = 2. The max
  // with 1 keeps a pair of empty strings at 0 instead of wrapping below zero.
  const std::size_t window = std::max<std::size_t>(std::max(a.size(), b.size()) / 2, 1) - 1;
  std::vector<bool> takenA(a.size()), takenB(b.size());
  double m = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Scans b from i - window to i + window inclusive, clipped at both ends of b.
    for (std::size_t j = i > window ? i - window : 0; j < std::min(i + window + 1, b.size()); ++j) {
      // Each letter of b can be matched only once; a letter of a takes the first free equal letter
      // in its window.
      if (takenB[j] || a[i] != b[j]) continue;
      takenA[i] = takenB[j] = true;
      ++m;
      break;
    }
  }
  // Returning here keeps (m - halfTranspositions) / m from dividing by zero; the random words
  // below are never empty.
  if (m == 0) return 0;
  std::string matchedA, matchedB;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (takenA[i]) matchedA += a[i];
  for (std::size_t j = 0; j < b.size(); ++j)
    if (takenB[j]) matchedB += b[j];
  double halfTranspositions = 0;
  // Compares the matched letters of both words in order, and each position that differs counts
  // half a transposition. For "martha" / "marhta", positions 3 and 4 differ, giving 1.
  for (std::size_t k = 0; k < matchedA.size(); ++k)
    halfTranspositions += matchedA[k] != matchedB[k] ? 0.5 : 0;
  // For martha / marhta, m = 6 and there is one transposition, so jaro = (1 + 1 + 5/6) / 3 ≈
  // 0.9444.
  const double jaro = (m / a.size() + m / b.size() + (m - halfTranspositions) / m) / 3;
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  // The shared prefix is capped at 4 letters. With "mar" shared: 0.9444 + 3 × 0.1 × 0.0556 ≈
  // 0.9611, the value in the table above.
  return jaro + prefix * 0.1 * (1 - jaro);
}

TEST(SimilarityText, JaroWinklerAgreesWithTheTextbookForShortAndLongWords) {
  // A fixed seed makes a failing word pair repeat on every run.
  std::mt19937 random(5);
  // Few letters, so that words share many; lengths across the 64 letters the fast path takes.
  const auto word = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 4);
    return text;
  };
  for (const std::size_t length : {1, 2, 5, 9, 31, 32, 33, 63, 64, 65, 90}) {
    for (int round = 0; round < 200; ++round) {
      // The second word's length runs from 1 to 70, so it too crosses the 64-letter boundary.
      const std::string a = word(length), b = word(1 + random() % 70);
      EXPECT_DOUBLE_EQ(JaroWinkler(a, b), PlainJaroWinkler(a, b)) << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace vmk::screening
