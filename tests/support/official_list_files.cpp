/*
 * Builds small list files in the EU, UN and UK layouts as strings. Each function writes its
 * format's header, then the records of the named persons, then the requested number of fillers,
 * whose surnames FillerName derives from their index. Ids count up from a fixed start within each
 * call, so equal inputs give equal bytes. UK lines pass through UkCells, which places values by
 * header column, and UkLine, which pads them to the full width.
 */
#include "support/official_list_files.h"

namespace vmk::testing {
namespace {

// A filler name no search of the tests matches: letters from the number.
std::string FillerName(std::size_t number) {
  // The digits of number + 1 in base 20, lowest first, become the letters 'a' to 't' between a
  // fixed prefix and suffix: 0 gives "Zqbvorn", 18 gives "Zqtvorn" and 19 gives "Zqabvorn". The +
  // 1 makes 0 yield a letter, and the last letter is never 'a', so distinct numbers give distinct
  // names.
  std::string name = "Zq";
  for (std::size_t rest = number + 1; rest > 0; rest /= 20) name += static_cast<char>('a' + rest % 20);
  return name + "vorn";
}

constexpr const char* kUkHeader =
    "Last Updated,Unique ID,OFSI Group ID,UN Reference Number,Name 6,Name 1,Name 2,Name 3,Name 4,Name 5,"
    "Name type,Alias strength,Title,Name non-latin script,Non-latin script type,Non-latin script language,"
    "Regime Name,Designation Type,Designation source,Sanctions Imposed,Other Information,"
    "UK Statement of Reasons,Address Line 1,Address Line 2,Address Line 3,Address Line 4,Address Line 5,"
    "Address Line 6,Address Postal Code,Address Country,Phone number,Website,Email address,Date Designated,"
    "D.O.B,Nationality(/ies),National Identifier number,National Identifier additional information,"
    "Passport number,Passport additional information,Position,Gender,Town of birth,Country of birth,"
    "Type of entity,Subsidiaries,Parent company,Business registration number (s),IMO number,"
    "Current owner/operator (s),Previous owner/operator (s),Current believed flag of ship,Previous flags,"
    "Type of ship,Tonnage of ship,Length of ship,Year Built,Hull identification number (HIN)";

// One line of the UK list: the given cells in the first columns, the rest of the 58 empty.
std::string UkLine(const std::vector<std::string>& cells) {
  std::string line;
  // Cells past the 58th are dropped.
  for (std::size_t i = 0; i < 58; ++i) {
    if (i > 0) line += ',';
    if (i < cells.size()) line += cells[i];
  }
  return line + "\r\n";
}

// The cells up to "Address Country" of one UK line.
std::vector<std::string> UkCells(const std::string& id, const std::string& surname, const std::string& first,
                                 const std::string& nameType, const std::string& address) {
  std::vector<std::string> cells(30);
  cells[0] = "01/12/2026";
  cells[1] = id;
  cells[4] = surname;
  cells[5] = first;
  cells[10] = nameType;
  cells[16] = "Russia";
  cells[17] = "Individual";
  // Quoted so its comma stays within one cell; callers quote an address that holds a comma in the
  // same way.
  cells[20] = "\"Listed, with a comma\"";
  cells[22] = address;
  // Name lines have no address, and so no country either.
  cells[29] = address.empty() ? "" : "Russia";
  return cells;
}

}  // namespace

std::string EuFsfCsv(const std::string& generationDate, const std::vector<ListedPerson>& persons,
                     std::size_t fillers) {
  std::string text =
      "\xEF\xBB\xBF"
      "fileGenerationDate;Entity_LogicalId;Entity_EU_ReferenceNumber;Entity_SubjectType;NameAlias_LastName;"
      "NameAlias_FirstName;NameAlias_MiddleName;NameAlias_WholeName;NameAlias_LogicalId;Address_City;"
      "Address_Street;Address_CountryDescription\r\n";
  std::size_t id = 1000;
  // id is advanced first, so the first entity gets 1001, reference EU.1.1001 and name alias id
  // 10010; fillers carry on from the last person's id.
  const auto entity = [&](const std::string& first, const std::string& last) {
    ++id;
    text += generationDate + ";" + std::to_string(id) + ";EU.1." + std::to_string(id) + ";person;" + last +
            ";" + first + ";;" + first + " " + last + ";" + std::to_string(id * 10) +
            ";Minsk;Prospekt Nezavisimosti 1;Belarus\r\n";
  };
  for (const ListedPerson& person : persons) entity(person.firstName, person.lastName);
  for (std::size_t i = 0; i < fillers; ++i) entity("Anna", FillerName(i));
  return text;
}

std::string UnConsolidatedXml(const std::string& generationDate, const std::vector<ListedPerson>& persons,
                              std::size_t fillers) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONSOLIDATED_LIST dateGenerated=\"" +
                     generationDate + "T00:00:09.554Z\">\n<INDIVIDUALS>\n";
  std::size_t id = 7000;
  const auto individual = [&](const std::string& first, const std::string& last) {
    ++id;
    text += "<INDIVIDUAL><DATAID>" + std::to_string(id) + "</DATAID><FIRST_NAME>" + first +
            "</FIRST_NAME><SECOND_NAME>" + last + "</SECOND_NAME><REFERENCE_NUMBER>QDi." +
            std::to_string(id) + "</REFERENCE_NUMBER><LISTED_ON>2020-01-01</LISTED_ON></INDIVIDUAL>\n";
  };
  for (const ListedPerson& person : persons) individual(person.firstName, person.lastName);
  for (std::size_t i = 0; i < fillers; ++i) individual("Omar", FillerName(i));
  return text + "</INDIVIDUALS>\n<ENTITIES/>\n</CONSOLIDATED_LIST>\n";
}

std::string UkSanctionsListCsv(const std::string& reportDate, const std::vector<ListedPerson>& persons,
                               std::size_t fillers) {
  std::string text = "Report Date: " + reportDate + "\r\n" + kUkHeader + "\r\n";
  // Counted per person, not per line: a person's three lines share one id, and fillers continue
  // after them, so with two persons the first filler is RUS3.
  std::size_t id = 0;
  for (const ListedPerson& person : persons) {
    const std::string unique = "RUS" + std::to_string(++id);
    text += UkLine(UkCells(unique, person.lastName, person.firstName, "Primary Name", ""));
    text += UkLine(UkCells(unique, person.lastName + "OV", person.firstName, "Alias", ""));
    text += UkLine(UkCells(unique, "", "", "", "\"12 Tverskaya, Moscow\""));
  }
  for (std::size_t i = 0; i < fillers; ++i)
    text += UkLine(UkCells("RUS" + std::to_string(++id), FillerName(i), "Ivan", "Primary Name", ""));
  return text;
}

}  // namespace vmk::testing
