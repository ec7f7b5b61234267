#include "platform/path_text.h"

#include "text/cp1252.h"

namespace vmk::platform {

std::filesystem::path PathFromText(std::string_view text1252) {
  return std::filesystem::path(text::Cp1252ToUtf8(text1252));
}

// Exact when the text converts back to the very bytes of the path: a character the code page lacks
// (and a malformed byte) came out as "?" and does not.
std::optional<std::string> TextFromPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  std::string text = text::Utf8ToCp1252(bytes);
  if (text::Cp1252ToUtf8(text) != bytes) return std::nullopt;
  return text;
}

std::string PathForDisplay(const std::filesystem::path& path) {
  return text::Utf8ToCp1252(path.native());
}

std::string UnstorablePathMessage(const std::filesystem::path& path) {
  return text::Win1252("Der Pfad \"") + PathForDisplay(path) +
         text::Win1252(
             "\" enthält Zeichen, die Veldmark nicht speichern kann (nur Windows-1252). "
             "Bitte verwenden Sie einen Namen, der nur diese Zeichen enthält.");
}

}  // namespace vmk::platform
