#include "lists/csv_export.h"

#include "text/date_mask.h"

namespace vmk::lists {

CsvExport::CsvExport(const std::filesystem::path& folder, const std::string& prefix,
                     const platform::Clock& clock)
    : file_(folder, prefix + text::FormatDate("%YYYY-%MM-%DD-%HH-%II-%SS", clock.Now()), ".csv") {}

void CsvExport::Write(const ListResultEntry& entry, const std::string& date) {
  std::string line;
  for (const std::string& term : entry.terms) line += term + ";";
  for (std::size_t i = 0; i < entry.hits.size(); ++i)
    line += (i > 0 ? ";" : "") + std::to_string(entry.hits[i]);
  if (!date.empty()) line += ";" + date;
  line += "\r\n";
  file_.Write(line);
}

}  // namespace vmk::lists
