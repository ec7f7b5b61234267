/*
 * Loads chosen columns of one SQLite table into memory and indexes every three-byte sequence of
 * each column's LIKE text, so that callers can find candidate rows without querying again. Load
 * numbers the rows from zero in the order they are read. It appends each value to one string per
 * column, keeps an offset per row, and records the table's row ids for RowOf. BuildIndex turns
 * each column into sorted keys, each with its own row list, plus an open-addressed hash table over
 * the keys that RowsWith probes.
 */
#include "screening/list_columns.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "screening/like_match.h"
#include "text/cp1252.h"

namespace vmk::screening {

namespace {

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Packs three bytes into a 24-bit key with the first byte highest, so "abc" gives 0x616263. Bytes
// at, at + 1 and at + 2 must exist.
std::uint32_t TrigramKey(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<unsigned char>(bytes[at + 2]);
}

// Sorts key << 32 | row pairs by key, stably, so the rows of a key stay in the order they were made:
// three counting passes over the key bytes, much faster than a comparison sort of a million pairs.
void SortByKey(std::vector<std::uint64_t>& pairs) {
  std::vector<std::uint64_t> sorted(pairs.size());
  // Shifts 32, 40 and 48 sort on the key's bytes from lowest to highest. Each pass is stable, so
  // after the last pass the pairs are in full key order.
  for (int shift = 32; shift < 56; shift += 8) {
    // starts[b + 1] first counts the pairs with byte b. The running sum then makes starts[b] the
    // first output slot for byte b: counts of 2 and 3 give starts of 0, 2 and 5.
    std::array<std::size_t, 257> starts{};
    for (const std::uint64_t pair : pairs) ++starts[((pair >> shift) & 0xFF) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (const std::uint64_t pair : pairs) sorted[starts[(pair >> shift) & 0xFF]++] = pair;
    pairs.swap(sorted);
  }
}

// Doubles each double quote and wraps the name in quotes, so a"b becomes "a""b".
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace

bool ListColumns::Load(sqlite3* db, const std::string& table, const std::vector<std::string>& columns) {
  rowCount_ = 0;
  columns_.clear();
  rowIds_.clear();
  std::string select = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) select += (i > 0 ? "," : "") + QuotedName(columns[i]);
  // The table's own row ids come last: they name the rows a count found.
  select += ",_rowid_ FROM " + QuotedName(table);
  sqlite3_stmt* raw = nullptr;
  if (columns.empty() || sqlite3_prepare_v2(db, select.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return false;
  }
  std::unique_ptr<sqlite3_stmt, StatementCloser> query(raw);
  // Each column starts with offset 0, so starts holds one entry more than there are rows, and row
  // r's text lies between starts[r] and starts[r + 1].
  for (const std::string& name : columns) columns_.push_back(Column{name, {}, {0}, {}, {}});
  std::vector<std::vector<RowId>> nullRows(columns_.size());
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    // Row numbers must fit RowId, so a table with more rows is refused rather than wrapping.
    if (rowCount_ == std::numeric_limits<RowId>::max()) return false;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      Column& column = columns_[i];
      const int position = static_cast<int>(i);
      // The text LIKE reads: numbers in their text form, any value up to its first NUL byte.
      // (An empty BLOB reads as no text at all, so LIKE treats it as NULL.)
      const bool nullType = sqlite3_column_type(raw, position) == SQLITE_NULL;
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(raw, position));
      const bool isNull = nullType || value == nullptr;
      // A NULL row adds no bytes and reads as empty text; only notNull tells it apart from an
      // empty string.
      if (isNull) nullRows[i].push_back(rowCount_);
      if (!isNull) column.texts += LikeText(value);
      // Offsets are 32-bit, so a column whose text passes that size fails the load.
      if (column.texts.size() > std::numeric_limits<std::uint32_t>::max()) return false;
      column.starts.push_back(static_cast<std::uint32_t>(column.texts.size()));
    }
    rowIds_.push_back(sqlite3_column_int64(raw, static_cast<int>(columns_.size())));
    ++rowCount_;
  }
  if (step != SQLITE_DONE) return false;
  // RowOf can binary-search only if the row ids arrived ascending; otherwise it scans.
  rowIdsAscending_ = std::is_sorted(rowIds_.begin(), rowIds_.end());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    RowBits notNull(rowCount_, true);
    RowBits isNull(rowCount_);
    for (const RowId row : nullRows[i]) isNull.Set(row);
    columns_[i].notNull = std::move(notNull.Remove(isNull));
    BuildIndex(columns_[i]);
  }
  return true;
}

