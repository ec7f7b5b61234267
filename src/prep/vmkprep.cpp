// vmkprep: prepares a machine for Veldmark. Creates the data directory and the documents folder and,
// when the user has no settings yet, writes the first-run settings. Existing settings stay untouched,
// so running it again only repairs missing folders. Takes no arguments and always ends normally.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/registry.h"
#include "settings/settings_keys.h"
#include "text/cp1252.h"

int main() {
  std::error_code ignored;
  std::filesystem::create_directories(vmk::platform::DataDirectory(), ignored);
  const std::filesystem::path documents = vmk::settings::DocumentsFolder();
  std::filesystem::create_directories(documents, ignored);
  const bool written = vmk::settings::WriteFirstRunSettings(vmk::platform::Registry(), documents);
  // The save path is kept as Windows-1252 text; a folder that text cannot name stays unset, said here.
  if (written && !vmk::platform::TextFromPath(documents)) {
    std::cerr << vmk::text::Cp1252ToUtf8(vmk::platform::UnstorablePathMessage(documents))
              << "\nSpeicherpfad bleibt leer; bitte im Programm unter Einstellungen festlegen.\n";
  }
  return 0;
}
