#include "screening/search_keys.h"

#include "screening/double_metaphone.h"
#include "screening/sdx.h"

namespace vmk::screening {
namespace {

// The keys of the words between the separators, each followed by one blank; words without a key are
// left out.
template <typename IsSeparator, typename Encode>
std::string KeysOfWords(std::string_view term, IsSeparator isSeparator, Encode encode) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= term.size(); ++i) {
    if (i < term.size() && !isSeparator(term[i])) continue;
    if (i > start) {
      const std::string key = encode(term.substr(start, i - start));
      if (!key.empty()) {
        result += key;
        result += ' ';
      }
    }
    start = i + 1;
  }
  return result;
}

}  // namespace

std::string TermSdxKey(std::string_view term) {
  return KeysOfWords(
      term, [](char c) { return c == ' ' || c == '-'; }, [](std::string_view word) { return SdxKey(word); });
}

std::string WordwiseDmKey(std::string_view term) {
  return KeysOfWords(
      term, [](char c) { return c == ' '; },
      [](std::string_view word) { return DoubleMetaphone(word).primary; });
}

}  // namespace vmk::screening
