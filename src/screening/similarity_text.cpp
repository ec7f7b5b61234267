#include "screening/similarity_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "text/cp1252.h"

namespace vmk::screening {
namespace {

// The folded form of one Windows-1252 byte: a letter or digit in lower case, written out or without its
// accent; "" for a character that separates tokens.
std::string_view FoldedByte(unsigned char c) {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> folded;
    for (int i = 0; i < 256; ++i) {
      const auto c = static_cast<unsigned char>(i);
      if (c >= 'a' && c <= 'z') folded[c] = std::string(1, static_cast<char>(c));
      if (c >= 'A' && c <= 'Z') folded[c] = std::string(1, static_cast<char>(c - 'A' + 'a'));
      if (c >= '0' && c <= '9') folded[c] = std::string(1, static_cast<char>(c));
    }
    const std::pair<const char*, const char*> letters[] = {
        // Windows-1252 bytes of the accented letters and what they fold to.
        {"\xC4\xE4", "ae"},
        {"\xD6\xF6", "oe"},
        {"\xDC\xFC", "ue"},
        {"\xDF", "ss"},
        {"\xC0\xC1\xC2\xC3\xC5\xE0\xE1\xE2\xE3\xE5", "a"},
        {"\xC6\xE6", "ae"},
        {"\xC7\xE7", "c"},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "e"},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "i"},
        {"\xD0\xF0", "d"},
        {"\xD1\xF1", "n"},
        {"\xD2\xD3\xD4\xD5\xD8\xF2\xF3\xF4\xF5\xF8", "o"},
        {"\xD9\xDA\xDB\xF9\xFA\xFB", "u"},
        {"\xDD\xFD\xFF\x9F", "y"},
        {"\xDE\xFE", "th"},
        {"\x8A\x9A", "s"},
        {"\x8E\x9E", "z"},
        {"\x8C\x9C", "oe"},
    };
    for (const auto& [bytes, fold] : letters) {
      for (const char* b = bytes; *b != '\0'; ++b) folded[static_cast<unsigned char>(*b)] = fold;
    }
    return folded;
  }();
  return table[c];
}

std::vector<std::string> Split(const std::string& folded) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < folded.size()) {
    const std::size_t end = std::min(folded.find(' ', start), folded.size());
    if (end > start) tokens.push_back(folded.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

// Legal forms of firms in the EU countries and beyond, as written (UTF-8 like the rest of the source);
// folded before use. Forms of single
// letters ("e.K.", "S.A.") count only at the end of a name, where they cannot be a person's initials.
constexpr std::string_view kLegalForms[] = {
    "GmbH",     "gGmbH",    "AG",     "KG",         "KGaA",
    "OHG",      "oHG",      "GbR",    "UG",         "UG (haftungsbeschränkt)",
    "e.K.",     "e.Kfm.",   "e.Kfr.", "e.V.",       "eG",
    "SE",       "mbH",      "Co",     "Co.",        "Ltd",
    "Ltd.",     "Limited",  "LLC",    "LLP",        "LP",
    "Inc",      "Inc.",     "Corp",   "Corp.",      "Corporation",
    "PLC",      "S.A.",     "SA",     "S.A.S.",     "SAS",
    "SARL",     "S.à r.l.", "S.r.l.", "Srl",        "S.p.A.",
    "SpA",      "S.L.",     "SL",     "B.V.",       "BV",
    "N.V.",     "NV",       "A/S",    "ApS",        "AB",
    "Oy",       "Oyj",      "AS",     "ASA",        "Sp. z o.o.",
    "S.A.R.L.", "s.r.o.",   "a.s.",   "Kft.",       "Zrt.",
    "Nyrt.",    "d.o.o.",   "d.d.",   "OÜ",         "SIA",
    "UAB",      "EOOD",     "OOD",    "AD",         "Lda",
    "Lda.",     "Ltda",     "GesmbH", "Ges.m.b.H.", "KEG",
    "OG",       "EURL",     "SNC",
};

// The folded legal forms by their first token, longest first, so that "GmbH & Co. KG" is not cut into
// "GmbH" and a stray "Co".
using LegalForms = std::unordered_map<std::string, std::vector<std::vector<std::string>>>;

LegalForms FoldedLegalForms() {
  LegalForms forms;
  for (std::string_view form : kLegalForms) {
    std::vector<std::string> tokens = Split(FoldForSimilarity(text::Win1252(form)));
    forms[tokens.front()].push_back(std::move(tokens));
  }
  for (auto& [first, byFirst] : forms) {
    std::stable_sort(byFirst.begin(), byFirst.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
  }
  return forms;
}

constexpr double kMisspeltFormMatch = 0.92;

bool AllSingleLetters(const std::vector<std::string>& form) {
  return std::all_of(form.begin(), form.end(), [](const std::string& t) { return t.size() == 1; });
}

bool StartsAt(const std::vector<std::string>& tokens, std::size_t at, const std::vector<std::string>& form) {
  return at + form.size() <= tokens.size() && std::equal(form.begin(), form.end(), tokens.begin() + at);
}

// A token written nearly like a legal form of one word and three letters or more ("limitted", "ltdd",
// "corporatyon"): a slip in a firm's legal form must not weigh like an unknown name.
bool IsMisspeltLegalForm(const std::string& token) {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> words;
    for (std::string_view form : kLegalForms) {
      const std::string folded = FoldForSimilarity(text::Win1252(form));
      if (folded.size() >= 3 && folded.find(' ') == std::string::npos) words.push_back(folded);
    }
    return words;
  }();
  return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
    const std::size_t longer = std::max(form.size(), token.size());
    const std::size_t shorter = std::min(form.size(), token.size());
    return longer - shorter <= 1 && JaroWinkler(token, form) >= kMisspeltFormMatch;
  });
}

