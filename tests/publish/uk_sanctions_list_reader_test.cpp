// The reader of the UK Sanctions List CSV on a small file of the published form: one table row per
// distinct name of an entry with all of the entry's data and addresses, "|"-separated values, names in
// other scripts, the report date; the choice between it and the retired OFSI format; and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "publish/list_reader.h"
#include "publish/list_text.h"
#include "support/official_list_files.h"
#include "support/test_support.h"

namespace vmk::publish {
namespace {

namespace fs = std::filesystem;
using screening::ListId;

// Distinguishes a column the entry lacks ('<absent>') from one present with a null value
// ('<NULL>'), so neither is mistaken for an empty string.
std::string Value(const ListEntry& entry, const std::string& column) {
  const auto it = entry.values.find(column);
  if (it == entry.values.end()) return "<absent>";
  return it->second ? *it->second : "<NULL>";
}

// Every column of the published form in file order; Header and Line both walk this list, so a
// written file holds each column in this order.
const std::vector<std::string> kColumns = {"Last Updated",
                                           "Unique ID",
                                           "OFSI Group ID",
                                           "UN Reference Number",
                                           "Name 6",
                                           "Name 1",
                                           "Name 2",
                                           "Name 3",
                                           "Name 4",
                                           "Name 5",
                                           "Name type",
                                           "Alias strength",
                                           "Title",
                                           "Name non-latin script",
                                           "Non-latin script type",
                                           "Non-latin script language",
                                           "Regime Name",
                                           "Designation Type",
                                           "Designation source",
                                           "Sanctions Imposed",
                                           "Other Information",
                                           "UK Statement of Reasons",
                                           "Address Line 1",
                                           "Address Line 2",
                                           "Address Line 3",
                                           "Address Line 4",
                                           "Address Line 5",
                                           "Address Line 6",
                                           "Address Postal Code",
                                           "Address Country",
                                           "Phone number",
                                           "Website",
                                           "Email address",
                                           "Date Designated",
                                           "D.O.B",
                                           "Nationality(/ies)",
                                           "National Identifier number",
                                           "National Identifier additional information",
                                           "Passport number",
                                           "Passport additional information",
                                           "Position",
                                           "Gender",
                                           "Town of birth",
                                           "Country of birth",
                                           "Type of entity",
                                           "Subsidiaries",
                                           "Parent company",
                                           "Business registration number (s)",
                                           "IMO number",
                                           "Current owner/operator (s)",
                                           "Previous owner/operator (s)",
                                           "Current believed flag of ship",
                                           "Previous flags",
                                           "Type of ship",
                                           "Tonnage of ship",
                                           "Length of ship",
                                           "Year Built",
                                           "Hull identification number (HIN)"};

using Fields = std::map<std::string, std::string>;

// Leaving one column out makes the header for the missing-column error case.
std::string Header(const std::string& without = "") {
  std::string line;
  for (const std::string& column : kColumns) {
    if (column != without) line += (line.empty() ? "" : ",") + column;
  }
  return line + "\r\n";
}

// A file line from column/value pairs (UTF-8), quoted where the value needs it.
std::string Line(const Fields& values) {
  for (const auto& [column, value] : values) {
    // A misspelt column name would otherwise be ignored and its value silently lost.
    EXPECT_NE(std::find(kColumns.begin(), kColumns.end(), column), kColumns.end()) << column;
  }
  std::string line;
  for (const std::string& column : kColumns) {
    const auto it = values.find(column);
    std::string value = it == values.end() ? "" : it->second;
    // A value holding a comma, quote or line break is quoted with inner quotes doubled; the search
    // restarts two past each insert to step over both quotes, so the value a"b is written as
    // "a""b".
    if (value.find_first_of(",\"\n") != std::string::npos) {
      for (std::size_t at = value.find('"'); at != std::string::npos; at = value.find('"', at + 2))
        value.insert(at, "\"");
      value = "\"" + value + "\"";
    }
    // No comma before the first column, so each line has exactly one field per column.
    line += (column == kColumns.front() ? "" : ",") + value;
  }
  return line + "\r\n";
}

// Copies the base fields and lets the later pairs overwrite matching columns.
Fields With(Fields fields, const Fields& more) {
  for (const auto& [column, value] : more) fields[column] = value;
  return fields;
}

// A person with a primary name, its variation, an alias, a name in Cyrillic only and two addresses, one
// on the primary name's line, one on a line of its own; the primary name's line comes again after the
// other entries. An entity with a comma in its name and a line break in its remark; a ship; an entry
// named only in Arabic.
std::string UkFile() {
  // Fields every line of the person repeats; the name lines and the address line each add theirs
  // on top.
  const Fields person = {{"Last Updated", "15/01/2026"},
                         {"Unique ID", "RUS0007"},
                         {"OFSI Group ID", "15001"},
                         {"Regime Name", "Russia"},
                         {"Designation Type", "Individual"},
                         {"Date Designated", "16/03/2022"},
                         {"D.O.B", "01/02/1965|01/02/1966"},
                         {"Nationality(/ies)", "Russia|Ukraine"},
                         {"Passport number", "7700123|7700456"},
                         {"Passport additional information", "Russian|Ukrainian"},
                         {"National Identifier number", "770012345678"},
                         {"National Identifier additional information", "INN"},
                         {"Position", "Deputy Minister"},
                         {"Town of birth", "Leningrad"},
                         {"Country of birth", "Russia"}};
  const Fields primary = With(person, {{"Name 6", "PETROV"},
                                       {"Name 1", "Ivan"},
                                       {"Name 2", "Sergeyevich"},
                                       {"Title", "Mr"},
                                       {"Name type", "Primary Name"}});
  const Fields moscow = {{"Address Line 1", "10 Tverskaya Street"},
                         {"Address Line 2", "Moscow"},
                         {"Address Postal Code", "125009"},
                         {"Address Country", "Russia"}};
  const Fields entity = {{"Last Updated", "20/01/2026"},
                         {"Unique ID", "IRN0002"},
                         {"Regime Name", "Iran"},
                         {"Designation Type", "Entity"},
                         {"Date Designated", "01/12/2025"}};
  // The file opens with a UTF-8 byte-order mark and a report-date line padded with commas before
  // the header. The final line repeats the primary name with the Moscow address, so the reader
  // must merge it into the first row rather than add a row or a second copy of that address.
  return "\xEF\xBB\xBFReport Date: 13-Feb-2026,,,\r\n" + Header() + Line(With(primary, moscow)) +
         Line(With(person,
                   {{"Name 6", "PETROFF"}, {"Name 1", "Ivan"}, {"Name type", "Primary Name Variation"}})) +
         Line(With(person, {{"Name 6", "PETROV"},
                            {"Name 1", "Vanya"},
                            {"Name type", "Alias"},
                            {"Alias strength", "Good quality"},
                            {"Nationality(/ies)", "Russia"}})) +
         Line(With(
             person,
             {{"Address Line 1", "Lenina 5"}, {"Address Line 2", "Sochi"}, {"Address Country", "Russia"}})) +
         Line(With(person, {{"Name non-latin script", "Петров Иван"},
                            {"Non-latin script type", "Cyrillic"},
                            {"Non-latin script language", "Russian"},
                            {"Name type", "Primary Name"}})) +
         Line(With(entity, {{"Name 6", "Nour Trading, LLC"},
                            {"Name type", "Primary Name"},
                            {"Other Information", "Registered 2015.\nShipping agent of \"NITC\"."},
                            {"Address Line 1", "Port Road"},
                            {"Address Line 2", "Bandar Abbas"},
                            {"Address Country", "Iran"}})) +
         Line({{"Unique ID", "IRN0003"},
               {"Regime Name", "Iran"},
               {"Designation Type", "Ship"},
               {"Name 6", "SEA BREEZE"},
               {"Name type", "Primary Name"},
               {"IMO number", "9123456"},
               {"Current believed flag of ship", "Panama"}}) +
         Line({{"Unique ID", "LBY0004"},
               {"Regime Name", "Libya"},
               {"Designation Type", "Individual"},
               {"Name non-latin script", "محمد الفقيه"},
               {"Non-latin script type", "Arabic"},
               {"Name type", "Primary Name"},
               {"Address Line 1", "Tripoli"},
               {"Address Country", "Libya"}}) +
         Line(With(primary, moscow));
}

TEST(UkSanctionsListReader, OneRowPerNameOfAnEntryWithAllItsDataAndAddresses) {
  testing::TempDir dir;
  testing::WriteFile(dir / "uk.csv", UkFile());
  const ListRead read = ReadUkSanctionsListCsv(dir / "uk.csv");
  // Stops here with the reader's error, since every later check indexes the rows.
  ASSERT_TRUE(read.Ok()) << read.error;
  // The report date 13-Feb-2026 becomes 13.02.2026.
  EXPECT_EQ(read.date, "13.02.2026");
  EXPECT_EQ(read.format, "UK Sanctions List (FCDO)");
  std::vector<std::string> names;
  for (const ListEntry& entry : read.entries)
    names.push_back(Value(entry, "Name6") + "/" + Value(entry, "Name1"));
  // Rows follow the order in which names first appear; the name given only in Cyrillic comes out
  // in Latin letters in Name6, and the Arabic-only entry still yields a row with empty name parts.
  EXPECT_EQ(names, (std::vector<std::string>{"PETROV/Ivan", "PETROFF/Ivan", "PETROV/Vanya", "Petrov Ivan/",
                                             "Nour Trading, LLC/", "SEA BREEZE/", "/"}));
  // Nine data lines give seven rows: the address-only line and the repeated primary line add no
  // name.
  ASSERT_EQ(read.entries.size(), 7u);

  // Every field of the table, none left out: the name line's own fields, the entry's fields over all its
  // lines, "|"-separated values and both addresses.
  const Fields person = {{"Name6", "PETROV"},
                         {"Name1", "Ivan"},
                         {"Name2", "Sergeyevich"},
                         {"Name3", ""},
                         {"Name4", ""},
                         {"Name5", ""},
                         {"Title", "Mr"},
                         {"BirthDate", "01/02/1965; 01/02/1966"},
                         {"BirthTown", "Leningrad"},
                         {"BirthCountry", "Russia"},
                         {"Nationality", "Russia; Ukraine"},
                         {"PassportDetails", "7700123 (Russian); 7700456 (Ukrainian)"},
                         {"NINumber", "770012345678 (INN)"},
                         {"Position", "Deputy Minister"},
                         {"Address1", "10 Tverskaya Street; Lenina 5"},
                         {"Address2", "Moscow; Sochi"},
                         {"Address3", ""},
                         {"Address4", ""},
                         {"Address5", ""},
                         {"Address6", ""},
                         {"PostCode", "125009"},
                         {"Country", "Russia; Russia"},
                         {"OtherInformation", ""},
                         {"GroupType", "Individual"},
                         {"AliasType", "Primary Name"},
                         {"Regime", "Russia"},
                         {"ListedOn", "16/03/2022"},
                         {"LastUpdated", "15/01/2026"},
                         {"GroupID", "RUS0007"}};
  // Walks every field of the UK table up to fieldEnd; a field the person map lacks fails the count
  // check, so a new table column must be added here too. The expected values show '|' lists joined
  // by '; ', passport numbers paired with their remarks in brackets, and one country per distinct
  // address, hence 'Russia; Russia'.
  const screening::ListSchema& uk = screening::Schema(ListId::UK);
  for (int position = 0; position < uk.fieldEnd; ++position) {
    const std::string& column = uk.columns[static_cast<std::size_t>(position)].name;
    ASSERT_EQ(person.count(column), 1u) << column;
    EXPECT_EQ(Value(read.entries[0], column), person.at(column)) << column;
  }

  // The other names of the person carry their own name type and title, and all of the person's data.
  EXPECT_EQ(Value(read.entries[1], "AliasType"), "Primary Name Variation");
  // Name parts and title belong to each line, so the variation, which gives no middle name or
  // title, shows both empty.
  EXPECT_EQ(Value(read.entries[1], "Name2"), "");
  EXPECT_EQ(Value(read.entries[1], "Title"), "");
  EXPECT_EQ(Value(read.entries[2], "AliasType"), "Alias");
  // Entry-wide data is gathered over all lines: the alias line states only one nationality, yet
  // row 2 still shows both.
  for (std::size_t row = 1; row <= 3; ++row) {
    for (const char* column : {"Address1", "Country", "Nationality", "PassportDetails", "GroupID"})
      EXPECT_EQ(Value(read.entries[row], column), person.at(column)) << row << " " << column;
  }
  // The Cyrillic-only line is a Primary Name line of its own, so its row carries that type.
  EXPECT_EQ(Value(read.entries[3], "AliasType"), "Primary Name");

  // The entity's quoted name with a comma and its multi-line remark with doubled quotes survive
  // the CSV quoting.
  const ListEntry& entity = read.entries[4];
  EXPECT_EQ(Value(entity, "OtherInformation"), "Registered 2015.\nShipping agent of \"NITC\".");
  EXPECT_EQ(Value(entity, "Address1"), "Port Road");
  EXPECT_EQ(Value(entity, "GroupType"), "Entity");
  EXPECT_EQ(Value(entity, "Nationality"), "") << "nothing of the person before it";
  // The ship gets no address since none of its lines gives one.
  EXPECT_EQ(Value(read.entries[5], "GroupType"), "Ship");
  EXPECT_EQ(Value(read.entries[5], "Address1"), "");

  // Named only in Arabic: no name row, but the entry is still there to be found by its address.
  EXPECT_EQ(Value(read.entries[6], "GroupID"), "LBY0004");
  EXPECT_EQ(Value(read.entries[6], "Address1"), "Tripoli");
  // With no Latin name the row has no name type either.
  EXPECT_EQ(Value(read.entries[6], "AliasType"), "");

  // The rows read must be writable to the sanctions database without error.
  SanctionsData data;
  data.entries = read.entries;
  EXPECT_EQ(WriteSanctionsDatabase(dir / "KESTO.adb", data), "");
}

TEST(UkSanctionsListReader, ReportDateForms) {
  // Month names match without regard to case and anything after the date is ignored; a misspelt
  // month, a one-digit day or a two-digit year gives '-'.
  const std::pair<const char*, const char*> cases[] = {
      {"13-Feb-2026", "13.02.2026"}, {"01-DEC-2025", "01.12.2025"}, {"31-jan-2024 09:00", "31.01.2024"},
      {"13-Fbr-2026", "-"},          {"3-Feb-2026", "-"},           {"13-Feb-26", "-"},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(ListDate(text), date) << text;
}

// A passport number and its remark pair up value by value when both hold as many; otherwise the remarks
// follow all numbers.
TEST(UkSanctionsListReader, PassportNumbersWithTheirRemarks) {
  // With 2 numbers and 2 remarks, 123 gets an empty remark and 456 gets 'issued in Minsk'; with 3
  // numbers and 2 remarks the counts differ, so both remarks follow all three numbers; a remark
  // without a number stands alone.
  struct Case {
    const char* number;
    const char* information;
    const char* expected;
  } cases[] = {
      {"123", "", "123"},
      {"", "lost in 2019", "lost in 2019"},
      {"123|456", "|issued in Minsk", "123; 456 (issued in Minsk)"},
      {"123|456|789", "Russian|Belarusian", "123; 456; 789 (Russian; Belarusian)"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    // A minimal file: only the ID, the surname and the two passport columns are filled, every
    // other column empty.
    testing::WriteFile(dir / "uk.csv", "Report Date: 13-Feb-2026\r\n" + Header() +
                                           Line({{"Unique ID", "X1"},
                                                 {"Name 6", "DOE"},
                                                 {"Passport number", c.number},
                                                 {"Passport additional information", c.information}}));
    const ListRead read = ReadUkSanctionsListCsv(dir / "uk.csv");
    ASSERT_EQ(read.entries.size(), 1u) << read.error;
    EXPECT_EQ(Value(read.entries[0], "PassportDetails"), c.expected) << c.number << " / " << c.information;
  }
}

TEST(UkListReader, TellsTheTwoUkFormatsApartByTheirColumns) {
  testing::TempDir dir;
  testing::WriteFile(dir / "new.csv", UkFile());
  // A copy without the report date line starts with the column names, the first being "Last Updated".
  testing::WriteFile(dir / "new_undated.csv", Header() + Line({{"Unique ID", "X1"}, {"Name 6", "DOE"}}));
  testing::WriteFile(dir / "ofsi.csv", testing::kRetiredOfsiList);
  // Longer than the part read to tell the formats apart, which ends inside a quoted field.
  std::string file = UkFile();
  // 1000 lines, each with a quoted comma and line break, give 7 + 1000 = 1007 rows.
  for (int i = 0; i < 1000; ++i) {
    file += Line({{"Unique ID", "L" + std::to_string(i)},
                  {"Name 6", "NAME"},
                  {"Other Information", "Designated for the supply of goods,\nand for their transport."}});
  }
  testing::WriteFile(dir / "long.csv", file);
  struct Case {
    const char* file;
    const char* format;
    const char* date;
    std::size_t rows;
    const char* firstName;
  } cases[] = {
      {"new.csv", "UK Sanctions List (FCDO)", "13.02.2026", 7, "PETROV"},
      {"new_undated.csv", "UK Sanctions List (FCDO)", "-", 1, "DOE"},
      {"ofsi.csv", "OFSI Consolidated List (eingestellt)", "20.02.2026", 1, "DRAGUNOV"},
      {"long.csv", "UK Sanctions List (FCDO)", "13.02.2026", 1007, "PETROV"},
  };
  for (const Case& c : cases) {
    // ReadUkList picks the reader by the file's columns, so each file must come back with its own
    // format name, date and row count.
    const ListRead read = ReadUkList(dir / c.file);
    ASSERT_TRUE(read.Ok()) << c.file << ": " << read.error;
    EXPECT_EQ(read.format, c.format) << c.file;
    EXPECT_EQ(read.date, c.date) << c.file;
    ASSERT_EQ(read.entries.size(), c.rows) << c.file;
    EXPECT_EQ(Value(read.entries[0], "Name6"), c.firstName) << c.file;
  }
}

TEST(UkListReader, FilesItCannotReadGiveFileAndLine) {
  testing::TempDir dir;
  const std::string date = "Report Date: 13-Feb-2026\r\n";
  const std::string person = Line({{"Unique ID", "X1"}, {"Name 6", "DOE"}, {"Other Information", "a\nb"}});
  // Each file triggers one error: an empty file, a date line with no header, OFSI columns or a
  // header lacking one column below the date line, an unclosed quote, a second entry without an
  // ID, an EU file, another column set below a first line that starts like an OFSI date line, and
  // a quote opening the very first field.
  const std::map<std::string, std::string> files = {
      {"empty.csv", ""},
      {"date_only.csv", date},
      {"ofsi_columns.csv", date + "Name 6,Name 1,Group ID\r\nX,,1\r\n"},
      {"no_passport_remark.csv", date + Header("Passport additional information")},
      {"open_quote.csv", date + Header() + "2026,X1,\"unclosed\r\n"},
      {"no_id.csv", date + Header() + person + Line({{"Name 6", "SMITH"}})},
      {"eu.csv", "fileGenerationDate;Entity_LogicalId;NameAlias_WholeName\r\n28/10/2022;1;X\r\n"},
      {"dated_other.csv", "Last Updated,20/02/2026\r\nName,Address\r\n"},
      {"quote_first.csv", "\"Name 6,Group ID\r\n"},
  };
  for (const auto& [name, content] : files) testing::WriteFile(dir / name, content);
  // Every error is the full path, a colon, the line number and the reason.
  const std::string d = dir.path().string() + "/";
  const std::string notUk =
      ": not a UK Sanctions List (columns \"Last Updated,Unique ID,...,Name type,...\" expected)";
  const std::string neither =
      ": neither a UK Sanctions List (line 2 \"Last Updated,Unique ID,...,Name type,...\") nor an OFSI "
      "consolidated list (columns \"Name 6\" to \"Group ID\")";
  struct Case {
    const char* name;
    ListRead read;
    std::string error;
  } cases[] = {
      {"empty", ReadUkSanctionsListCsv(dir / "empty.csv"), d + "empty.csv:1: the file is empty"},
      {"missing", ReadUkSanctionsListCsv(dir / "missing.csv"), d + "missing.csv:1: the file cannot be read"},
      {"date line only", ReadUkSanctionsListCsv(dir / "date_only.csv"),
       d + "date_only.csv:1: column names missing"},
      {"OFSI columns below the report date", ReadUkSanctionsListCsv(dir / "ofsi_columns.csv"),
       d + "ofsi_columns.csv:2" + notUk},
      {"column missing", ReadUkSanctionsListCsv(dir / "no_passport_remark.csv"),
       d + "no_passport_remark.csv:2: column \"Passport additional information\" missing"},
      {"quote not closed", ReadUkSanctionsListCsv(dir / "open_quote.csv"),
       d + "open_quote.csv:3: quoted field not closed before the end of the file"},
      {"line without Unique ID", ReadUkSanctionsListCsv(dir / "no_id.csv"),
       d + "no_id.csv:5: Unique ID empty"},
      {"either format, empty", ReadUkList(dir / "empty.csv"), d + "empty.csv:1: the file is empty"},
      {"either format, date line only", ReadUkList(dir / "date_only.csv"),
       d + "date_only.csv:1: column names missing"},
      {"either format, EU file", ReadUkList(dir / "eu.csv"), d + "eu.csv:1" + neither},
      {"either format, OFSI columns below the report date", ReadUkList(dir / "ofsi_columns.csv"),
       d + "ofsi_columns.csv:2" + notUk},
      {"either format, other columns below an OFSI date line", ReadUkList(dir / "dated_other.csv"),
       d + "dated_other.csv:2" + neither},
      {"either format, quote not closed", ReadUkList(dir / "quote_first.csv"),
       d + "quote_first.csv:1: quoted field not closed before the end of the file"},
  };
  // A failed read leaves no rows and no format name, so callers cannot use half a list.
  for (const Case& c : cases) {
    EXPECT_EQ(c.read.error, c.error) << c.name;
    EXPECT_TRUE(c.read.entries.empty()) << c.name;
    EXPECT_EQ(c.read.format, "") << c.name;
  }
}

// The demo release's UK list: the same people and addresses as before the UK list changed its format.
TEST(UkSanctionsListReader, DemoList) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  // Falls back to the working directory when the source directory is not set, unlike the README
  // test, which skips.
  const fs::path file =
      fs::path(source != nullptr ? source : ".") / "data" / "demo" / "lists" / "uk_sanctions_list.csv";
  const ListRead read = ReadUkList(file);
  ASSERT_TRUE(read.Ok()) << read.error;
  EXPECT_EQ(read.format, "UK Sanctions List (FCDO)");
  EXPECT_EQ(read.date, "20.02.2026");
  std::vector<std::string> rows;
  for (const ListEntry& entry : read.entries) {
    rows.push_back(Value(entry, "Name6") + "," + Value(entry, "Name1") + "," + Value(entry, "AliasType") +
                   "," + Value(entry, "Address1") + "," + Value(entry, "Address2") + "," +
                   Value(entry, "Country"));
  }
  // Four rows: the primary name and alias of one person share one address, then two further
  // primary names follow.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "DRAGUNOV,Viktor,Primary Name,12 Lesnaya Street,Port Mirov,Nordavia",
                      "DRAGUNOFF,Victor,Alias,12 Lesnaya Street,Port Mirov,Nordavia",
                      "OSTMEER HANDELSBANK,,Primary Name,Hafenstrasse 7,Port Mirov,Nordavia",
                      "SCHMIDT,Hannelore,Primary Name,Lindenallee 40,Grenzstadt,Nordavia",
                  }));
}

}  // namespace
}  // namespace vmk::publish
