// Names and addresses as the similarity mode compares them, and how alike two of their tokens are.
//
// Text (Windows-1252) is folded: lower case; ä, ö, ü, ß written out as ae, oe, ue, ss; other accented
// Latin letters to their base letter; every other character that is not a letter or digit a blank. It is
// then split into tokens, and legal forms (GmbH, AG, KG, OHG, UG, e.K., Ltd, LLC, S.A., S.r.l.,
// Sp. z o.o., ...) and the caller's noise words are left out, so that "Müller GmbH & Co. KG" and
// "MUELLER" come out alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vmk::screening {

// The folded text, its tokens separated by single blanks.
std::string FoldForSimilarity(std::string_view text1252);

// The folded tokens without legal forms and without the noise words (given as written; folded here).
std::vector<std::string> SimilarityTokens(std::string_view text1252,
                                          const std::vector<std::string>& noiseWords = {});

// The Jaro-Winkler similarity of two tokens, 0 (nothing alike) to 1 (equal): the Jaro similarity raised
// for a common prefix of up to four characters, by a tenth of the rest per character.
double JaroWinkler(std::string_view a, std::string_view b);

}  // namespace vmk::screening
