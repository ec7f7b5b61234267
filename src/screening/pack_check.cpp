/*
 * Decides whether a pack holds a readable database with the expected list tables and only then
 * moves it over the installed pack. IsUsablePack unpacks the database entry to a temporary file,
 * lists that database's tables through SanctionsDatabase and deletes the temporary file whatever
 * the result; InstallCheckedPack deletes a download that fails the check or the rename.
 */
#include "screening/pack_check.h"

#include <sqlite3.h>

#include <set>
#include <string>
#include <system_error>

#include "platform/run_files.h"
#include "screening/pack_reader.h"
#include "screening/sanctions_db.h"

namespace vmk::screening {
namespace {

bool HoldsTheListTables(const std::filesystem::path& database) {
  SanctionsDatabase db(database);
  std::set<std::string> tables;
  // A failed read of sqlite_master, or any one of the five names missing, rejects the database.
  const bool read = db.Query("SELECT name FROM sqlite_master WHERE type = 'table'",
                             [&](const Row& row) { tables.insert(row.at(0)); });
  if (!read) return false;
  for (const char* table : {"EUGlobal", "UNGlobalINDIV", "Boe", "USConsolidated", "DBDate"}) {
    if (!tables.count(table)) return false;
  }
  return true;
}

}  // namespace

bool IsUsablePack(const std::filesystem::path& pack) {
  const std::filesystem::path probe = platform::TemporaryPathFor(pack);
  const bool usable =
      ExtractPackEntry(pack, kPackEntryName, probe) == PackError::None && HoldsTheListTables(probe);
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return usable;
}

bool InstallCheckedPack(const std::filesystem::path& downloaded, const std::filesystem::path& installed) {
  std::error_code ignored;
  if (!IsUsablePack(downloaded)) {
    std::filesystem::remove(downloaded, ignored);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(downloaded, installed, renameError);
  if (!renameError) return true;
  // The installed pack stays as it was; the download that could not replace it goes.
  std::filesystem::remove(downloaded, ignored);
  return false;
}

}  // namespace vmk::screening
