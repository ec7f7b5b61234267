/*
 * Counts a list's matches by wrapping its count query in SELECT COUNT(*), so SQLite counts the
 * rows itself, and stores the result as the list's hit count in the search state.
 */
#include "screening/list_count.h"

#include <sqlite3.h>

#include "screening/list_queries.h"

namespace vmk::screening {

// SQLite counts the rows of the statement itself, without handing each row's values over.
std::optional<int> CountStatementRows(SanctionsDatabase& database, const std::string& statement) {
  sqlite3_stmt* prepared = nullptr;
  const std::string counting = "SELECT COUNT(*) FROM (" + statement + ")";
  std::optional<int> count;
  if (sqlite3_prepare_v2(database.Handle(), counting.c_str(), -1, &prepared, nullptr) == SQLITE_OK &&
      sqlite3_step(prepared) == SQLITE_ROW) {
    count = sqlite3_column_int(prepared, 0);
  }
  sqlite3_finalize(prepared);
  return count;
}

int CountList(ListId list, SearchState& state, SanctionsDatabase& database) {
  const std::optional<std::string> statement = BuildCountQuery(list, state.mode, state);
  // A missing statement, a closed database and a failed count all leave 0 as the hit count, the
  // same as a list with no matches.
  const int count = statement && database.IsOpen() ? CountStatementRows(database, *statement).value_or(0) : 0;
  state.hitCounts[static_cast<std::size_t>(Index(list))] = count;
  return count;
}

}  // namespace vmk::screening
