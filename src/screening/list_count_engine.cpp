#include "screening/list_count_engine.h"

#include <sqlite3.h>

#include <algorithm>

#include "screening/every_core.h"
#include "screening/like_match.h"
#include "screening/list_count.h"
#include "screening/list_queries.h"
#include "screening/where_clause.h"
#include "text/cp1252.h"

namespace vmk::screening {

namespace {

// SQLite refuses expressions deeper than 1000 levels, and a chain of n ORs is n levels deep; well below
// that every statement SQLite accepts is counted here, longer ones go to SQLite to decide.
constexpr std::size_t kMaxAlternatives = 250;

// Records a helper thread should have at least, so starting it pays.
constexpr std::size_t kRecordsPerHelper = 16;

// A condition bound to the loaded columns, with the number of rows each part may hold for at most.
struct Node {
  Condition::Kind kind = Condition::Kind::Like;
  int column = -1;
  std::optional<LikePattern> pattern;
  // A LIKE node whose pattern has a literal of three bytes or more: the rows holding its rarest
  // three-byte sequence, which every match is among.
  bool indexed = false;
  std::span<const RowId> candidates;
  std::size_t estimate = 0;
  std::vector<Node> children;  // AND: the most selective first
};

// The rows where a condition holds, found part by part within the rows still in question: an AND
// narrows them child by child, the most selective first; an OR asks each child only about the rows no
// earlier child holds for; a LIKE tests either those rows or the rows its index names, whichever are
// fewer. So a row is tested against few alternatives, and a part that holds for nearly every row (an
// empty term's "%%") costs a few word operations.
class Evaluation {
 public:
  Evaluation(const ListColumns& columns, int patternLimit) : columns_(columns), patternLimit_(patternLimit) {}

  // Nothing when a column is not loaded or a pattern is longer than SQLite accepts.
  std::optional<Node> Compile(const Condition& condition) const {
    if (condition.kind == Condition::Kind::Like) return CompileLike(condition);
    Node node;
    node.kind = condition.kind;
    for (const Condition& child : condition.children) {
      std::optional<Node> compiled = Compile(child);
      if (!compiled) return std::nullopt;
      node.children.push_back(std::move(*compiled));
    }
    if (node.kind == Condition::Kind::And) {
      std::stable_sort(node.children.begin(), node.children.end(),
                       [](const Node& a, const Node& b) { return a.estimate < b.estimate; });
      node.estimate = node.children.front().estimate;
    } else {
      for (const Node& child : node.children) node.estimate += child.estimate;
      node.estimate = std::min<std::size_t>(node.estimate, columns_.RowCount());
    }
    return node;
  }

  RowBits AllRows(const Node& root) const { return Rows(root, RowBits(columns_.RowCount(), true)); }
  RowBits RowsWithin(const Node& root, RowBits within) const { return Rows(root, std::move(within)); }

 private:
  std::optional<Node> CompileLike(const Condition& condition) const {
    Node node;
    node.column = columns_.ColumnIndex(condition.column);
    if (node.column < 0 || condition.pattern.size() > static_cast<std::size_t>(patternLimit_))
      return std::nullopt;
    node.pattern.emplace(condition.pattern);
    node.estimate = columns_.RowCount();
    for (const std::string& literal : node.pattern->Literals()) {
      for (std::size_t at = 0; at + 3 <= literal.size(); ++at) {
        const std::span<const RowId> rows =
            columns_.RowsWith(node.column, std::string_view(literal).substr(at, 3));
        if (!node.indexed || rows.size() < node.candidates.size()) node.candidates = rows;
        node.indexed = true;
      }
    }
    if (node.indexed) node.estimate = node.candidates.size();
    return node;
  }

  bool Holds(const Node& like, RowId row) const {
    return columns_.NotNull(like.column).Test(row) && like.pattern->Matches(columns_.Text(like.column, row));
  }

  // The rows of `within` where the node holds.
  RowBits Rows(const Node& node, RowBits within) const {
    switch (node.kind) {
      case Condition::Kind::Like:
        return LikeRows(node, std::move(within));
      case Condition::Kind::And:
        for (const Node& child : node.children) {
          if (within.None()) break;
          within = Rows(child, std::move(within));
        }
        return within;
      case Condition::Kind::Or: {
        RowBits found(columns_.RowCount());
        for (const Node& child : node.children) {
          if (within.None()) break;
          const RowBits holding = Rows(child, within);
          found |= holding;
          within.Remove(holding);
        }
        return found;
      }
    }
    return RowBits(columns_.RowCount());
  }

