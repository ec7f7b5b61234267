/*
 * Writes one list-search CSV file through a NewOutputFile named from the prefix and the clock's
 * time. Write gives a record's terms and counts, and WriteMatch gives one matched entry of a
 * record; each line ends in CR LF.
 */
#include "lists/csv_export.h"

#include <algorithm>

#include "text/date_mask.h"

namespace vmk::lists {

CsvExport::CsvExport(const std::filesystem::path& folder, const std::string& prefix,
                     const platform::Clock& clock)
    : file_(folder, prefix + text::FormatDate("%YYYY-%MM-%DD-%HH-%II-%SS", clock.Now()), ".csv") {}

void CsvExport::Write(const ListResultEntry& entry, const std::string& date) {
  std::string line;
  // Every term is followed by ";", so terms "A", "B", "", "" with hits 1, 0, 0, 2 give
  // "A;B;;;1;0;0;2".
  for (const std::string& term : entry.terms) line += term + ";";
  for (std::size_t i = 0; i < entry.hits.size(); ++i)
    line += (i > 0 ? ";" : "") + std::to_string(entry.hits[i]);
  if (!date.empty()) line += ";" + date;
  line += "\r\n";
  file_.Write(line);
}

void CsvExport::WriteMatch(const std::string& id, const std::array<std::string, 4>& terms,
                           const MatchedEntry& entry) {
  // Only id, number, name and match pass through this; terms, state and verdict are written as
  // given.
  const auto field = [](std::string text) {
    std::replace(text.begin(), text.end(), ';', ',');
    return text;
  };
  std::string line = field(id) + ";";
  for (const std::string& term : terms) line += term + ";";
  line += screening::Schema(entry.list).name + ";" + field(entry.number) + ";" + field(entry.name) + ";" +
          field(entry.match) + ";" + entry.state + ";" + entry.verdict + ";" +
          (entry.score >= 0 ? std::to_string(entry.score) : "") + "\r\n";
  file_.Write(line);
}

}  // namespace vmk::lists
