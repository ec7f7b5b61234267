// The master-data store KSD.adb in the program folder: the customer and supplier records that the list
// search screens, one import at a time.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "lists/table_file.h"
#include "log/run_log.h"

namespace vmk::lists {

inline constexpr const char* kMasterStoreFile = "KSD.adb";

// Creates the store with its empty table Stammdaten when the file is missing or holds no such table
// (empty, or left by an interrupted start); otherwise leaves it alone. A failing statement is written to
// the run log.
void CreateMasterStore(const std::filesystem::path& programDirectory, log::RunLog& runLog);
// The same for a store file of any name; true when it holds the table afterwards.
bool CreateStoreFile(const std::filesystem::path& file, log::RunLog& runLog);

// The store serves one list run at a time across all processes of the installation: an import replaces
// it and a list search empties it, so a run that wants it while another process holds it waits until
// that run is done. Holds of one process nest; the last one released, or the end of the process, frees
// the store.
class MasterStoreHold {
 public:
  // Takes the store of the folder; `waiting` is called once when the store is held elsewhere, before
  // the wait.
  MasterStoreHold(const std::filesystem::path& programDirectory, const std::function<void()>& waiting);
  ~MasterStoreHold();
  MasterStoreHold(const MasterStoreHold&) = delete;
  MasterStoreHold& operator=(const MasterStoreHold&) = delete;
};

// The number of stored records, or the database's error text.
struct MasterCount {
  std::optional<long long> count;
  std::string error;
  bool openFailed = false;
};
MasterCount CountMasterRecords(const std::filesystem::path& programDirectory);

}  // namespace vmk::lists
