// The hit report of one list: label and value rows of every hit, the row marker of each hit, and the
// hit-count label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vmk::screening {

struct HitRow {
  std::string label;  // Windows-1252
  std::string value;
  bool operator==(const HitRow&) const = default;
};

// The cells a row's value fills after its label: a row is written as label, line feed, value, and every
// line feed separates two cells, so a value of three lines fills three value columns. A carriage return
// before a line feed belongs to the line break.
inline std::vector<std::string> HitValueCells(std::string_view value) {
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t end = value.find('\n', start);
    std::string_view cell = value.substr(start, end == std::string_view::npos ? end : end - start);
    if (end != std::string_view::npos && !cell.empty() && cell.back() == '\r') cell.remove_suffix(1);
    cells.emplace_back(cell);
    if (end == std::string_view::npos) return cells;
    start = end + 1;
  }
}

struct HitReport {
  std::vector<HitRow> rows;
  std::vector<std::size_t> markers;  // index of the last row of every hit
  std::string countLabel;            // "Anzahl Treffer  :", five blanks, the count

  // A report holds a search when the value cell of its second row is not empty.
  bool HoldsSearch() const { return rows.size() > 1 && !rows[1].value.empty(); }
};

}  // namespace vmk::screening
