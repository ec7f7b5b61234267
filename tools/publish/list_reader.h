// What a reader of an official list file gives the database build: the rows of one list table, one per
// name variant, and the list's publication date; and the text form every reader stores.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "publish/sanctions_db_writer.h"

namespace vmk::publish {

struct ListRead {
  std::vector<ListEntry> entries;  // column name -> Windows-1252 value; a field without data is ""
  std::string date = "-";          // publication date "dd.mm.yyyy", "-" when the file does not say
  std::string error;               // "<file>:<line>: <what>", empty on success
  std::string format{};            // the format read, e.g. "UK Sanctions List (FCDO)"
  bool Ok() const { return error.empty(); }
};

// A UTF-8 text of a list file as Windows-1252: characters the code page lacks are transliterated to
// their closest Latin form (Cyrillic, Greek, Latin letters with other marks), "?" when there is none.
std::string ToListText(std::string_view utf8);

// The name the OFAC files' rows carry as their source, and the consolidated screening list its rows of
// the same list.
inline constexpr const char* kSdnSourceName = "Specially Designated Nationals (SDN) - Treasury Department";

// The readers, one per official format.
ListRead ReadUnConsolidatedXml(const std::filesystem::path& file);
ListRead ReadEuFinancialSanctionsCsv(const std::filesystem::path& file);
// The UK Sanctions List of the FCDO (CSV, first line "Report Date: dd-Mon-yyyy"), the UK source since
// 28 January 2026.
ListRead ReadUkSanctionsListCsv(const std::filesystem::path& file);
// The OFSI consolidated list (CSV, first line "Last Updated,..."), closed on 28 January 2026.
ListRead ReadUkConsolidatedCsv(const std::filesystem::path& file);
// Either UK format, told apart by the column names of the file.
ListRead ReadUkList(const std::filesystem::path& file);
ListRead ReadOfacSdnCsv(const std::filesystem::path& sdn, const std::filesystem::path& alt,
                        const std::filesystem::path& add);
ListRead ReadUsConsolidatedScreeningCsv(const std::filesystem::path& file);

}  // namespace vmk::publish
