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
      term, [](char c) { return c == ' ' || c == '-'; },
      [](std::string_view word) {
        // A word without letters ("10115") gets only the key's padding of zeros: nothing to compare.
        std::string key = SdxKey(word);
        return key.find_first_not_of('0') == std::string::npos ? std::string() : key;
      });
}

std::string WordwiseDmKey(std::string_view term) {
  return KeysOfWords(
      term, [](char c) { return c == ' '; },
      [](std::string_view word) { return DoubleMetaphone(word).primary; });
}

}  // namespace vmk::screening
