// The vendor's infrastructure as configuration: section [Vendor] of veldmark.conf in the configuration
// folder, or of the machine-wide one. Keys and their defaults:
//   MailServer      ""  the vendor mail server; none configured means vendor mail fails at once
//   MailPort        "25"
//   MailUser        ""  the account on the vendor mail server
//   MailPassword    "8Tolvan574.%"
//   SupportAddress  "support@veldmark.example"
//   InfoAddress     "info@veldmark.example"
//   UpdateServer    ""  base URL of the update server, e.g. http://127.0.0.1:8080
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vmk::platform {

struct VendorConfig {
  std::string mailServer;
  std::string mailPort = "25";
  std::string mailUser;
  std::string mailPassword = "8Tolvan574.%";
  std::string supportAddress = "support@veldmark.example";
  std::string infoAddress = "info@veldmark.example";
  std::string updateServer;
};

// The machine-wide file an administrator sets for every user of a packaged installation.
inline constexpr const char* kMachineConfigFile = "/etc/veldmark/veldmark.conf";

// The user's file ConfigFolder() + "veldmark.conf", and the machine-wide file, which is not consulted
// (empty) while VELDMARK_ROOT keeps every place of the installation below it.
std::filesystem::path UserConfigFile();
std::filesystem::path MachineConfigFile();
// The file that configures: the user's when it exists, else the machine-wide one when that exists, else
// the user's (missing, so every key keeps its default).
std::filesystem::path ChooseConfigFile(const std::filesystem::path& user,
                                       const std::filesystem::path& machine);

// Reads the file ChooseConfigFile picks; a missing file or key keeps the default.
VendorConfig ReadVendorConfig();
VendorConfig ReadVendorConfig(const std::filesystem::path& file);

// The value of a key in a section of an INI text ("[Section]", "Key = Value"); sections and keys
// compare without regard to case. A line starting with "#" or ";" is a comment, and so is the rest of a
// line from a "#" or ";" after a blank; without the blank the sign belongs to the value. False when
// absent.
bool FindIniValue(std::string_view ini, std::string_view section, std::string_view key, std::string& value);

}  // namespace vmk::platform
