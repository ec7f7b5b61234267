// The PDF report of a list search: for whom, with which phonetic mode, whether addresses were compared,
// which list versions, the screened records that matched a list, every screened record with its four
// hit counts, then per record with hits the listed entries it matched.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "reports/report_parts.h"

namespace vmk::reports {

// One screened record: its four search terms (Windows-1252) and its hit count in EU, UN, UK and US.
struct ListSearchResultRow {
  std::array<std::string, 4> terms;
  std::array<int, 4> hits{};
};

// Streams the rows of one result query to `row`, in the order the query returns them; false when the
// query failed (the chapter then keeps its title, bookmark and heading row only). Rows are streamed so
// a run over a million records is never held in memory at once.
using ResultRowSource = std::function<bool(const std::function<void(const ListSearchResultRow&)>& row)>;

// A listed entry a record matched (Windows-1252 texts).
struct ListSearchMatchedEntry {
  std::string list;    // the list's short name: "EU", "UN", "UK", "US"
  std::string number;  // the entry's identifying number in its list
  std::string name;    // its name as listed
  std::string match;   // which of the record's terms were found where ("Name: 1+2, Adresse: 3")
  std::string state;   // how it stands for the record's customer: "offen", "geprüft (kein Treffer)", ...
};

// A screened record with hits: its customer number (empty when it has none), its four terms and the
// entries it matched, those of one list next to each other.
struct ListSearchRecordDetails {
  std::string id;
  std::array<std::string, 4> terms;
  std::vector<ListSearchMatchedEntry> entries;
};

// Streams the records with matched entries to `record`, one at a time in the order of the result rows;
// false when they could not be read. Only the record handed on is held, whatever the run's size.
using RecordDetailsSource =
    std::function<bool(const std::function<void(const ListSearchRecordDetails&)>& record)>;

struct ListSearchReportInput {
  int mode = 0;                               // phonetic mode 0..4
  int similarityThreshold = 0;                // percent, named beside the similarity mode
  bool addressesCompared = true;              // false: the records were screened by their names alone
  std::array<std::string, 4> listDateLabels;  // "Datenbank vom   : <date>" per list
  std::array<std::string, 6> person;          // company, addition, street, postcode, town, e-mail
  std::filesystem::path saveFolder;
  std::filesystem::path logoFile;
  ResultRowSource hitRows;         // the records with at least one hit
  ResultRowSource allRows;         // every screened record
  RecordDetailsSource hitDetails;  // the records with matched entries
  std::string reviewSummary;       // the entries still to be checked, beside those already decided
};

// Writes "KESTO_LS_<moment>.pdf" into the save folder; when that name is taken, "-2", "-3", ... is added
// before ".pdf". Only writes the file: status texts, opening it and the history row are the caller's.
// `log` receives the progress texts of the run log.
WrittenReport WriteListSearchReport(const ListSearchReportInput& input, const platform::Clock& clock,
                                    const std::function<void(const std::string&)>& log);

}  // namespace vmk::reports
