/*
 * Splits text into words, keys each word by the former rule, and writes the keys either into the
 * four key slots of a search state or into every key column of one list row. Both key functions
 * end each word's key with a blank, the last one included. The callers always trim SDX keys, but
 * trim Double Metaphone keys only inside key columns.
 */
#include "old_key_rule.h"

#include <algorithm>
#include <vector>

#include "screening/double_metaphone.h"
#include "screening/list_queries.h"
#include "screening/sdx.h"
#include "text/cp1252.h"

namespace vmk::bench {
namespace {

// Empty parts add nothing, so {"S530", "", "M245"} gives "S530 M245" without a double blank.
std::string JoinKeys(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

}  // namespace

std::string OldTermSdxKey(std::string_view term) {
  std::string result;
  std::size_t start = 0;
  // Runs one past the end so the last word is keyed too; two separators in a row give an empty
  // word, whose key and blank are still appended.
  for (std::size_t i = 0; i <= term.size(); ++i) {
    if (i == term.size() || term[i] == ' ' || term[i] == '-') {
      result += screening::SdxKey(term.substr(start, i - start));
      result += ' ';
      start = i + 1;
    }
  }
  return result;
}

std::string OldWordwiseDmKey(std::string_view term) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= term.size(); ++i) {
    // Only blanks split here, so "Meyer-Lenz" is keyed as one word, unlike the SDX split.
    if (i == term.size() || term[i] == ' ') {
      result += screening::DoubleMetaphone(term.substr(start, i - start)).primary;
      result += ' ';
      start = i + 1;
    }
  }
  return result;
}

bool SetOldKeys(screening::SearchState& state) {
  if (std::all_of(state.terms.begin(), state.terms.end(), [](const std::string& t) { return t.empty(); }))
    return false;
  // Reads four terms and writes four slots, so state.terms must hold at least four.
  for (std::size_t i = 0; i < 4; ++i) {
    state.sdxKeys[i] = text::TrimBlanks(OldTermSdxKey(state.terms[i]));
    state.dmKeys[i] = OldWordwiseDmKey(state.terms[i]);
  }
  // Terms pair up as 0 with 1 and 2 with 3.
  screening::CompletePair(state.sdxKeys[0], state.sdxKeys[1]);
  screening::CompletePair(state.sdxKeys[2], state.sdxKeys[3]);
  return true;
}

void SetOldKeyColumns(publish::ListEntry& entry) {
  const screening::ListSchema& schema = screening::Schema(entry.list);
  for (const screening::ColumnInfo& column : schema.columns) {
    if (column.key == screening::KeyKind::None) continue;
    std::vector<std::string> parts;
    for (const int source : column.keySources) {
      const auto it = entry.values.find(schema.columns[static_cast<std::size_t>(source)].name);
      if (it == entry.values.end() || !it->second) continue;
      const std::string& text = *it->second;
      if (column.key == screening::KeyKind::Sdx) {
        parts.push_back(text::TrimBlanks(OldTermSdxKey(text)));
      } else if (!text::TrimBlanks(text).empty()) {
        parts.push_back(screening::DoubleMetaphone(text).primary);
        parts.push_back(text::TrimBlanks(OldWordwiseDmKey(text)));
      }
    }
    // Written even when no source gives a key, so the row then holds the column as "".
    entry.values[column.name] = JoinKeys(parts);
  }
}

}  // namespace vmk::bench
