// Texts that name files. Settings, registry values, logs, the result file and the reports hold
// Windows-1252 text; the file system takes the UTF-8 bytes Linux uses. These are the only conversions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vmk::platform {

// The file-system path that a Windows-1252 text names.
std::filesystem::path PathFromText(std::string_view text1252);

// The Windows-1252 text of a file-system path; nothing when the path holds a character Windows-1252
// cannot hold or bytes that are not UTF-8, so that such a path is refused where it would be stored
// instead of being stored mangled.
std::optional<std::string> TextFromPath(const std::filesystem::path& path);

// The path as Windows-1252 text for a message or a log line: what cannot be shown becomes "?".
std::string PathForDisplay(const std::filesystem::path& path);

// The message for a path that cannot be stored as text, naming the path.
std::string UnstorablePathMessage(const std::filesystem::path& path);

}  // namespace vmk::platform
