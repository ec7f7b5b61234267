// Reads the UK Sanctions List of the FCDO (CSV) into rows of the UK table, and tells it apart from the
// retired OFSI consolidated list. The file has one line per name and per address of an entry (Unique ID);
// the table gets one row per distinct name of an entry, each carrying all of the entry's other data and
// every address of the entry, so any name is found together with any of its addresses.
#include <array>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "publish/csv_file.h"
#include "publish/list_reader.h"
#include "publish/list_text.h"
#include "text/cp1252.h"

namespace vmk::publish {
namespace {

constexpr const char* kFormat = "UK Sanctions List (FCDO)";

// File column -> table column of the data an entry has once, whatever line it stands on.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kEntryColumns = {{
    {"Unique ID", "GroupID"},
    {"Designation Type", "GroupType"},
    {"Regime Name", "Regime"},
    {"Date Designated", "ListedOn"},
    {"Last Updated", "LastUpdated"},
    {"D.O.B", "BirthDate"},
    {"Town of birth", "BirthTown"},
    {"Country of birth", "BirthCountry"},
    {"Nationality(/ies)", "Nationality"},
    {"Position", "Position"},
    {"Other Information", "OtherInformation"},
}};

// The columns of a name line; the first six are the name parts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kNameColumns = {{
    {"Name 6", "Name6"},
    {"Name 1", "Name1"},
    {"Name 2", "Name2"},
    {"Name 3", "Name3"},
    {"Name 4", "Name4"},
    {"Name 5", "Name5"},
    {"Title", "Title"},
    {"Name type", "AliasType"},
}};
constexpr std::size_t kNameParts = 6;

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kAddressColumns = {{
    {"Address Line 1", "Address1"},
    {"Address Line 2", "Address2"},
    {"Address Line 3", "Address3"},
    {"Address Line 4", "Address4"},
    {"Address Line 5", "Address5"},
    {"Address Line 6", "Address6"},
    {"Address Postal Code", "PostCode"},
    {"Address Country", "Country"},
}};

// A document number and its remark; the pair goes into one table column as "number (remark)".
struct DetailColumns {
  std::string_view number, information, column;
};
constexpr std::array<DetailColumns, 2> kDetailColumns = {{
    {"Passport number", "Passport additional information", "PassportDetails"},
    {"National Identifier number", "National Identifier additional information", "NINumber"},
}};

constexpr std::string_view kNonLatinName = "Name non-latin script";

std::vector<std::string_view> RequiredColumns() {
  std::vector<std::string_view> names;
  for (const auto& [source, column] : kEntryColumns) names.push_back(source);
  for (const auto& [source, column] : kNameColumns) names.push_back(source);
  names.push_back(kNonLatinName);
  for (const auto& [source, column] : kAddressColumns) names.push_back(source);
  for (const DetailColumns& detail : kDetailColumns) {
    names.push_back(detail.number);
    names.push_back(detail.information);
  }
  return names;
}

// The values of a field holding several separated by "|", blanks around each removed; empty ones kept,
// so that the values of two fields that belong together stay paired by position.
std::vector<std::string> SplitValues(const std::string& cell) {
  std::vector<std::string> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = cell.find('|', start);
    values.push_back(text::TrimBlanks(std::string_view(cell).substr(start, end - start)));
    if (end == std::string::npos) return values;
    start = end + 1;
  }
}

// Adds each of a cell's "|"-separated values.
void AddEach(DistinctValues& values, const std::string& cell) {
  for (const std::string& value : SplitValues(cell)) values.Add(value);
}

// A cell with its "|"-separated values as "; "-joined text.
std::string FieldText(const std::string& cell) {
  DistinctValues values;
  AddEach(values, cell);
  return values.Text();
}

std::string Detail(const std::string& number, const std::string& information) {
  if (number.empty()) return information;
  if (information.empty()) return number;
  return number + " (" + information + ")";
}

// "number (remark)" for each number; when the two fields do not hold as many values each, the remarks
// all follow the numbers.
std::vector<std::string> Details(const std::string& numberCell, const std::string& informationCell) {
  const std::vector<std::string> numbers = SplitValues(numberCell);
  const std::vector<std::string> informations = SplitValues(informationCell);
  std::vector<std::string> details;
  if (numbers.size() == informations.size()) {
    for (std::size_t i = 0; i < numbers.size(); ++i) details.push_back(Detail(numbers[i], informations[i]));
  } else {
    details.push_back(Detail(FieldText(numberCell), FieldText(informationCell)));
  }
  return details;
}

