/*
 * Reads the vendor settings from an INI file. ReadVendorConfig takes the file that
 * ChooseConfigFile picks and loads it whole. It then calls FindIniValue once for each key in
 * section [Vendor]; a found value replaces the struct default. FindIniValue goes line by line,
 * strips blanks and trailing comments, tracks whether the last section header matched, and returns
 * the first matching key.
 */
#include "platform/vendor_config.h"

#include <fstream>
#include <sstream>

#include "platform/folders.h"
#include "text/cp1252.h"

namespace vmk::platform {
namespace {

// A line of only blanks gives "". Example: "  a b \r" gives "a b".
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A ";" or "#" after a blank starts a comment; right after other text it belongs to the value, as in a
// URL or a password.
std::string_view WithoutComment(std::string_view line) {
  // Starts at 1 because a sign at position 0 has no blank before it; FindIniValue skips such a
  // line as a whole-line comment.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if ((line[i] == ';' || line[i] == '#') && IsBlank(line[i - 1])) return line.substr(0, i);
  }
  return line;
}

}  // namespace

bool FindIniValue(std::string_view ini, std::string_view section, std::string_view key, std::string& value) {
  bool inSection = false;
  std::istringstream lines{std::string(ini)};
  for (std::string raw; std::getline(lines, raw);) {
    // The second trim removes the blank left before a stripped comment. Example: "Key = a#b ;
    // note" gives "Key = a#b".
    const std::string line = Trimmed(WithoutComment(Trimmed(raw)));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Every header resets inSection, so a key under a later, other section is not found. When a
    // key appears twice, the first one wins.
    if (line.front() == '[' && line.back() == ']') {
      inSection = text::EqualsIgnoringAsciiCase(Trimmed(line.substr(1, line.size() - 2)), section);
      continue;
    }
    const auto equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (text::EqualsIgnoringAsciiCase(Trimmed(line.substr(0, equals)), key)) {
      // Splits at the first "=", so a value may itself contain "=".
      value = Trimmed(line.substr(equals + 1));
      return true;
    }
  }
  return false;
}

VendorConfig ReadVendorConfig(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const std::string ini = content.str();
  VendorConfig config;
  const std::pair<const char*, std::string*> keys[] = {{"MailServer", &config.mailServer},
                                                       {"MailPort", &config.mailPort},
                                                       {"MailUser", &config.mailUser},
                                                       {"MailPassword", &config.mailPassword},
                                                       {"SupportAddress", &config.supportAddress},
                                                       {"InfoAddress", &config.infoAddress},
                                                       {"UpdateServer", &config.updateServer}};
  // The result is ignored on purpose: a key that is not found leaves its default.
  for (const auto& [key, target] : keys) FindIniValue(ini, "Vendor", key, *target);
  return config;
}

std::filesystem::path UserConfigFile() {
  return std::filesystem::path(ConfigFolder()) / "veldmark.conf";
}

std::filesystem::path MachineConfigFile() {
  return InstallationRoot().empty() ? std::filesystem::path(kMachineConfigFile) : std::filesystem::path();
}

std::filesystem::path ChooseConfigFile(const std::filesystem::path& user,
                                       const std::filesystem::path& machine) {
  std::error_code error;
  // The error_code overload makes a failed check count as "absent" instead of throwing.
  if (std::filesystem::exists(user, error) || machine.empty()) return user;
  return std::filesystem::exists(machine, error) ? machine : user;
}

VendorConfig ReadVendorConfig() {
  return ReadVendorConfig(ChooseConfigFile(UserConfigFile(), MachineConfigFile()));
}

}  // namespace vmk::platform
