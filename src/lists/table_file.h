// A database file with one table, which runs starting together on one installation may all create.
#pragma once

#include <filesystem>
#include <string>

#include "log/run_log.h"

namespace vmk::lists {

// Other runs may hold a store for a moment; a statement waits for them this long.
inline constexpr int kBusyTimeoutMs = 20000;

// Opens the file, creating it when missing but never emptying one another run made meanwhile, and runs
// the create statement unless the table is there: a new file, or one an interrupted start left without
// it. The look and the creation are one write transaction, so of runs starting together exactly one
// creates the table. A failing statement goes to the run log. True when the file holds the table.
bool CreateTableOnce(const std::filesystem::path& file, const std::string& table,
                     const std::string& createStatement, log::RunLog& runLog);

}  // namespace vmk::lists