// Whether the Windows-1252 text has a letter of the Latin alphabet; a name in a script the code page
// cannot show is only question marks in the list text.
bool HasLatinLetter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    if (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7) return true;
    for (const unsigned char letter : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F}) {
      if (byte == letter) return true;
    }
  }
  return false;
}

using NameFields = std::array<std::string, kNameColumns.size()>;
using AddressFields = std::array<std::string, kAddressColumns.size()>;

struct UkEntry {
  std::map<std::string, DistinctValues> columns;  // table column -> values over the entry's lines
  std::vector<NameFields> names;
  std::vector<AddressFields> addresses;
};

template <typename Fields>
void AddDistinct(std::vector<Fields>& all, const Fields& fields) {
  for (const Fields& known : all) {
    if (known == fields) return;
  }
  all.push_back(fields);
}

class UkLineReader {
 public:
  explicit UkLineReader(const CsvHeader& header) : header_(header) {}

  void AddTo(UkEntry& entry, const CsvRow& row) const {
    for (const auto& [source, column] : kEntryColumns)
      AddEach(entry.columns[std::string(column)], Cell(row, source));
    for (const DetailColumns& detail : kDetailColumns) {
      for (const std::string& text : Details(Cell(row, detail.number), Cell(row, detail.information)))
        entry.columns[std::string(detail.column)].Add(text);
    }
    AddName(entry, row);
    AddAddress(entry, row);
  }

 private:
  std::string Cell(const CsvRow& row, std::string_view name) const { return header_.Cell(row, name); }

  // A line names the entry in the Latin name parts or, when it has none, in the non-Latin script alone:
  // that name then is the whole name, in its romanised list text, unless nothing of it could be romanised.
  void AddName(UkEntry& entry, const CsvRow& row) const {
    NameFields name;
    bool named = false;
    for (std::size_t i = 0; i < kNameColumns.size(); ++i) {
      name[i] = FieldText(Cell(row, kNameColumns[i].first));
      if (i < kNameParts && !name[i].empty()) named = true;
    }
    if (!named) {
      const std::string nonLatin = FieldText(Cell(row, kNonLatinName));
      if (!HasLatinLetter(nonLatin)) return;
      name[0] = nonLatin;
    }
    AddDistinct(entry.names, name);
  }

  void AddAddress(UkEntry& entry, const CsvRow& row) const {
    AddressFields address;
    bool given = false;
    for (std::size_t i = 0; i < kAddressColumns.size(); ++i) {
      address[i] = FieldText(Cell(row, kAddressColumns[i].first));
      if (!address[i].empty()) given = true;
    }
    if (given) AddDistinct(entry.addresses, address);
  }

  const CsvHeader& header_;
};