// The same, remembered per thread: names repeat their words, and the lists hold a few hundred thousand.
bool MisspeltLegalForm(const std::string& token) {
  thread_local std::unordered_map<std::string, bool> known;
  if (known.size() > 1000000) known.clear();
  const auto found = known.find(token);
  if (found != known.end()) return found->second;
  const bool misspelt = IsMisspeltLegalForm(token);
  known.emplace(token, misspelt);
  return misspelt;
}

}  // namespace

std::string FoldForSimilarity(std::string_view text1252) {
  std::string folded;
  folded.reserve(text1252.size());
  for (const char c : text1252) {
    const std::string_view letter = FoldedByte(static_cast<unsigned char>(c));
    if (!letter.empty()) {
      folded += letter;
    } else if (!folded.empty() && folded.back() != ' ') {
      folded += ' ';
    }
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::vector<std::string> SimilarityTokens(std::string_view text1252,
                                          const std::vector<std::string>& noiseWords) {
  static const LegalForms legalForms = FoldedLegalForms();
  const std::vector<std::string> tokens = Split(FoldForSimilarity(text1252));
  std::vector<std::string> noise;
  for (const std::string& word : noiseWords) {
    for (std::string& token : Split(FoldForSimilarity(word))) noise.push_back(std::move(token));
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < tokens.size();) {
    std::size_t skip = 0;
    const auto startingHere = legalForms.find(tokens[i]);
    const std::vector<std::vector<std::string>> none;
    for (const std::vector<std::string>& form :
         startingHere == legalForms.end() ? none : startingHere->second) {
      if (!StartsAt(tokens, i, form)) continue;
      if (AllSingleLetters(form) && i + form.size() != tokens.size()) continue;
      skip = form.size();
      break;
    }
    if (skip > 0) {
      i += skip;
      continue;
    }
    if (std::find(noise.begin(), noise.end(), tokens[i]) == noise.end() && !MisspeltLegalForm(tokens[i]))
      kept.push_back(tokens[i]);
    ++i;
  }
  return kept;
}

namespace {

// Jaro-Winkler from the matched characters of both words (flags in order) and their number.
template <typename MatchedA, typename MatchedB>
double FromMatches(std::string_view a, std::string_view b, std::size_t matches, MatchedA nextA,
                   MatchedB nextB) {
  if (matches == 0) return 0.0;
  std::size_t transpositions = 0;
  for (std::size_t k = 0; k < matches; ++k) {
    if (a[nextA()] != b[nextB()]) ++transpositions;
  }
  const double m = static_cast<double>(matches);
  const double jaro = (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
                       (m - static_cast<double>(transpositions) / 2.0) / m) /
                      3.0;
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  return jaro + static_cast<double>(prefix) * 0.1 * (1.0 - jaro);
}

// Words of up to 64 letters, the usual case, with the positions of each letter as bits: each character
// of a takes the first free equal character of b within the window.
double ShortJaroWinkler(std::string_view a, std::string_view b, std::size_t window) {
  std::array<std::uint64_t, 256> at;
  for (const char c : a) at[static_cast<unsigned char>(c)] = 0;
  for (const char c : b) at[static_cast<unsigned char>(c)] = 0;
  for (std::size_t j = 0; j < b.size(); ++j) at[static_cast<unsigned char>(b[j])] |= std::uint64_t{1} << j;
  const auto below = [](std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; };
  std::uint64_t takenA = 0, takenB = 0;
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t from = i > window ? i - window : 0;
    const std::size_t to = std::min(i + window + 1, b.size());
    const std::uint64_t free = at[static_cast<unsigned char>(a[i])] & ~takenB & below(to) & ~below(from);
    if (free == 0) continue;
    takenB |= free & -free;
    takenA |= std::uint64_t{1} << i;
    ++matches;
  }
  const auto next = [](std::uint64_t& taken) {
    const auto position = static_cast<std::size_t>(std::countr_zero(taken));
    taken &= taken - 1;
    return position;
  };
  return FromMatches(
      a, b, matches, [&] { return next(takenA); }, [&] { return next(takenB); });
}

double LongJaroWinkler(std::string_view a, std::string_view b, std::size_t window) {
  std::vector<char> takenA(a.size(), 0), takenB(b.size(), 0);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t from = i > window ? i - window : 0;
    const std::size_t to = std::min(i + window + 1, b.size());
    for (std::size_t j = from; j < to; ++j) {
      if (takenB[j] != 0 || a[i] != b[j]) continue;
      takenA[i] = takenB[j] = 1;
      ++matches;
      break;
    }
  }
  std::size_t i = 0, j = 0;
  return FromMatches(
      a, b, matches,
      [&] {
        while (takenA[i] == 0) ++i;
        return i++;
      },
      [&] {
        while (takenB[j] == 0) ++j;
        return j++;
      });
}

}  // namespace

double JaroWinkler(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty() ? 1.0 : 0.0;
  const std::size_t window = std::max<std::size_t>(std::max(a.size(), b.size()) / 2, 1) - 1;
  // This runs for every pair of words compared; nearly all are short.
  return a.size() <= 64 && b.size() <= 64 ? ShortJaroWinkler(a, b, window) : LongJaroWinkler(a, b, window);
}

}  // namespace vmk::screening
