// Folding UTF-8 into Windows-1252 with what it had to change, and telling UTF-8 from other bytes when
// they come in pieces.
#include "text/latin_fold.h"

#include <gtest/gtest.h>

#include "text/cp1252.h"

namespace vmk::text {
namespace {

TEST(LatinFold, KeepsTheCodePageFoldsTheRestAndCountsWhatChanged) {
  // replaced counts every character changed and unknown counts those that became '?', which are
  // counted in replaced too: the four Arabic letters give four of each.
  const struct {
    const char* name;
    std::string utf8;
    std::string expected;  // Windows-1252
    FoldCount count;
  } cases[] = {
      {"code page kept", "Zörnberger Straße €", Win1252("Zörnberger Straße €"), {0, 0}},
      {"ascii", "Who? O'Brien", "Who? O'Brien", {0, 0}},
      {"polish and romanian", "Wałęsa Łódź Ștefan Țara ș ț", Win1252("Walesa Lódz Stefan Tara s t"), {8, 0}},
      {"cyrillic romanised", "Щукин", "Shchukin", {5, 0}},
      {"combining mark dropped", "Jose\xCC\x81", "Jose", {1, 0}},
      {"no latin form", "Ali محمد", "Ali ????", {4, 4}},
      {"malformed bytes", "A\xC3(B\xFF", "A?(B?", {2, 2}},
  };
  // In the Polish and Romanian case eight letters change, while ó, which the code page holds,
  // stays as it is.
  for (const auto& c : cases) {
    // Hence each expected count below is one higher than the case's own.
    FoldCount count{1, 1};  // added to, not reset
    EXPECT_EQ(FoldUtf8ToCp1252(c.utf8, &count), c.expected) << c.name;
    EXPECT_EQ(count, (FoldCount{c.count.replaced + 1, c.count.unknown + 1})) << c.name;
  }
}

TEST(Utf8Check, JudgesTheWholeStreamWhereverItIsCut) {
  const struct {
    const char* name;
    std::string bytes;
    bool wellFormed, multiByte;
  } cases[] = {
      {"empty", "", true, false},
      {"ascii", "Muster GmbH;Berlin\r\n", true, false},
      {"two, three and four bytes", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", true, true},
      {"windows-1252 umlaut", "M\xFCller", false, false},
      {"windows-1252 after utf-8", "\xC3\xBC M\xFCller", false, true},
      {"cut off at the end", "M\xC3", false, false},
      {"overlong", "\xC0\xAF", false, false},
      {"overlong three bytes", "\xE0\x80\xAF", false, false},
      {"surrogate", "\xED\xA0\x80", false, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, false},
      {"highest code point", "\xF4\x8F\xBF\xBF", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.wellFormed) << c.name;
    // cut runs from 0 to the full size, so at each end one piece is empty; every split, including
    // one inside a multi-byte sequence, must give the same verdict as the whole string.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      Utf8Check check;
      check.Feed(std::string_view(c.bytes).substr(0, cut));
      check.Feed(std::string_view(c.bytes).substr(cut));
      EXPECT_EQ(check.WellFormed(), c.wellFormed) << c.name << " cut at " << cut;
      // HasMultiByte is only compared when the stream is well formed.
      if (c.wellFormed) {
        EXPECT_EQ(check.HasMultiByte(), c.multiByte) << c.name << " cut at " << cut;
      }
    }
  }
}

}  // namespace
}  // namespace vmk::text