  RowBits LikeRows(const Node& like, RowBits within) const {
    if (like.pattern->MatchesEveryText()) return within &= columns_.NotNull(like.column);
    RowBits found(columns_.RowCount());
    if (like.indexed && within.MoreThan(like.candidates.size())) {
      for (const RowId row : like.candidates) {
        if (within.Test(row) && Holds(like, row)) found.Set(row);
      }
    } else {
      within.ForEach([&](RowId row) {
        if (Holds(like, row)) found.Set(row);
      });
    }
    return found;
  }

  const ListColumns& columns_;
  int patternLimit_;
};

// A state whose count query of the mode with every part names every column the count queries read.
SearchState EveryColumnState() {
  SearchState state;
  state.mode = kAllPhonetics;
  state.terms = state.sdxKeys = state.dmKeys = {"a b", "a b", "a b", "a b"};
  return state;
}

}  // namespace

ListCountEngine::ListCountEngine(SanctionsDatabase& database) : database_(database) {
  if (!database.IsOpen()) return;
  patternLimit_ = sqlite3_limit(database.Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
  for (const ListId list : kAllLists) {
    SearchState every = EveryColumnState();
    const std::optional<std::string> statement = BuildCountQuery(list, kAllPhonetics, every);
    const std::optional<SelectStatement> parsed = statement ? ParseSelectStatement(*statement) : std::nullopt;
    if (!parsed) continue;
    ListColumns columns;
    if (columns.Load(database.Handle(), Schema(list).table, ColumnsOf(parsed->where))) {
      lists_[static_cast<std::size_t>(Index(list))] = std::move(columns);
    }
  }
}

bool ListCountEngine::AllListsLoaded() const {
  return std::all_of(lists_.begin(), lists_.end(), [](const auto& columns) { return columns.has_value(); });
}

namespace {

// The statement compiled on the loaded columns, or nothing when it has to go to SQLite.
std::optional<Node> CompileOn(const Evaluation& evaluation, ListId list, const std::string& statement) {
  const std::optional<SelectStatement> parsed = ParseSelectStatement(statement);
  if (!parsed || !text::EqualsIgnoringAsciiCase(parsed->table, Schema(list).table) ||
      AlternativeCount(parsed->where) > kMaxAlternatives) {
    return std::nullopt;
  }
  return evaluation.Compile(parsed->where);
}

}  // namespace

std::optional<int> ListCountEngine::CountInMemory(ListId list, const std::string& statement,
                                                  std::vector<EntryMatch>* matches) const {
  const std::optional<ListColumns>& columns = lists_[static_cast<std::size_t>(Index(list))];
  if (!columns) return std::nullopt;
  const Evaluation evaluation(*columns, patternLimit_);
  const std::optional<Node> root = CompileOn(evaluation, list, statement);
  if (!root) return std::nullopt;
  const RowBits rows = evaluation.AllRows(*root);
  if (matches != nullptr) {
    matches->clear();
    rows.ForEach([&](RowId row) { matches->emplace_back().tableRow = columns->TableRowId(row); });
  }
  return static_cast<int>(rows.Count());
}

std::optional<int> ListCountEngine::CountBySql(ListId list, const std::string& statement,
                                               std::vector<EntryMatch>* matches) {
  const std::lock_guard lock(sqlMutex_);
  ++sqlCounts_;
  if (matches == nullptr) return CountStatementRows(database_, statement);
  // The same condition, naming the rows instead of counting them.
  const std::size_t where = statement.find(" WHERE ");
  if (where == std::string::npos) return std::nullopt;
  matches->clear();
  const bool read = database_.Query(
      "SELECT _rowid_ FROM " + Schema(list).table + statement.substr(where),
      [&](const Row& row) { matches->emplace_back().tableRow = row.empty() ? 0 : std::stoll("0" + row[0]); });
  if (!read) return std::nullopt;
  return static_cast<int>(matches->size());
}

void ListCountEngine::MarkTerms(ListId list, const SearchState& state,
                                std::vector<EntryMatch>& matches) const {
  const std::optional<ListColumns>& columns = lists_[static_cast<std::size_t>(Index(list))];
  if (!columns || matches.empty()) return;
  std::vector<std::optional<RowId>> loaded;
  RowBits matched(columns->RowCount());
  for (const EntryMatch& entry : matches) {
    loaded.push_back(columns->RowOf(entry.tableRow));
    if (loaded.back()) matched.Set(*loaded.back());
  }
  const Evaluation evaluation(*columns, patternLimit_);
  const std::array<std::optional<std::string>, 4> queries = BuildTermQueries(list, state.mode, state);
  for (std::size_t term = 0; term < 4; ++term) {
    if (!queries[term]) continue;
    const std::optional<Node> node = CompileOn(evaluation, list, *queries[term]);
    if (!node) continue;
    const RowBits holding = evaluation.RowsWithin(*node, matched);
    for (std::size_t i = 0; i < matches.size(); ++i)
      matches[i].terms[term] = loaded[i] && holding.Test(*loaded[i]);
  }
}

const SimilarityIndex& ListCountEngine::Similarity() {
  std::call_once(similarityMade_, [this] {
    // The index of a database file is shared with the single search; a database without a file of
    // its own gets one of its own.
    const char* file = database_.IsOpen() ? sqlite3_db_filename(database_.Handle(), "main") : nullptr;
    if (file != nullptr && *file != '\0') similarity_ = SimilarityIndexOf(file);
    if (!similarity_) similarity_ = std::make_shared<const SimilarityIndex>(database_);
  });
  return *similarity_;
}

namespace {

// The similarity mode's count of one list for prepared terms; nothing when the list is not loaded.
std::optional<int> CountSimilarIn(const SimilarityIndex& index, ListId list, const SimilarityQuery& query,
                                  int threshold, std::vector<EntryMatch>* matches) {
  if (!index.Loaded(list)) return std::nullopt;
  const std::vector<SimilarityHit> hits = index.Find(list, query, threshold);
  if (matches != nullptr) {
    matches->clear();
    for (const SimilarityHit& hit : hits)
      matches->push_back({hit.tableRow, hit.terms, hit.score, hit.explanation});
  }
  return static_cast<int>(hits.size());
}

}  // namespace

void ListCountEngine::CountSimilar(SearchState& state, RecordMatches* matches) {
  const SimilarityIndex& index = Similarity();
  const std::shared_ptr<const SimilarityQuery> query = index.Prepare(state.terms);
  for (const ListId list : kAllLists) {
    const auto i = static_cast<std::size_t>(Index(list));
    std::vector<EntryMatch>* listMatches = matches != nullptr ? &(*matches)[i] : nullptr;
    const std::optional<int> count =
        CountSimilarIn(index, list, *query, state.similarityThreshold, listMatches);
    if (!count) {
      ++failedCounts_;
      if (listMatches != nullptr) listMatches->clear();
    }
    state.hitCounts[i] = count.value_or(0);
  }
}

int ListCountEngine::Count(ListId list, SearchState& state, std::vector<EntryMatch>* matches) {
  if (state.mode == kSimilarity) {
    const SimilarityIndex& index = Similarity();
    const std::optional<int> count =
        CountSimilarIn(index, list, *index.Prepare(state.terms), state.similarityThreshold, matches);
    if (!count) {
      ++failedCounts_;
      if (matches != nullptr) matches->clear();
    }
    state.hitCounts[static_cast<std::size_t>(Index(list))] = count.value_or(0);
    return count.value_or(0);
  }
  const std::optional<std::string> statement = BuildCountQuery(list, state.mode, state);
  std::optional<int> count;
  if (statement && database_.IsOpen()) {
    count = CountInMemory(list, *statement, matches);
    if (!count) count = CountBySql(list, *statement, matches);
  }
  if (!count) ++failedCounts_;
  if (count && matches != nullptr) MarkTerms(list, state, *matches);
  if (!count && matches != nullptr) matches->clear();
  state.hitCounts[static_cast<std::size_t>(Index(list))] = count.value_or(0);
  return count.value_or(0);
}

void ListCountEngine::CountAll(std::span<SearchState> states, std::span<RecordMatches> matches) {
  OnEveryCore(states.size(), kRecordsPerHelper, [&](std::size_t i) {
    if (states[i].mode == kSimilarity) {
      CountSimilar(states[i], i < matches.size() ? &matches[i] : nullptr);
      return;
    }
    for (const ListId list : kAllLists) {
      const auto index = static_cast<std::size_t>(Index(list));
      Count(list, states[i], i < matches.size() ? &matches[i][index] : nullptr);
    }
  });
}

}  // namespace vmk::screening
