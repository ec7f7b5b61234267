// The phonetic key rule the program used before words without a key were left out: a copy of the
// former TermSdxKey and WordwiseDmKey, applied to the search terms and to the key columns of a list
// table, so a benchmark can set the former matching beside the present one.
#pragma once

#include <string>
#include <string_view>

#include "publish/sanctions_db_writer.h"
#include "screening/search_state.h"

namespace vmk::bench {

// Each word's SDX key and one blank, also for a word without a key (words split at blanks and hyphens).
std::string OldTermSdxKey(std::string_view term);
// Each word's primary Double Metaphone key and one blank, also for a word without a key (words split
// at single blanks).
std::string OldWordwiseDmKey(std::string_view term);

// The keys of the "Alle Phonetiken" mode by the former rule, made as the search preparation makes them:
// SDX keys trimmed and paired up, Double Metaphone keys as they come. False, with no keys made, when
// every term is empty.
bool SetOldKeys(screening::SearchState& state);

// Gives the row every key column its table has, made from the row's source columns by the former rule
// the way the database producer makes them.
void SetOldKeyColumns(publish::ListEntry& entry);

}  // namespace vmk::bench
