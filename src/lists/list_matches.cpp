/*
 * Turns the listed rows a list search matched into MatchedEntry values and keeps them in the
 * working copy's ListMatch table. EntryDescriber reads each row's number and name through one
 * prepared query per list, MatchedEntryStore inserts one record's entries, and ReadRecordMatches
 * joins ListMatch with ListResult to hand them back record by record. CreateListMatchTable, the
 * insert and the read all share ListMatch's column order, so changing one means changing the
 * others.
 */
#include "lists/list_matches.h"

#include <sqlite3.h>

#include <charconv>

#include "screening/similarity_index.h"

namespace vmk::lists {
namespace {

using screening::ListId;

// Per list: the name parts as listed (the entry's number comes from EntryNumberColumns).
const char* NameColumns(ListId list) {
  // ListedName reads these columns by position, so their order here is the order of its parts.
  switch (list) {
    case ListId::EU:
      return "WholeName, FirstName, MiddleName, LastName, Name";
    case ListId::UN:
      return "FirstName, SecondName, Alias";
    case ListId::UK:
      return "Name1, Name2, Name3, Name4, Name5, Name6";
    case ListId::US:
      return "Name, AlternateName";
  }
  return "";
}

std::string Column(sqlite3_stmt* statement, int position) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, position));
  return text == nullptr
             ? ""
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, position)));
}

// The name of a row as its list writes it: a whole name where there is one, else its parts in order;
// an alias row adds the alias.
std::string ListedName(ListId list, const std::vector<std::string>& parts) {
  const auto joined = [&](std::size_t from, std::size_t to) {
    std::string name;
    for (std::size_t i = from; i < to && i < parts.size(); ++i) {
      if (!parts[i].empty()) name += (name.empty() ? "" : " ") + parts[i];
    }
    return name;
  };
  switch (list) {
    case ListId::EU:
      // EU parts are WholeName, FirstName, MiddleName, LastName, Name. With no whole name, "Anna",
      // "", "Berg" give "Anna Berg"; Name is used only when those three are all empty.
      if (!parts[0].empty()) return parts[0];
      return joined(1, 4).empty() ? parts[4] : joined(1, 4);
    case ListId::UN:
    case ListId::US: {
      // The last part is the alias column and the others are joined as the name; an alias equal to
      // the name is left out, so UN "Ali", "Hassan", "Ali Hassan" give "Ali Hassan".
      const std::string name = joined(0, parts.size() - 1);
      const std::string& alias = parts.back();
      return alias.empty() || alias == name ? name : name + " (alias " + alias + ")";
    }
    case ListId::UK:
      return joined(0, parts.size());
  }
  return "";
}

