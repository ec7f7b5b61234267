// The cells of a hit-report row: a value holding line feeds fills one value column per line.
#include "screening/hit_report.h"

#include <gtest/gtest.h>

namespace vmk::screening {
namespace {

TEST(HitValueCells, EveryLineFeedSeparatesTwoCells) {
  struct Case {
    const char* name;
    std::string value;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"one line", "Hafenstrasse 5", {"Hafenstrasse 5"}},
      {"empty value", "", {""}},
      {"three lines",
       "Hafenstrasse 5\n20457 Hamburg\nDeutschland",
       {"Hafenstrasse 5", "20457 Hamburg", "Deutschland"}},
      {"carriage return and line feed", "a\r\nb", {"a", "b"}},
      {"empty line between", "a\n\nb", {"a", "", "b"}},
      {"line feed at the end", "a\n", {"a", ""}},
      {"a carriage return alone stays", "a\rb", {"a\rb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitValueCells(c.value), c.cells);
  }
}

}  // namespace
}  // namespace vmk::screening