// One table row per name of the entry (one row without a name for an entry that has none).
void AppendRows(const UkEntry& entry, std::vector<ListEntry>& entries) {
  ListEntry base{screening::ListId::UK, {}};
  for (const auto& column : screening::Schema(screening::ListId::UK).columns) {
    if (column.key == screening::KeyKind::None) base.values[column.name] = "";
  }
  for (const auto& [column, values] : entry.columns) base.values[column] = values.Text();
  for (std::size_t i = 0; i < kAddressColumns.size(); ++i) {
    std::string text;
    for (const AddressFields& address : entry.addresses) {
      if (!address[i].empty()) text += (text.empty() ? "" : "; ") + address[i];
    }
    base.values[std::string(kAddressColumns[i].second)] = text;
  }
  if (entry.names.empty()) entries.push_back(base);
  for (const NameFields& name : entry.names) {
    ListEntry row = base;
    for (std::size_t i = 0; i < kNameColumns.size(); ++i)
      row.values[std::string(kNameColumns[i].second)] = name[i];
    entries.push_back(std::move(row));
  }
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text::EqualsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

constexpr std::string_view kReportDate = "Report Date";

bool IsReportDateLine(const CsvRow& row) {
  return StartsWithIgnoringCase(text::TrimBlanks(row.cells.front()), kReportDate);
}

// The date of "Report Date: 13-Feb-2026", also when a copy puts the date into the next cell.
std::string ReportDate(const CsvRow& row) {
  const std::string first = text::TrimBlanks(row.cells.front());
  std::string date = text::TrimBlanks(std::string_view(first).substr(kReportDate.size()));
  if (!date.empty() && date.front() == ':') date = text::TrimBlanks(std::string_view(date).substr(1));
  if (date.empty() && row.cells.size() > 1) date = text::TrimBlanks(row.cells[1]);
  return ListDate(date);
}

bool IsBlank(const CsvRow& row) {
  for (const std::string& cell : row.cells) {
    if (!text::TrimBlanks(cell).empty()) return false;
  }
  return true;
}

bool IsUkSanctionsListHeader(const CsvHeader& header) {
  return header.Has("Unique ID") && header.Has("Name type");
}

bool IsOfsiHeader(const CsvHeader& header) {
  return header.Has("Name 6") && header.Has("Group ID");
}

bool IsOfsiDateLine(const CsvRow& row) {
  return text::EqualsIgnoringAsciiCase(text::TrimBlanks(row.cells.front()), "Last Updated");
}

// The beginning of a list file, enough for the date line and the column names. A row the end of that
// part cuts off is dropped; a file shorter than the part is read whole, with the errors of the whole.
CsvContent ReadFileStart(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {{}, ListFileError(file, 1, "the file cannot be read"), false};
  std::string bytes(64 * 1024, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  CsvOptions options;
  options.cutLastRowDropped = in.gcount() == static_cast<std::streamsize>(bytes.size());
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return ParseCsvText(FileContentToListText(bytes), file.string(), options);
}

}  // namespace

ListRead ReadUkSanctionsListCsv(const std::filesystem::path& file) {
  const CsvContent csv = ReadCsvFile(file, {','});
  if (!csv.error.empty()) return {{}, "-", csv.error};
  ListRead read;
  std::size_t next = 0;
  if (IsReportDateLine(csv.rows[0])) {
    read.date = ReportDate(csv.rows[0]);
    next = 1;
  }
  if (next == csv.rows.size())
    return {{}, "-", ListFileError(file, csv.rows[0].line, "column names missing")};
  const CsvRow& names = csv.rows[next];
  const CsvHeader header(names.cells);
  if (!IsUkSanctionsListHeader(header)) {
    return {{},
            "-",
            ListFileError(file, names.line,
                          "not a UK Sanctions List (columns \"Last Updated,Unique ID,...,Name type,...\" "
                          "expected)")};
  }
  if (const std::string missing = header.FirstMissing(RequiredColumns()); !missing.empty())
    return {{}, "-", ListFileError(file, names.line, "column \"" + missing + "\" missing")};

  const UkLineReader reader(header);
  std::vector<UkEntry> entries;
  std::map<std::string, std::size_t> indexOf;  // Unique ID -> entries
  for (std::size_t r = next + 1; r < csv.rows.size(); ++r) {
    const CsvRow& row = csv.rows[r];
    if (IsBlank(row) || header.IsRepeatedBy(row)) continue;
    const std::string id = header.Cell(row, "Unique ID");
    if (id.empty()) return {{}, "-", ListFileError(file, row.line, "Unique ID empty")};
    const auto [it, added] = indexOf.emplace(id, entries.size());
    if (added) entries.emplace_back();
    reader.AddTo(entries[it->second], row);
  }
  for (const UkEntry& entry : entries) AppendRows(entry, read.entries);
  read.format = kFormat;
  return read;
}

ListRead ReadUkList(const std::filesystem::path& file) {
  const CsvContent start = ReadFileStart(file);
  if (!start.error.empty()) return {{}, "-", start.error};
  // The UK Sanctions List starts with its report date or, in a copy without it, with its column names,
  // the first of them "Last Updated" as the OFSI date line.
  const CsvRow& first = start.rows.front();
  if (IsReportDateLine(first) || IsUkSanctionsListHeader(CsvHeader(first.cells)))
    return ReadUkSanctionsListCsv(file);
  const CsvRow& names = IsOfsiDateLine(first) && start.rows.size() > 1 ? start.rows[1] : first;
  if (IsOfsiHeader(CsvHeader(names.cells))) return ReadUkConsolidatedCsv(file);
  return {{},
          "-",
          ListFileError(file, names.line,
                        "neither a UK Sanctions List (line 2 \"Last Updated,Unique ID,...,Name type,...\") "
                        "nor an OFSI consolidated list (columns \"Name 6\" to \"Group ID\")")};
}

}  // namespace vmk::publish
