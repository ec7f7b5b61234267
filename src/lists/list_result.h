// The results of a list search: the table ListResult in the working copy, one row per screened record
// with its terms and the hit counts of the four lists, and the master records it screens.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "screening/sanctions_db.h"

namespace vmk::lists {

struct ListResultEntry {
  std::array<std::string, 4> terms;
  std::array<int, 4> hits{};
  bool AnyHit() const { return hits[0] > 0 || hits[1] > 0 || hits[2] > 0 || hits[3] > 0; }
};

// Drops an earlier ListResult (its absence is no error) and creates it anew; the working copy is a
// throw-away file, so its writes skip the disk syncs.
bool CreateListResultTable(screening::SanctionsDatabase& database);
bool InsertListResult(screening::SanctionsDatabase& database, const ListResultEntry& entry);
// The row the last insert of this connection made.
std::int64_t LastInsertedRow(screening::SanctionsDatabase& database);

// Holds the inserts of a run in one transaction, committed when it ends: a commit per row would cost
// more than counting the record, and the working copy is thrown away after the run anyway.
class ListResultTransaction {
 public:
  explicit ListResultTransaction(screening::SanctionsDatabase& database);
  ~ListResultTransaction();
  ListResultTransaction(const ListResultTransaction&) = delete;
  ListResultTransaction& operator=(const ListResultTransaction&) = delete;

 private:
  screening::SanctionsDatabase& database_;
  bool begun_ = false;
};

// Every row, or with hitsOnly those with at least one hit, in the order SQLite returns them.
bool ReadListResults(screening::SanctionsDatabase& database, bool hitsOnly,
                     const std::function<void(const ListResultEntry&)>& visit);

// The master records as "SELECT * From Stammdaten" returns them: ID (the customer number, empty for
// records imported in the window) and Name1, Name2, Address1, Address2, until the visitor returns false.
// False with the database's error text when the store cannot be read.
bool ReadMasterRecords(
    const std::filesystem::path& programDirectory,
    const std::function<bool(const std::string&, const std::array<std::string, 4>&)>& visit,
    std::string& error);
// "DELETE FROM Stammdaten".
bool EmptyMasterStore(const std::filesystem::path& programDirectory);

}  // namespace vmk::lists
