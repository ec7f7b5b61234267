/*
 * Checks the vendor settings reader: fixed defaults when no file exists, values taken only from
 * the [Vendor] section, matched without regard to case and trimmed, the rule that turns an inline
 * ';' or '#' into a comment, that the README's sample file reads as the defaults, and which of a
 * user file and a machine-wide file is chosen. ExpectTheDefaults serves two tests, so a changed
 * default is updated in one place.
 */
#include "platform/vendor_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/test_support.h"

namespace vmk::platform {
namespace {

namespace fs = std::filesystem;

void ExpectTheDefaults(const VendorConfig& config) {
  EXPECT_EQ(config.mailServer, "");
  EXPECT_EQ(config.mailPort, "25");
  EXPECT_EQ(config.mailUser, "");
  EXPECT_EQ(config.mailPassword, "8Tolvan574.%");
  EXPECT_EQ(config.supportAddress, "support@veldmark.example");
  EXPECT_EQ(config.infoAddress, "info@veldmark.example");
  EXPECT_EQ(config.updateServer, "");
}

TEST(VendorConfig, DefaultsWithoutFileAndValuesFromTheVendorSection) {
  testing::TempDir dir;
  // The file is not written yet, so this read must fall back to every default.
  ExpectTheDefaults(ReadVendorConfig(dir / "veldmark.conf"));

  // CRLF line ends, a MailServer in another section, a lower-case section name and key, blanks
  // around a value and a ';' comment line: only the vendor section counts, and the server value
  // comes back without its blanks.
  testing::WriteFile(
      dir / "veldmark.conf",
      "# vendor infrastructure\r\n[Other]\r\nMailServer = wrong\r\n[vendor]\r\n"
      "  mailserver =  127.0.0.1  \r\nMailPort=2525\r\n; comment\r\nInfoAddress = info@x.example\r\n"
      "UpdateServer = http://127.0.0.1:8080\r\n");
  const VendorConfig config = ReadVendorConfig(dir / "veldmark.conf");
  EXPECT_EQ(config.mailServer, "127.0.0.1");
  EXPECT_EQ(config.mailPort, "2525");
  EXPECT_EQ(config.infoAddress, "info@x.example");
  // A key the file leaves out keeps its default.
  EXPECT_EQ(config.supportAddress, "support@veldmark.example");
  EXPECT_EQ(config.updateServer, "http://127.0.0.1:8080");
}

TEST(VendorConfig, ASemicolonOrHashAfterABlankStartsAComment) {
  // A ';' or '#' ends the value only after a blank or tab; glued to text, as in 'pass;word#1' or a
  // URL fragment, it stays in the value, and a value that is nothing but a comment reads as empty.
  const struct {
    std::string line;
    std::string value;
  } cases[] = {
      {"Key = http://127.0.0.1:8080 ; the update server", "http://127.0.0.1:8080"},
      {"Key = value\t# tab before the comment", "value"},
      {"Key =            ; e.g. http://127.0.0.1:8080", ""},
      {"Key = a ; b ; c", "a"},
      {"Key = pass;word#1", "pass;word#1"},
      {"Key =;value", ";value"},
      {"Key = http://host/page#part", "http://host/page#part"},
      {"Key = two words  ", "two words"},
      {"Key = value ;\r", "value"},
  };
  for (const auto& c : cases) {
    // Seeded so that an empty expectation proves the call overwrote the value.
    std::string value = "unset";
    EXPECT_TRUE(FindIniValue("[Vendor]\n" + c.line + "\n", "Vendor", "Key", value)) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
  std::string value;
  // Lines whose first non-blank character is ';' or '#' are comments, so the key is not found at
  // all.
  EXPECT_FALSE(FindIniValue("[Vendor]\n; Key = commented out\n  # Key = too\n", "Vendor", "Key", value));
  EXPECT_TRUE(FindIniValue("[Vendor]  ; the vendor's servers\nKey = x\n", "Vendor", "Key", value));
  EXPECT_EQ(value, "x");
}

// The configuration example of README.md, copied as it stands, gives every key its documented value.
TEST(VendorConfig, TheReadmeExampleReadsAsDocumented) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  if (source == nullptr || *source == '\0') GTEST_SKIP() << "VELDMARK_SOURCE_DIR is not set";
  std::istringstream readme(testing::ReadFile(std::filesystem::path(source) / "README.md"));
  std::string example;
  for (std::string line; std::getline(readme, line);) {
    // The sample begins at the line that is exactly the section header indented by four blanks and
    // ends at the first line without that indent; the indent is cut from each line kept.
    if (example.empty() && line != "    [Vendor]") continue;
    if (!line.starts_with("    ")) break;
    example += line.substr(4) + "\n";
  }
  // Without this check a missing sample would write an empty file and still pass on the defaults.
  ASSERT_NE(example.find("UpdateServer"), std::string::npos) << "no [Vendor] example in README.md";

  testing::TempDir dir;
  testing::WriteFile(dir / "veldmark.conf", example);
  ExpectTheDefaults(ReadVendorConfig(dir / "veldmark.conf"));
}

// The user's own file wins; the machine-wide one counts only where the user has none, and never while
// VELDMARK_ROOT keeps the installation below it (the machine file is then empty).
TEST(VendorConfig, TheUsersFileElseTheMachineWideOne) {
  testing::TempDir dir;
  const fs::path user = dir / "user.conf", machine = dir / "etc.conf", missing = dir / "fehlt.conf";
  testing::WriteFile(user, "[Vendor]\n");
  testing::WriteFile(machine, "[Vendor]\n");
  struct Case {
    const char* name;
    fs::path user, machine, chosen;
  };
  // An empty machine path stands for an installation root being set; when neither file exists the
  // user path is still returned.
  const Case cases[] = {
      {"both", user, machine, user},
      {"machine only", missing, machine, machine},
      {"neither", missing, dir / "fehlt-auch.conf", missing},
      {"no machine file while a root is set", missing, fs::path(), missing},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseConfigFile(c.user, c.machine), c.chosen) << c.name;
}

}  // namespace
}  // namespace vmk::platform
