// Spelling variants of a listed name as they turn up in customer files: typing slips, German spelling
// habits, the order of the names, and the other spellings the list itself gives.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "real_lists.h"

namespace vmk::bench {

enum VariantKind : int {
  kDoubled,    // a letter typed twice
  kDropped,    // a letter left out
  kEiIe,       // ei and ie exchanged
  kPhF,        // ph for f or f for ph
  kYI,         // y for i or i for y
  kCkK,        // ck for k or k for ck
  kUmlaut,     // ä/ae, ö/oe, ü/ue, ß/ss, either way
  kHyphen,     // a hyphen left out, the words joined
  kSwapped,    // family and given names exchanged
  kLegalForm,  // a firm's legal form left out, or a German one added where the list gives none
  kMiddle,     // a person's middle names (or patronymic) left out, the first given name kept
  kAlias,      // another spelling of the same entry on its list
  kVariantKindCount
};

inline constexpr std::array<const char*, kVariantKindCount> kVariantKindNames = {
    "doubled", "dropped", "ei/ie",   "ph/f",      "y/i",    "ck/k",
    "umlaut",  "hyphen",  "swapped", "legalform", "middle", "alias"};

struct NameVariant {
  VariantKind kind = kDoubled;
  PartyName name;
};

// The variants of the party's primary name, at most one of each kind, and up to three of its other
// spellings. A kind that does not apply to the name, or would leave it as it is, gives none. Where a
// kind could change the name in several places, `random` picks one.
std::vector<NameVariant> SpellingVariants(const ListedParty& party, std::mt19937& random);

}  // namespace vmk::bench
