// The search history Historie.sqlite: one row per completed screening, so a company can prove later
// what it screened, when, against which list versions, with which result, and where the report lies.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "log/run_log.h"
#include "platform/clock.h"
#include "screening/search_state.h"

namespace vmk::lists {

inline constexpr const char* kHistoryFile = "Historie.sqlite";

// Creates the file with an empty History table when it does not exist; an existing file is left as it
// is. A failing statement is written to the run log. The History table keeps its columns for the viewers
// that read it; the search method of each row stands beside it in the table Suchverfahren (HistoryRow:
// the History rowid; Phonetik: the mode number; Verfahren: its name), made by the first row that needs it.
void CreateHistoryDatabase(const std::filesystem::path& file, log::RunLog& runLog);

struct SingleSearchRecord {
  std::array<std::string, 4> terms;      // as the search used them
  std::array<int, 4> hitCounts{};        // EU, UN, UK, US
  std::array<std::string, 4> listDates;  // the displayed list-date texts
  std::string pdfPath;                   // empty when no report was written
  // The phonetic mode the search used, and the threshold (percent) of the similarity mode.
  int mode = screening::kPlainText;
  int similarityThreshold = screening::kDefaultSimilarityThreshold;
};

// The name of a phonetic mode in the table Suchverfahren: "Klartext", "Soundex", "Double Metaphone",
// "Alle Phonetiken", or the similarity mode with its threshold, "Ähnlichkeit (Schwelle 88 %)".
std::string SearchMethodName(int mode, int similarityThreshold);

// Where an insert failed, and the database's error text. InsertFailed also when the History row was
// written but its search method could not be. LogFailed: the row is in the history, but the review log
// beside it (Pruefungen.sqlite) could not take it; the text names that file.
struct HistoryResult {
  enum class Stage { Written, OpenFailed, InsertFailed, LogFailed } stage = Stage::Written;
  std::string error;
  bool Ok() const { return stage == Stage::Written; }
};

// Each insert opens its own connection, executes the History row's statement and then its search
// method's, and closes it again; then the row, read back as stored, is logged in the review log of the
// same folder (made when missing).
HistoryResult RecordSingleSearch(const std::filesystem::path& file, const SingleSearchRecord& record,
                                 const platform::Clock& clock);
HistoryResult RecordListSearch(const std::filesystem::path& file, const std::string& pdfPath,
                               const std::string& listSearchText, int mode, int similarityThreshold,
                               const platform::Clock& clock);

}  // namespace vmk::lists
