// The master-data store KSD.adb in the program folder: the customer and supplier records that the list
// search screens, one import at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "log/run_log.h"

namespace vmk::lists {

inline constexpr const char* kMasterStoreFile = "KSD.adb";

// Creates the store with its empty table Stammdaten when the file is missing or holds no such table
// (empty, or left by an interrupted start); otherwise leaves it alone. A failing statement is written to
// the run log.
void CreateMasterStore(const std::filesystem::path& programDirectory, log::RunLog& runLog);
// The same for a store file of any name; true when it holds the table afterwards.
bool CreateStoreFile(const std::filesystem::path& file, log::RunLog& runLog);

// Other runs may hold the store for a moment; a statement waits for them this long.
inline constexpr int kBusyTimeoutMs = 20000;

// The number of stored records, or the database's error text.
struct MasterCount {
  std::optional<long long> count;
  std::string error;
  bool openFailed = false;
};
MasterCount CountMasterRecords(const std::filesystem::path& programDirectory);

}  // namespace vmk::lists
