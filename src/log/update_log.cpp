/*
 * Appends one line prefixed with date and time to VMK.log in the data directory; when the file
 * cannot be opened, the line is dropped.
 */
#include "log/update_log.h"

#include "log/line_file.h"
#include "text/date_mask.h"

namespace vmk::log {

void WriteUpdateLog(const std::filesystem::path& dataDirectory, std::string_view text1252,
                    const platform::Clock& clock) {
  LineFile file;
  if (!file.OpenAppend(dataDirectory / "VMK.log")) return;
  file.WriteLine(text::FormatDate("%dd.%mm.%yyyy | %hh:%ii:%ss ", clock.Now()) + std::string(text1252));
}

}  // namespace vmk::log
