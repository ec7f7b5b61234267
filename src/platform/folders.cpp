/*
 * Resolves the installation's folders from the environment. With VELDMARK_ROOT set, each place is
 * a fixed subfolder of it; otherwise the XDG variables, the home folder and user-dirs.dirs supply
 * them. Every folder passes through WithSlash so callers append names directly, and "" means no
 * place was found. EnterUserFilesFolder alone changes process state: VELDMARK_ROOT and the working
 * directory.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace vmk::platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// An empty folder stays empty, so "" plus a name never turns into "/name" at the filesystem root.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
      home = entry->pw_dir;
    }
  }
  return WithSlash(home);
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid and
// ignored), otherwise the default below the home folder.
std::string XdgFolder(const char* variable, std::string_view belowHome) {
  const std::string value = Environment(variable);
  if (!value.empty() && value.front() == '/') return WithSlash(value);
  const std::string home = HomeFolder();
  // Without a home folder the result is "", not a relative path such as ".config/".
  return home.empty() ? "" : home + std::string(belowHome);
}

std::string XdgConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config/");
}
std::string XdgDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share/");
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// The value of a user-dirs.dirs assignment: quotes removed, backslash escapes resolved, a leading
// $HOME expanded; nothing for a value that is neither absolute nor below $HOME.
std::optional<std::string> UserDirValue(std::string_view raw) {
  std::string value;
  bool quoted = !raw.empty() && raw.front() == '"';
  if (quoted) raw.remove_prefix(1);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Inside quotes the closing quote ends the value whatever follows; an unquoted value runs to
    // the end of the line.
    if (quoted && raw[i] == '"') break;
    // A backslash takes the next character literally, e.g. \" becomes "; a lone backslash at the
    // very end is kept as it is.
    if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
    value += raw[i];
  }
  if (value.starts_with("$HOME")) {
    const std::string rest = value.substr(5);
    // "$HOME" must be followed by "/" or by nothing, so "$HOMEX/a" is rejected rather than read as
    // a folder beside home.
    if (!rest.empty() && rest.front() != '/') return std::nullopt;
    const std::string home = HomeFolder();
    if (home.empty()) return std::nullopt;
    // Example: "$HOME/Dokumente" with home "/home/u/" gives "/home/u/Dokumente/"; substr(1) drops
    // the slash that home already ends with.
    return WithSlash(home + (rest.empty() ? "" : rest.substr(1)));
  }
  if (value.empty() || value.front() != '/') return std::nullopt;
  return WithSlash(value);
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs (the last valid assignment wins, as in the shell that the
// file is written for), else ~/Documents/.
std::string DocumentsFolder() {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
  std::optional<std::string> documents;
  const std::string config = XdgConfigHome();
  if (!config.empty()) {
    std::ifstream in(config + "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
      std::string assignment = Trim(line);
      if (assignment.starts_with("export ")) assignment = Trim(std::string_view(assignment).substr(7));
      // The key must be followed directly by "=", so "XDG_DOCUMENTS_DIR_X=..." or
      // "XDG_DOCUMENTS_DIR =..." is skipped.
      if (!assignment.starts_with(kKey) || assignment.size() <= kKey.size() ||
          assignment[kKey.size()] != '=') {
        continue;
      }
      if (auto value = UserDirValue(std::string_view(assignment).substr(kKey.size() + 1))) documents = value;
    }
  }
  if (documents) return *documents;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "Documents/";
}

}  // namespace

std::string InstallationRoot() {
  return WithSlash(Environment("VELDMARK_ROOT"));
}

std::string ConfigFolder() {
  if (const std::string root = InstallationRoot(); !root.empty()) return root + "config/";
  const std::string config = XdgConfigHome();
  return config.empty() ? "" : config + "veldmark/";
}

std::string SpecialFolder(int number) {
  const std::string root = InstallationRoot();
  switch (number) {
    case kFolderPersonalDocuments:
    case kFolderCommonDocuments:
      return root.empty() ? DocumentsFolder() : root + "documents/";
    case kFolderAppData:
      return root.empty() ? XdgConfigHome() : root + "config/";
    case kFolderLocalAppData:
    // Local and common application data map to the same folder, so DataDirectory lies inside the
    // folder UserFilesFolder returns.
    case kFolderCommonAppData: {
      if (!root.empty()) return root + "appdata/";
      const std::string data = XdgDataHome();
      return data.empty() ? "" : data + "veldmark/";
    }
    default:
      return "";
  }
}

namespace {

std::string CommonAppDataFolder(const char* name) {
  const std::string appData = SpecialFolder(kFolderCommonAppData);
  return appData.empty() ? "" : appData + name + "/";
}

}  // namespace

std::string DataDirectory() {
  return CommonAppDataFolder(kDataDirectoryName);
}

std::string SecondPackDirectory() {
  return CommonAppDataFolder(kSecondPackDirectoryName);
}

std::string ProgramFile() {
  std::vector<char> buffer(256);
  for (;;) {
    // readlink neither terminates the text nor reports truncation. A result that fills the buffer
    // may be cut, so the buffer doubles and the call repeats until the length is smaller.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return "";
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramDirectory() {
  const std::string file = ProgramFile();
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

bool ProgramFolderIsShared(const std::string& programDirectory) {
  const std::string folder = WithSlash(programDirectory);
  // The mark wins even for a writable folder; otherwise access with W_OK decides, checked against
  // the real user id.
  if (access((folder + kSharedInstallationMark).c_str(), F_OK) == 0) return true;
  return access(folder.c_str(), W_OK) != 0;
}

std::string UserFilesFolder() {
  return SpecialFolder(kFolderLocalAppData);
}

std::string EnterUserFilesFolder() {
  std::error_code error;
  if (const std::string root = Environment("VELDMARK_ROOT"); !root.empty() && root.front() != '/') {
    const std::filesystem::path anchored = std::filesystem::absolute(root, error);
    if (error) return "";
    // Writing the absolute form back makes InstallationRoot and every later lookup in this process
    // see the same places after chdir.
    setenv("VELDMARK_ROOT", anchored.c_str(), 1);
  }
  const std::string folder = UserFilesFolder();
  if (folder.empty()) return "";
  // The history and the master data are the user's business: a folder made here is the user's alone.
  if (std::filesystem::create_directories(folder, error))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  // A filesystem error or a failed chdir yields "" and leaves the working directory as it was,
  // though VELDMARK_ROOT may already have been rewritten.
  if (error || chdir(folder.c_str()) != 0) return "";
  return folder;
}

}  // namespace vmk::platform