void ListColumns::BuildIndex(Column& column) {
  std::vector<std::uint64_t> pairs;  // key << 32 | row
  for (RowId row = 0; row + 1 < column.starts.size(); ++row) {
    const std::string_view text(column.texts.data() + column.starts[row],
                                column.starts[row + 1] - column.starts[row]);
    for (std::size_t at = 0; at + 3 <= text.size(); ++at) {
      pairs.push_back(static_cast<std::uint64_t>(TrigramKey(text, at)) << 32 | row);
    }
  }
  SortByKey(pairs);
  // A text such as "aaaa" yields the same pair twice. The copies sort next to each other, so
  // unique leaves each key's rows distinct and ascending.
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  TrigramIndex& index = column.index;
  index.rows.reserve(pairs.size());
  for (const std::uint64_t pair : pairs) {
    const auto key = static_cast<std::uint32_t>(pair >> 32);
    // Keys arrive sorted, so each change of key opens a new entry. The end offset pushed
    // afterwards makes key k's rows lie between starts[k] and starts[k + 1].
    if (index.keys.empty() || index.keys.back() != key) {
      index.keys.push_back(key);
      index.starts.push_back(static_cast<std::uint32_t>(index.rows.size()));
    }
    index.rows.push_back(static_cast<RowId>(pair & 0xFFFFFFFFu));
  }
  index.starts.push_back(static_cast<std::uint32_t>(index.rows.size()));
  // At most half the slots taken, so that a probe ends after a step or two.
  while ((std::size_t{1} << index.slotBits) < 2 * index.keys.size()) ++index.slotBits;
  index.slots.assign(std::size_t{1} << index.slotBits, 0);
  for (std::size_t k = 0; k < index.keys.size(); ++k) {
    std::size_t slot = index.Slot(index.keys[k]);
    while (index.slots[slot] != 0) slot = (slot + 1) & (index.slots.size() - 1);
    index.slots[slot] = static_cast<std::uint32_t>(k + 1);
  }
}

std::size_t ListColumns::TrigramIndex::Slot(std::uint32_t key) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring sequences apart.
  return slotBits == 0 ? 0 : static_cast<std::size_t>((key * 2654435769u) >> (32 - slotBits));
}

int ListColumns::ColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (text::EqualsIgnoringAsciiCase(columns_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::string_view ListColumns::Text(int column, RowId row) const {
  const Column& c = columns_[Pos(column)];
  return {c.texts.data() + c.starts[row], c.starts[row + 1] - c.starts[row]};
}

std::optional<RowId> ListColumns::RowOf(std::int64_t tableRow) const {
  const auto found = rowIdsAscending_ ? std::lower_bound(rowIds_.begin(), rowIds_.end(), tableRow)
                                      : std::find(rowIds_.begin(), rowIds_.end(), tableRow);
  // lower_bound may stop at a larger id, so the found value is compared. With duplicate ids, the
  // first row is returned.
  if (found == rowIds_.end() || *found != tableRow) return std::nullopt;
  return static_cast<RowId>(found - rowIds_.begin());
}

std::span<const RowId> ListColumns::RowsWith(int column, std::string_view trigram) const {
  const TrigramIndex& index = columns_[Pos(column)].index;
  if (index.slots.empty()) return {};
  const std::uint32_t key = TrigramKey(trigram, 0);
  for (std::size_t slot = index.Slot(key);; slot = (slot + 1) & (index.slots.size() - 1)) {
    // An empty slot ends the search, because insertion fills the first free slot along the same
    // path. At least half the slots are empty, so the loop always ends.
    if (index.slots[slot] == 0) return {};
    const std::size_t k = index.slots[slot] - 1;
    if (index.keys[k] == key)
      return {index.rows.data() + index.starts[k], index.starts[k + 1] - index.starts[k]};
  }
}

}  // namespace vmk::screening
