// Paths between the settings' Windows-1252 text and the file system's UTF-8 bytes.
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include "text/cp1252.h"

namespace vmk::platform {
namespace {

using text::Win1252;

// Each UTF-8 path either maps to its exact Windows-1252 text and back to the same bytes, or gives
// nullopt. A letter outside the code page, such as Ł, or bytes that are not UTF-8 are refused
// rather than replaced.
TEST(PathText, ConvertsExactlyOrRefuses) {
  struct Case {
    const char* name;
    std::string utf8;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"plain", "/home/anna/Berichte/", "/home/anna/Berichte/"},
      {"umlauts and accents", "/home/jürgen/Prüfberichte äöü ß é/",
       Win1252("/home/jürgen/Prüfberichte äöü ß é/")},
      {"euro sign of the code page", "/daten/€ Konten/", Win1252("/daten/€ Konten/")},
      {"letter the code page lacks", "/home/Łukasz/", std::nullopt},
      {"bytes that are not UTF-8", "/alt/M\xFCller/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextFromPath(c.utf8), c.text);
    if (c.text) {
      EXPECT_EQ(PathFromText(*c.text).native(), c.utf8);
    }
  }
  // For display only, an unmappable letter becomes a question mark, and the message about an
  // unstorable path shows that form.
  EXPECT_EQ(PathForDisplay("/home/Łukasz/"), "/home/?ukasz/");
  EXPECT_NE(UnstorablePathMessage("/home/Łukasz/").find("/home/?ukasz/"), std::string::npos);
}

}  // namespace
}  // namespace vmk::platform