std::int64_t Number64(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::string MatchText(const std::array<bool, 4>& terms) {
  // The first two flags are reported under Name and the last two under Adresse, so {true, true,
  // false, true} gives "Name: 1+2, Adresse: 4".
  const auto group = [&](const char* label, std::size_t first) {
    std::string found;
    for (std::size_t i = first; i < first + 2; ++i) {
      if (terms[i]) found += (found.empty() ? "" : "+") + std::to_string(i + 1);
    }
    return found.empty() ? "" : std::string(label) + ": " + found;
  };
  const std::string names = group("Name", 0), addresses = group("Adresse", 2);
  return names + (names.empty() || addresses.empty() ? "" : ", ") + addresses;
}

std::string FoundText(const MatchedEntry& entry) {
  if (entry.score < 0) return entry.match;
  return screening::PercentText(entry.score) + " \x96 " + entry.match;
}

void IndexEntryNumbers(screening::SanctionsDatabase& database) {
  for (const ListId list : screening::kAllLists) {
    const std::string table = screening::Schema(list).table;
    for (const std::string& name : screening::EntryNumberColumns(list)) {
      // IF NOT EXISTS makes a repeated call harmless; each index is named table_column, and a
      // failure is not reported.
      database.Query("CREATE INDEX IF NOT EXISTS " + table + "_" + name + " ON " + table + " (" + name + ")",
                     [](const screening::Row&) {});
    }
  }
}

bool CreateListMatchTable(screening::SanctionsDatabase& database) {
  // The drop's result is ignored, since it fails where no ListMatch exists yet; only the create
  // decides the return value.
  database.Query("DROP TABLE ListMatch", [](const screening::Row&) {});
  return database.Query(
      "CREATE TABLE ListMatch (Result INTEGER, ID TEXT, List INTEGER, Number TEXT, Name TEXT, Match TEXT, "
      "Fingerprint TEXT, State TEXT, Verdict TEXT, Score INTEGER)",
      [](const screening::Row&) {});
}

struct EntryDescriber::Statements {
  // Zero-initialised, so a list whose statement was never prepared holds null, which
  // sqlite3_finalize accepts.
  std::array<sqlite3_stmt*, 4> byList{};
  ~Statements() {
    for (sqlite3_stmt* statement : byList) sqlite3_finalize(statement);
  }
};

EntryDescriber::EntryDescriber(screening::SanctionsDatabase& database) : statements_(new Statements) {
  for (const ListId list : screening::kAllLists) {
    std::string sql = "SELECT ";
    for (const std::string& number : screening::EntryNumberColumns(list)) sql += number + ", ";
    // Number columns come first and name parts after them, so Describe can split the columns at
    // the count of number columns.
    sql += std::string(NameColumns(list)) + " FROM " + screening::Schema(list).table + " WHERE _rowid_ = ?";
    sqlite3_prepare_v2(database.Handle(), sql.c_str(), -1,
                       &statements_->byList[static_cast<std::size_t>(screening::Index(list))], nullptr);
  }
}

EntryDescriber::~EntryDescriber() = default;

MatchedEntry EntryDescriber::Describe(ListId list, const screening::EntryMatch& match) {
  MatchedEntry entry;
  entry.list = list;
  // Similarity scores bring their own explanation; the other modes describe which terms were
  // found.
  entry.match = match.score >= 0 ? match.explanation : MatchText(match.terms);
  entry.score = match.score;
  sqlite3_stmt* statement = statements_->byList[static_cast<std::size_t>(screening::Index(list))];
  if (statement == nullptr) return entry;
  const auto known = described_.find({list, match.tableRow});
  if (known != described_.end()) {
    entry.number = known->second.first;
    entry.name = known->second.second;
    return entry;
  }
  sqlite3_reset(statement);
  sqlite3_bind_int64(statement, 1, match.tableRow);
  // A row that is not found is returned without number or name, and it is not cached.
  if (sqlite3_step(statement) != SQLITE_ROW) return entry;
  const auto numbers = static_cast<int>(screening::EntryNumberColumns(list).size());
  // The first non-empty number column is taken as the entry's number.
  for (int i = 0; i < numbers && entry.number.empty(); ++i) entry.number = Column(statement, i);
  std::vector<std::string> parts;
  for (int i = numbers; i < sqlite3_column_count(statement); ++i) parts.push_back(Column(statement, i));
  entry.name = ListedName(list, parts);
  described_.emplace(std::make_pair(list, match.tableRow), std::make_pair(entry.number, entry.name));
  return entry;
}

MatchedEntryStore::MatchedEntryStore(screening::SanctionsDatabase& database) {
  sqlite3_prepare_v2(database.Handle(), "INSERT INTO ListMatch VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert_,
                     nullptr);
}

MatchedEntryStore::~MatchedEntryStore() {
  sqlite3_finalize(insert_);
}

bool MatchedEntryStore::Insert(std::int64_t result, const std::string& id,
                               const std::vector<MatchedEntry>& entries) {
  // Without a statement nothing can be stored; that counts as success only when there was nothing
  // to store.
  if (insert_ == nullptr) return entries.empty();
  const auto text = [&](int position, const std::string& value) {
    // SQLITE_STATIC binds without copying; the strings belong to id and entries, which stay alive
    // while each row is stepped.
    sqlite3_bind_text(insert_, position, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  };
  // Stored by list, so that the table's own order is the order they are read back in.
  std::vector<const MatchedEntry*> byList;
  for (const MatchedEntry& entry : entries) byList.push_back(&entry);
  // stable_sort orders by list index but keeps the order found within one list.
  std::stable_sort(byList.begin(), byList.end(), [](const MatchedEntry* a, const MatchedEntry* b) {
    return screening::Index(a->list) < screening::Index(b->list);
  });
  bool inserted = true;
  for (const MatchedEntry* stored : byList) {
    const MatchedEntry& entry = *stored;
    sqlite3_reset(insert_);
    sqlite3_bind_int64(insert_, 1, result);
    text(2, id);
    sqlite3_bind_int(insert_, 3, screening::Index(entry.list));
    text(4, entry.number);
    text(5, entry.name);
    text(6, entry.match);
    text(7, entry.fingerprint);
    text(8, entry.state);
    text(9, entry.verdict);
    if (entry.score >= 0) {
      sqlite3_bind_int(insert_, 10, entry.score);
    } else {
      sqlite3_bind_null(insert_, 10);
    }
    // A failed row does not stop the others; the result is false if any row failed.
    inserted &= sqlite3_step(insert_) == SQLITE_DONE;
  }
  sqlite3_reset(insert_);
  return inserted;
}

bool ReadRecordMatches(screening::SanctionsDatabase& database,
                       const std::function<void(const RecordMatchList&)>& visit) {
  RecordMatchList record;
  // -1 marks no record yet, so the first row starts a group and flush visits nothing before it.
  record.result = -1;
  const auto flush = [&] {
    if (record.result >= 0) visit(record);
  };
  const bool read = database.Query(
      "SELECT m.Result, m.ID, m.List, m.Number, m.Name, m.Match, r.Such1, r.Such2, r.Such3, r.Such4, "
      "r.Treff1, r.Treff2, r.Treff3, r.Treff4, m.Fingerprint, m.State, m.Verdict, m.Score "
      "FROM ListMatch m JOIN ListResult r ON r._rowid_ = m.Result ORDER BY m._rowid_",
      [&](const screening::Row& row) {
        if (row.size() < 18) return;
        const std::int64_t result = Number64(row[0]);
        // A record's rows follow each other, because Insert writes its entries in one call and the
        // query orders by ListMatch rowid. Results 5, 5, 9 visit record 5 with two entries when 9
        // arrives, and record 9 at the final flush.
        if (result != record.result) {
          flush();
          record = {};
          record.result = result;
          record.id = row[1];
          for (std::size_t i = 0; i < 4; ++i) {
            record.terms[i] = row[6 + i];
            record.hits[i] = static_cast<int>(Number64(row[10 + i]));
          }
        }
        const auto list = static_cast<ListId>(Number64(row[2]));
        MatchedEntry& entry =
            record.entries.emplace_back(list, row[3], row[4], row[5], row[14], row[15], row[16]);
        // An empty Score leaves score at -1, as in the modes without similarity.
        if (!row[17].empty()) entry.score = static_cast<int>(Number64(row[17]));
      });
  flush();
  return read;
}

}  // namespace vmk::lists
