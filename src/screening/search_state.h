// The search state shared by the single search and the list search: the four terms, their phonetic
// keys, the phonetic mode, the hit counts and the display selections.
#pragma once

#include <array>
#include <string>

namespace vmk::screening {

// Phonetic modes as stored in the setting "Phonetik". The similarity mode scores every listed name
// against the terms and ranks its hits; the other four match parts of the listed texts.
enum PhoneticMode : int {
  kPlainText = 0,
  kSdx = 1,
  kDoubleMetaphone = 2,
  kAllPhonetics = 3,
  kSimilarity = 4
};

// The score (percent) a listed entry needs in the similarity mode to be a hit, unless set otherwise.
inline constexpr int kDefaultSimilarityThreshold = 94;

struct SearchState {
  std::array<std::string, 4> terms;    // T1, T2 names; T3, T4 addresses (Windows-1252)
  std::array<std::string, 4> sdxKeys;  // S1 to S4
  std::array<std::string, 4> dmKeys;   // D1 to D4
  int mode = kPlainText;
  int similarityThreshold = kDefaultSimilarityThreshold;  // percent, used by the similarity mode
  std::array<int, 4> hitCounts{};                         // N1 to N4 of EU, UN, UK, US
  std::array<std::string, 4> selection;                   // display-selection strings of EU, UN, UK, US
  bool phoneticDisplay = false;                           // "/Phonetik": key columns in every hit report
};

}  // namespace vmk::screening
