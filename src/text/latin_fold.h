// UTF-8 text folded into Windows-1252: what the code page has is kept, other Latin letters, Cyrillic and
// Greek become their closest Latin form, the rest "?"; and telling a UTF-8 byte stream from any other.
#pragma once

#include <string>
#include <string_view>

namespace vmk::text {

// What a fold had to change, counted in characters.
struct FoldCount {
  long long replaced = 0;  // characters the code page lacks: written in a Latin form, as "?" or dropped
  long long unknown = 0;   // of those, characters without a Latin form and malformed bytes, written as "?"
  bool operator==(const FoldCount&) const = default;
};

// UTF-8 to Windows-1252 with transliteration: "ł" gives "l", "Ș" "S", "Щукин" "Shchukin", "ЩЕРБАКОВ"
// "SHCHERBAKOV"; combining marks and zero-width characters are dropped, typographic dashes and blanks
// become "-" and " ". A character without a Latin form and every malformed byte become "?". `count`,
// when given, is increased by what was changed.
std::string FoldUtf8ToCp1252(std::string_view utf8, FoldCount* count = nullptr);

// Checks a byte stream fed in pieces of any size (a sequence may span two pieces) for well-formed UTF-8:
// no overlong forms, surrogates or code points past U+10FFFF.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // Every byte fed so far belongs to a complete, well-formed sequence.
  bool WellFormed() const { return !malformed_ && pending_ == 0; }
  // At least one sequence of two or more bytes was seen.
  bool HasMultiByte() const { return multiByte_; }

 private:
  int pending_ = 0;                         // continuation bytes still expected
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next continuation byte
  bool malformed_ = false, multiByte_ = false;
};

// True when the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace vmk::text
