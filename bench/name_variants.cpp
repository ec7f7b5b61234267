/*
 * Makes spelling variants of a listed party's first name for the matching benchmark. Each kind of
 * change is tried once on a copy of the name's family and given parts, and each copy that changed
 * is kept with its kind. Up to three of the party's other names follow as aliases. All text is
 * Windows-1252 bytes, so letter case and letter tests are done here byte by byte. Every random
 * choice draws from the caller's generator, so a seed gives the same variants only when parties
 * are passed in the same order.
 */
#include "name_variants.h"

#include <string>
#include <string_view>
#include <utility>

#include "text/cp1252.h"

namespace vmk::bench {
namespace {

using Random = std::mt19937;
using Pairs = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Windows-1252 letter case: A-Z and À-Þ (without ×) have their lower forms 32 above.
unsigned char Lower(unsigned char c) {
  // Bytes above 0x7F are read as Windows-1252. ß (0xDF) and 0xFF have no upper form here, so
  // IsUpper is false for both.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return static_cast<unsigned char>(c + 32);
  return c;
}
bool IsUpper(unsigned char c) {
  return Lower(c) != c;
}
bool IsLetter(unsigned char c) {
  // Lower-case letters are a-z and 0xDF up to 0xFF except ÷ (0xF7). So ß counts as a letter even
  // though it is never upper.
  return IsUpper(c) || (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7);
}
bool IsLetter(char c) {
  return IsLetter(static_cast<unsigned char>(c));
}

// count must be above 0. Every caller checks for an empty choice first.
std::size_t Pick(Random& random, std::size_t count) {
  return static_cast<std::size_t>(random() % count);
}

std::string& PartOf(PartyName& name, int part) {
  return part == 0 ? name.family : name.given;
}

// A word written in capitals throughout, as the OFAC files write names.
bool WordIsUpper(const std::string& s, std::size_t at) {
  std::size_t start = at, end = at;
  while (start > 0 && IsLetter(s[start - 1])) --start;
  while (end < s.size() && IsLetter(s[end])) ++end;
  for (std::size_t i = start; i < end; ++i) {
    if (!IsUpper(static_cast<unsigned char>(s[i]))) return false;
  }
  // A one-letter word never counts as capitals, so a lone initial such as "A" only gets its first
  // letter raised by Cased.
  return end - start >= 2;
}

// The replacement written in the letter case of the text it replaces.
std::string Cased(std::string_view to, const std::string& s, std::size_t at) {
  std::string out(to);
  // Example: replacing "ph" in "PHILIPP" by "f" gives "FILIPP". In "Philipp" the replaced 'P' is
  // upper, so the result is "Filipp". In "philipp" it stays "filipp".
  if (WordIsUpper(s, at)) {
    for (char& c : out) c = static_cast<char>(text::ToUpper1252(static_cast<unsigned char>(c)));
  } else if (IsUpper(static_cast<unsigned char>(s[at]))) {
    out[0] = static_cast<char>(text::ToUpper1252(static_cast<unsigned char>(out[0])));
  }
  return out;
}

struct Place {
  int part = 0;
  std::size_t at = 0, length = 0;
  std::string_view to;
};

// Every place where one of the pairs' lower-case `from` stands, in any letter case.
std::vector<Place> Places(const PartyName& name, Pairs pairs, bool notAtWordStart) {
  std::vector<Place> places;
  for (int part = 0; part < 2; ++part) {
    const std::string& s = part == 0 ? name.family : name.given;
    for (std::size_t at = 0; at < s.size(); ++at) {
      // With notAtWordStart, a match is skipped at the start of a part and after any non-letter,
      // such as a blank or a hyphen.
      if (notAtWordStart && (at == 0 || !IsLetter(s[at - 1]))) continue;
      for (const auto& [from, to] : pairs) {
        if (at + from.size() > s.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < from.size() && same; ++k)
          same = Lower(static_cast<unsigned char>(s[at + k])) == static_cast<unsigned char>(from[k]);
        if (same) places.push_back({part, at, from.size(), to});
      }
    }
  }
  return places;
}

// Replaces one place of the first group that has any; false when none has.
bool ReplaceOne(PartyName& name, std::initializer_list<Pairs> groups, Random& random,
                bool notAtWordStart = false) {
  // Groups are tried in order, and a later group is used only when no earlier one has a place. So
  // "Meier" always becomes "Mieer" and never "Meeir".
  for (const Pairs& pairs : groups) {
    const std::vector<Place> places = Places(name, pairs, notAtWordStart);
    if (places.empty()) continue;
    const Place& place = places[Pick(random, places.size())];
    std::string& s = PartOf(name, place.part);
    s.replace(place.at, place.length, Cased(place.to, s, place.at));
    return true;
  }
  return false;
}

// Letters inside a word (not its first) of at least `minLetters` letters.
std::vector<std::pair<int, std::size_t>> InnerLetters(const PartyName& name, std::size_t minLetters) {
  std::vector<std::pair<int, std::size_t>> letters;
  for (int part = 0; part < 2; ++part) {
    const std::string& s = part == 0 ? name.family : name.given;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (i < s.size() && IsLetter(s[i])) continue;
      // A word ends at each non-letter and at the end of the part, and only its letters after the
      // first are listed. With minLetters 4, DropLetter always leaves the changed word at least
      // three letters long.
      if (i - start >= minLetters) {
        for (std::size_t at = start + 1; at < i; ++at) letters.emplace_back(part, at);
      }
      start = i + 1;
    }
  }
  return letters;
}

bool DoubleLetter(PartyName& name, Random& random) {
  std::vector<std::pair<int, std::size_t>> letters = InnerLetters(name, 3);
  // A letter already doubled would become three.
  std::erase_if(letters, [&](const auto& place) {
    const std::string& s = PartOf(name, place.first);
    // place.second is at least one past the word's start, so the letter before it exists. Example:
    // in "Anna" only the final 'a' can be doubled, giving "Annaa".
    return s[place.second - 1] == s[place.second] ||
           (place.second + 1 < s.size() && s[place.second + 1] == s[place.second]);
  });
  if (letters.empty()) return false;
  const auto [part, at] = letters[Pick(random, letters.size())];
  std::string& s = PartOf(name, part);
  s.insert(at, 1, s[at]);
  return true;
}

bool DropLetter(PartyName& name, Random& random) {
  const std::vector<std::pair<int, std::size_t>> letters = InnerLetters(name, 4);
  if (letters.empty()) return false;
  const auto [part, at] = letters[Pick(random, letters.size())];
  PartOf(name, part).erase(at, 1);
  return true;
}

bool DropHyphen(PartyName& name, Random& random) {
  std::vector<std::pair<int, std::size_t>> hyphens;
  for (int part = 0; part < 2; ++part) {
    const std::string& s = PartOf(name, part);
    for (std::size_t at = 0; at < s.size(); ++at) {
      if (s[at] == '-') hyphens.emplace_back(part, at);
    }
  }
  if (hyphens.empty()) return false;
  const auto [part, at] = hyphens[Pick(random, hyphens.size())];
  PartOf(name, part).erase(at, 1);
  return true;
}

// A firm's name as a German customer file would hold it: without the legal form its list gives, or
// with "GmbH" where the list gives none.
bool ChangeLegalForm(PartyName& name) {
  if (name.family.empty() || !name.given.empty()) return false;
  // Forms are compared after trailing periods are stripped from both sides, so "S.A." and "SA"
  // match the same words. Only the last blank-separated word is tested.
  static const char* const kForms[] = {"LLC",    "LTD", "LIMITED", "GMBH", "INC", "CORP", "CORPORATION",
                                       "S.A.",   "SA",  "LLP",     "PLC",  "JSC", "OJSC", "CJSC",
                                       "PJSC",   "OOO", "OAO",     "ZAO",  "PAO", "AG",   "B.V.",
                                       "S.R.L.", "SRL", "CO.",     "CO"};
  std::string& whole = name.family;
  const std::size_t blank = whole.find_last_of(' ');
  std::string last = blank == std::string::npos ? whole : whole.substr(blank + 1);
  while (!last.empty() && (last.back() == ',' || last.back() == '.')) last.pop_back();
  for (const char* form : kForms) {
    std::string bare = form;
    while (!bare.empty() && bare.back() == '.') bare.pop_back();
    // The name must contain a blank, so a name that is a legal form alone, such as "LTD", gets "
    // GmbH" instead of becoming empty. Example: "ACME TRADING, LLC" becomes "ACME TRADING" once
    // the commas and blanks before the form are removed.
    if (blank != std::string::npos && text::EqualsIgnoringAsciiCase(last, bare)) {
      whole.erase(blank);
      while (!whole.empty() && (whole.back() == ',' || whole.back() == ' ')) whole.pop_back();
      return true;
    }
  }
  whole += " GmbH";
  return true;
}

bool Change(VariantKind kind, PartyName& name, Random& random) {
  switch (kind) {
    case kDoubled:
      return DoubleLetter(name, random);
    case kDropped:
      return DropLetter(name, random);
    case kEiIe:
      return ReplaceOne(name, {{{"ei", "ie"}}, {{"ie", "ei"}}}, random);
    case kPhF:
      return ReplaceOne(name, {{{"ph", "f"}}, {{"f", "ph"}}}, random);
    case kYI:
      return ReplaceOne(name, {{{"y", "i"}}, {{"i", "y"}}}, random);
    case kCkK:
      // "ck" becomes "k" wherever it stands. Only a name without any "ck" has a "k" written as
      // "ck", and only inside a word, never at its start.
      return ReplaceOne(name, {{{"ck", "k"}}}, random) || ReplaceOne(name, {{{"k", "ck"}}}, random, true);
    case kUmlaut:
      // Umlauts and ß are spelt out first. Only a name without them gets "ae", "oe" or "ue"
      // joined, and only a name with none of those gets "ss" joined into ß.
      return ReplaceOne(name,
                        {{{"\xE4", "ae"}, {"\xF6", "oe"}, {"\xFC", "ue"}, {"\xDF", "ss"}},
                         {{"ae", "\xE4"}, {"oe", "\xF6"}, {"ue", "\xFC"}},
                         {{"ss", "\xDF"}}},
                        random);
    case kHyphen:
      return DropHyphen(name, random);
    case kLegalForm:
      return ChangeLegalForm(name);
    case kMiddle: {
      // Keeps only the first given name, and only for names that also have a family part.
      const std::size_t blank = name.given.find(' ');
      if (name.family.empty() || blank == std::string::npos) return false;
      name.given.erase(blank);
      return true;
    }
    case kSwapped:
      if (name.family.empty() || name.given.empty()) return false;
      std::swap(name.family, name.given);
      return true;
    // kAlias and any other kind give no change here. Aliases are taken in SpellingVariants from
    // the party's other names.
    default:
      return false;
  }
}

bool SameName(const PartyName& a, const PartyName& b) {
  return text::EqualsIgnoringAsciiCase(a.family, b.family) && text::EqualsIgnoringAsciiCase(a.given, b.given);
}

}  // namespace

std::vector<NameVariant> SpellingVariants(const ListedParty& party, std::mt19937& random) {
  std::vector<NameVariant> variants;
  if (party.names.empty()) return variants;
  const PartyName& primary = party.names.front();
  for (int kind = 0; kind < kAlias; ++kind) {
    PartyName name = primary;
    // A change that leaves the name equal to the primary, up to ASCII letter case, is dropped, as
    // is a kind that found nothing to change.
    if (Change(static_cast<VariantKind>(kind), name, random) && !SameName(name, primary))
      variants.push_back({static_cast<VariantKind>(kind), std::move(name)});
  }
  std::vector<std::size_t> others;
  for (std::size_t i = 1; i < party.names.size(); ++i) {
    if (!SameName(party.names[i], primary)) others.push_back(i);
  }
  // Aliases are drawn without repeats from the names that differ from the primary. With fewer than
  // three such names, all of them are taken.
  for (int taken = 0; taken < 3 && !others.empty(); ++taken) {
    const std::size_t at = Pick(random, others.size());
    variants.push_back({kAlias, party.names[others[at]]});
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return variants;
}

}  // namespace vmk::bench
