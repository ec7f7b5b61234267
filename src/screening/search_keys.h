// Phonetic key texts of whole search terms, made word by word with the SDX and Double Metaphone
// encoders; the database producer makes its key columns the same way.
//
// A word without a key (an empty word between two separators, a word the encoder gives no key: for SDX
// one of up to two characters, for Double Metaphone also one without letters) leaves nothing in the key
// text: an empty key between two blanks would become the pattern "%%" of a query that takes each word as
// an alternative, and a key text of blanks alone would count as a key where an empty one is completed.
#pragma once

#include <string>
#include <string_view>

namespace vmk::screening {

// Splits at every blank and hyphen and appends the SDX key of each word that has one, followed by one
// blank; the callers trim. Empty when no word has a key.
std::string TermSdxKey(std::string_view term);

// Splits at blanks and appends the primary Double Metaphone key of each word that has one, followed by
// one blank, so the result ends with a blank unless it is empty (no word has a key).
std::string WordwiseDmKey(std::string_view term);

}  // namespace vmk::screening
