// The listed entries a list search matched, per screened record: the table ListMatch in the working
// copy, filled batch by batch as the records are counted, and read back for the details export, the
// window and the report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screening/list_count_engine.h"
#include "screening/sanctions_db.h"
#include "screening/sanctions_schema.h"

struct sqlite3_stmt;

namespace vmk::lists {

// One matched entry as an officer identifies it.
struct MatchedEntry {
  MatchedEntry() = default;
  MatchedEntry(screening::ListId list, std::string number, std::string name, std::string match,
               std::string fingerprint = "", std::string state = "", std::string verdict = "")
      : list(list),
        number(std::move(number)),
        name(std::move(name)),
        match(std::move(match)),
        fingerprint(std::move(fingerprint)),
        state(std::move(state)),
        verdict(std::move(verdict)) {}

  screening::ListId list = screening::ListId::EU;
  std::string number;  // the entry's identifying number in its list
  std::string name;    // its name as listed
  std::string match;   // which of the record's terms were found in its names and in its addresses
  // How the entry stands for the record's customer in the review store, and the fingerprint of its
  // listed data a decision on it would name.
  std::string fingerprint;
  std::string state;    // "offen", "geprüft", "geändert"
  std::string verdict;  // the decision in force, "" without one
  // The similarity mode's score in percent, -1 in the other modes; `match` then explains it.
  int score = -1;
};

// A screened record with hits: its customer number (empty for interactive imports), its terms, its
// counts and the entries counted.
struct RecordMatchList {
  std::int64_t result = 0;  // the record's row in ListResult
  std::string id;
  std::array<std::string, 4> terms;
  std::array<int, 4> hits{};
  std::vector<MatchedEntry> entries;
};

// "Name: 1+2, Adresse: 3": the terms (numbered from 1) found in the entry's name and address columns;
// "" when none could be told.
std::string MatchText(const std::array<bool, 4>& terms);

// What was found as the window and the report show it: the match, after the score where there is one
// ("93 % – Name: hans = hans, ...").
std::string FoundText(const MatchedEntry& entry);

// Indexes the identifying numbers of the list tables in the working copy, so that every row of an entry
// is found without reading the whole list.
void IndexEntryNumbers(screening::SanctionsDatabase& database);

// Drops an earlier ListMatch and creates it anew.
bool CreateListMatchTable(screening::SanctionsDatabase& database);

// Describes matched table rows by the identifying number and name of their list.
class EntryDescriber {
 public:
  explicit EntryDescriber(screening::SanctionsDatabase& database);
  ~EntryDescriber();
  EntryDescriber(const EntryDescriber&) = delete;
  EntryDescriber& operator=(const EntryDescriber&) = delete;

  MatchedEntry Describe(screening::ListId list, const screening::EntryMatch& match);

 private:
  struct Statements;
  std::unique_ptr<Statements> statements_;
  // Number and name of each listed row described so far: the same entries match record after record.
  std::map<std::pair<screening::ListId, std::int64_t>, std::pair<std::string, std::string>> described_;
};

// Stores the matched entries of one record after another through one prepared statement.
class MatchedEntryStore {
 public:
  explicit MatchedEntryStore(screening::SanctionsDatabase& database);
  ~MatchedEntryStore();
  MatchedEntryStore(const MatchedEntryStore&) = delete;
  MatchedEntryStore& operator=(const MatchedEntryStore&) = delete;

  // The entries of the ListResult row `result`; rows are given in the order they were inserted, as a
  // run stores its records, so that they are read back without sorting the whole table.
  bool Insert(std::int64_t result, const std::string& id, const std::vector<MatchedEntry>& entries);

 private:
  sqlite3_stmt* insert_ = nullptr;
};

// Every record with matched entries, in the order of ListResult, its entries by list (EU, UN, UK, US)
// in the order found; the terms and counts come from ListResult.
bool ReadRecordMatches(screening::SanctionsDatabase& database,
                       const std::function<void(const RecordMatchList&)>& visit);

}  // namespace vmk::lists
