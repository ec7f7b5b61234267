#include "screening/similarity_index.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>

#include "screening/double_metaphone.h"
#include "screening/every_core.h"
#include "screening/sdx.h"
#include "screening/similarity_text.h"
#include "text/cp1252.h"

namespace vmk::screening {

using TokenId = std::uint32_t;
using Similar = std::vector<std::pair<TokenId, float>>;  // listed tokens alike to one token, by id

namespace {

constexpr double kJoinedMatch = 0.95;        // how alike a joined token must be to its counterpart
constexpr double kSoundAlikeFloor = 0.75;    // below this, sounding alike does not make two tokens alike
constexpr float kSameSpelling = 0.98f;       // two transliterations of one name
constexpr std::size_t kShortPart = 5;        // the longest first or second part of a name joined in the lists
constexpr std::size_t kRowsPerHelper = 256;  // listed rows a helper thread should have at least to split
constexpr std::size_t kTokensPerHelper = 1024;  // listed tokens the same for their phonetic keys

// Where one list keeps the parts of its entries.
struct ListFields {
  std::vector<std::vector<const char*>> names;  // each group joined is one name of the row
  std::vector<const char*> addresses;
};

ListFields FieldsOf(ListId list) {
  switch (list) {
    case ListId::EU:
      return {{{"WholeName"}, {"FirstName", "MiddleName", "LastName"}, {"Name"}}, {"Address", "AddrOther"}};
    case ListId::UN:
      return {{{"FirstName", "SecondName"}, {"Alias"}}, {"Address"}};
    case ListId::UK:
      return {{{"Name1", "Name2", "Name3", "Name4", "Name5", "Name6"}},
              {"Address1", "Address2", "Address3", "Address4", "Address5", "Address6", "PostCode"}};
    case ListId::US:
      return {{{"Name"}, {"AlternateName"}}, {"Address", "City", "PostalCode"}};
  }
  return {};
}

std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

bool IsDigits(std::string_view token) {
  return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint32_t TrigramKey(std::string_view padded, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(padded[at])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(padded[at + 1])) << 8 |
         static_cast<unsigned char>(padded[at + 2]);
}

// The three-letter sequences of a token with a marker at either end, each once.
std::vector<std::uint32_t> Trigrams(std::string_view token) {
  const std::string padded = "$" + std::string(token) + "$";
  std::vector<std::uint32_t> keys;
  for (std::size_t at = 0; at + 3 <= padded.size(); ++at) keys.push_back(TrigramKey(padded, at));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

struct Keys {
  std::string dm, sdx;
  std::string spelling;  // the token as German and English transliterations meet
};

// German and English write the same foreign sounds differently: "Petrow" and "Petrov", "Sergej" and
// "Sergey" or "Sergei", "Schukow" and "Shukov". Both come out alike: w as v, j and y as i, (t)sch as
// sh and ch.
std::string CommonSpelling(std::string_view token) {
  std::string spelling;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token.substr(i, 4) == "tsch") {
      spelling += "ch";
      i += 3;
    } else if (token.substr(i, 3) == "sch") {
      spelling += "sh";
      i += 2;
    } else if (token[i] == 'w') {
      spelling += 'v';
    } else if (token[i] == 'j' || token[i] == 'y') {
      spelling += 'i';
    } else {
      spelling += token[i];
    }
  }
  return spelling;
}

Keys PhoneticKeys(std::string_view token) {
  if (token.size() < 3 || IsDigits(token)) return {};
  return {DoubleMetaphone(token).primary, SdxKey(token), CommonSpelling(token)};
}

// How alike two tokens are: their Jaro-Winkler similarity, raised where they sound alike. A token made of
// two neighbouring ones ("alqadhafi") must be nearly equal, and its phonetic keys, cut off after a few
// sounds, tell nothing.
float TokenSimilarity(std::string_view a, const Keys& keysA, std::string_view b, const Keys& keysB,
                      bool joined) {
  if (a == b) return 1.0f;
  // Numbers are the same number or none.
  if (IsDigits(a) || IsDigits(b)) return 0.0f;
  // A token that is mostly the start of a longer one ("hans", "hansen") is another name, however high
  // Jaro-Winkler rates their common prefix.
  if (4 * std::min(a.size(), b.size()) < 3 * std::max(a.size(), b.size())) return 0.0f;
  const double jw = JaroWinkler(a, b);
  if (joined) return jw >= kJoinedMatch ? static_cast<float>(jw) : 0.0f;
  if (!keysA.spelling.empty() && keysA.spelling == keysB.spelling)
    return std::max(static_cast<float>(jw), kSameSpelling);
  const bool soundAlike =
      std::min(a.size(), b.size()) >= 3 && jw >= kSoundAlikeFloor &&
      ((!keysA.dm.empty() && keysA.dm == keysB.dm) || (!keysA.sdx.empty() && keysA.sdx == keysB.sdx));
  return static_cast<float>(soundAlike ? std::max(jw, 0.5 + 0.5 * jw) : jw);
}

// One row of a list as read, then its names and addresses split into tokens.
struct ListRow {
  std::string number;
  std::int64_t tableRow = 0;
  std::vector<std::string> names, addresses;
  std::vector<std::vector<std::string>> nameTokens;
  std::vector<std::string> addressTokens;

  void Tokenize() {
    for (const std::string& name : names) nameTokens.push_back(SimilarityTokens(name));
    for (const std::string& address : addresses) {
      for (std::string& token : SimilarityTokens(address)) addressTokens.push_back(std::move(token));
    }
  }
};

}  // namespace

struct SimilarityIndex::Lists {
  // Every listed token of every list.
  std::unordered_map<std::string, TokenId> ids;
  std::vector<std::string> tokens;
  std::vector<Keys> keys;
  std::vector<std::uint32_t> namesWith;  // how many names hold the token
  std::vector<float> weight;
  float unseenWeight = 1.0f;
  // The tokens holding each letter triple, shortest first, as a range of `trigramTokens`; for a common
  // triple also as bits by token id, from `trigramBits[bits]`.
  struct TrigramHolders {
    std::uint32_t begin = 0, end = 0;
    std::int32_t bits = -1;
  };
  std::unordered_map<std::uint32_t, TrigramHolders> byTrigram;
  std::vector<TokenId> trigramTokens;
  std::vector<std::uint64_t> trigramBits;
  std::vector<std::uint16_t> lengths;  // of each token
  std::unordered_map<std::string, std::vector<TokenId>> byDm, bySdx, bySpelling;

  struct Name {
    std::uint32_t entry = 0;
    std::int64_t tableRow = 0;
    std::uint32_t first = 0, count = 0;  // its tokens in `nameTokens`
  };
  struct Entry {
    std::uint32_t firstAddress = 0, addressCount = 0;
  };
  struct List {
    bool loaded = false;
    std::vector<Name> names;
    std::vector<TokenId> nameTokens;
    std::vector<Entry> entries;
    std::vector<TokenId> addressTokens;        // into the address words of all lists
    std::vector<std::uint32_t> postingStarts;  // per token id, where its names begin; one more at the end
    std::vector<std::uint32_t> postings;
  };
  std::array<List, 4> lists;
  // The words of the listed addresses, each with its phonetic keys once.
  std::unordered_map<std::string, TokenId> addressIds;
  std::vector<std::string> addressWords;
  std::vector<Keys> addressKeys;

  TokenId InternAddress(const std::string& word) {
    const auto found = addressIds.find(word);
    if (found != addressIds.end()) return found->second;
    const auto id = static_cast<TokenId>(addressWords.size());
    addressIds.emplace(word, id);
    addressWords.push_back(word);
    return id;
  }

  TokenId Intern(const std::string& token) {
    const auto found = ids.find(token);
    if (found != ids.end()) return found->second;
    const auto id = static_cast<TokenId>(tokens.size());
    ids.emplace(token, id);
    tokens.push_back(token);
    namesWith.push_back(0);
    return id;
  }

  // Reads one list's rows; false where the list cannot be read.
  bool Read(SanctionsDatabase& database, ListId listId, std::vector<ListRow>& rows) const;
  void Add(ListId listId, const std::vector<ListRow>& rows);
  void Finish();
  void IndexTrigrams();
  // The listed tokens of a near enough length sharing enough letter triples with a token of the terms.
  std::vector<TokenId> SharingTrigrams(std::string_view token, bool joined) const;
  // The listed tokens alike to a token of the terms, or to two of them written as one.
  Similar AlikeTo(const std::string& token, bool joined) const;
  // The ways a token of the terms splits into two listed tokens ("alrazzaq": al, razzaq).
  std::vector<std::pair<TokenId, TokenId>> SplitsOf(const std::string& token) const;
};

namespace {

// The entries of one list as they are read: names per entry once, addresses per entry once.
class ListReader {
 public:
  ListReader(SimilarityIndex::Lists& all, SimilarityIndex::Lists::List& list) : all_(all), list_(list) {}

  void AddRow(const ListRow& row) {
    const std::uint32_t entry = EntryOf(row.number);
    for (const std::vector<std::string>& name : row.nameTokens) AddName(entry, row.tableRow, name);
    for (const std::string& token : row.addressTokens)
      addressesOf_[entry].push_back(all_.InternAddress(token));
  }

  void Finish() {
    for (std::uint32_t entry = 0; entry < addressesOf_.size(); ++entry) {
      SimilarityIndex::Lists::Entry& e = list_.entries[entry];
      e.firstAddress = static_cast<std::uint32_t>(list_.addressTokens.size());
      std::vector<TokenId>& words = addressesOf_[entry];
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
      list_.addressTokens.insert(list_.addressTokens.end(), words.begin(), words.end());
      e.addressCount = static_cast<std::uint32_t>(list_.addressTokens.size()) - e.firstAddress;
    }
  }

 private:
  std::uint32_t EntryOf(const std::string& number) {
    if (!number.empty()) {
      const auto found = entryOfNumber_.find(number);
      if (found != entryOfNumber_.end()) return found->second;
    }
    const auto entry = static_cast<std::uint32_t>(list_.entries.size());
    list_.entries.emplace_back();
    addressesOf_.emplace_back();
    if (!number.empty()) entryOfNumber_.emplace(number, entry);
    return entry;
  }

  void AddName(std::uint32_t entry, std::int64_t tableRow, const std::vector<std::string>& tokens) {
    if (tokens.empty()) return;
    std::string folded;
    for (const std::string& token : tokens) folded += token + " ";
    folded.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    if (!namesOf_.insert(std::move(folded)).second) return;
    SimilarityIndex::Lists::Name n;
    n.entry = entry;
    n.tableRow = tableRow;
    n.first = static_cast<std::uint32_t>(list_.nameTokens.size());
    n.count = static_cast<std::uint32_t>(tokens.size());
    std::vector<TokenId> distinct;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const TokenId id = all_.Intern(tokens[i]);
      list_.nameTokens.push_back(id);
      distinct.push_back(id);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (const TokenId id : distinct) ++all_.namesWith[id];
    list_.names.push_back(n);
  }

  SimilarityIndex::Lists& all_;
  SimilarityIndex::Lists::List& list_;
  std::unordered_map<std::string, std::uint32_t> entryOfNumber_;
  std::unordered_set<std::string> namesOf_;
  std::vector<std::vector<TokenId>> addressesOf_;
};

std::string JoinedFields(const std::vector<std::string>& row, std::size_t& at, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i, ++at) {
    if (!row[at].empty()) joined += (joined.empty() ? "" : " ") + row[at];
  }
  return joined;
}

}  // namespace

bool SimilarityIndex::Lists::Read(SanctionsDatabase& database, ListId listId,
                                  std::vector<ListRow>& rows) const {
  const ListFields fields = FieldsOf(listId);
  std::string select = "SELECT ";
  const std::vector<std::string>& numbers = EntryNumberColumns(listId);
  for (const std::string& column : numbers) select += Quoted(column.c_str()) + ",";
  for (const auto& group : fields.names) {
    for (const char* column : group) select += Quoted(column) + ",";
  }
  for (const char* column : fields.addresses) select += Quoted(column) + ",";
  select += "_rowid_ FROM " + Schema(listId).table;
  const bool read = database.Query(select, [&](const Row& row) {
    ListRow& listRow = rows.emplace_back();
    std::size_t at = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i, ++at) {
      if (listRow.number.empty()) listRow.number = row[at];
    }
    for (const auto& group : fields.names) listRow.names.push_back(JoinedFields(row, at, group.size()));
    for (std::size_t i = 0; i < fields.addresses.size(); ++i, ++at) listRow.addresses.push_back(row[at]);
    listRow.tableRow = std::stoll("0" + row[at]);
  });
  if (!read) rows.clear();
  return read;
}

void SimilarityIndex::Lists::Add(ListId listId, const std::vector<ListRow>& rows) {
  List& list = lists[static_cast<std::size_t>(Index(listId))];
  ListReader reader(*this, list);
  for (const ListRow& row : rows) reader.AddRow(row);
  reader.Finish();
  list.loaded = true;
}

void SimilarityIndex::Lists::IndexTrigrams() {
  std::vector<std::pair<std::uint32_t, TokenId>> pairs;
  for (TokenId id = 0; id < tokens.size(); ++id) {
    lengths.push_back(static_cast<std::uint16_t>(std::min<std::size_t>(tokens[id].size(), 65535)));
    for (const std::uint32_t key : Trigrams(tokens[id])) pairs.emplace_back(key, id);
  }
  std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : lengths[a.second] < lengths[b.second];
  });
  trigramTokens.reserve(pairs.size());
  for (std::size_t at = 0; at < pairs.size(); ++at) {
    if (at == 0 || pairs[at].first != pairs[at - 1].first)
      byTrigram[pairs[at].first] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at)};
    ++byTrigram[pairs[at].first].end;
    trigramTokens.push_back(pairs[at].second);
  }
  // Bits take no more room than ids once a thirty-second of all tokens hold the triple.
  const std::size_t words = (tokens.size() + 63) / 64;
  for (auto& [key, holders] : byTrigram) {
    if (32 * (holders.end - holders.begin) < tokens.size()) continue;
    holders.bits = static_cast<std::int32_t>(trigramBits.size());
    trigramBits.resize(trigramBits.size() + words, 0);
    for (std::uint32_t at = holders.begin; at < holders.end; ++at) {
      const TokenId id = trigramTokens[at];
      trigramBits[static_cast<std::size_t>(holders.bits) + id / 64] |= std::uint64_t{1} << (id % 64);
    }
  }
}

std::vector<TokenId> SimilarityIndex::Lists::SharingTrigrams(std::string_view token, bool joined) const {
  const std::vector<std::uint32_t> trigrams = Trigrams(token);
  // A joined word must be nearly the same, so it must share most of its sequences; any other a third.
  const std::size_t needed = (trigrams.size() * (joined ? 2 : 1) + 2) / 3;
  // Only tokens of a length TokenSimilarity does not rule out: the part of each triple's tokens between.
  const std::size_t shortest = (3 * token.size() + 3) / 4, longest = 4 * token.size() / 3;
  struct Walk {
    std::vector<TokenId>::const_iterator from, to;
    std::int32_t bits = -1;
  };
  std::vector<Walk> walks;
  for (const std::uint32_t key : trigrams) {
    const auto found = byTrigram.find(key);
    if (found == byTrigram.end()) continue;
    const auto begin = trigramTokens.begin() + found->second.begin;
    const auto end = trigramTokens.begin() + found->second.end;
    const auto from = std::partition_point(begin, end, [&](TokenId id) { return lengths[id] < shortest; });
    const auto to = std::partition_point(from, end, [&](TokenId id) { return lengths[id] <= longest; });
    walks.push_back({from, to, found->second.bits});
  }
  // A token sharing `needed` triples holds at least one of all but `needed - 1` of them. Up to so many
  // of the commonest, where they have bits, are looked up per token instead of walked.
  std::sort(walks.begin(), walks.end(),
            [](const Walk& a, const Walk& b) { return a.to - a.from < b.to - b.from; });
  std::size_t walked = walks.size();
  while (walked > 0 && walks.size() - walked < needed - 1 && walks[walked - 1].bits >= 0) --walked;
  thread_local std::vector<std::uint16_t> shared;
  thread_local std::vector<TokenId> touched;
  if (shared.size() < tokens.size()) shared.assign(tokens.size(), 0);
  touched.clear();
  for (std::size_t w = 0; w < walked; ++w) {
    for (auto at = walks[w].from; at != walks[w].to; ++at) {
      if (shared[*at]++ == 0) touched.push_back(*at);
    }
  }
  std::vector<TokenId> sharing;
  for (const TokenId id : touched) {
    std::size_t count = shared[id];
    shared[id] = 0;
    for (std::size_t w = walked; w < walks.size() && count < needed && count + walks.size() - w >= needed;
         ++w) {
      const std::uint64_t word = trigramBits[static_cast<std::size_t>(walks[w].bits) + id / 64];
      count += (word >> (id % 64)) & 1;
    }
    if (count >= needed) sharing.push_back(id);
  }
  return sharing;
}

void SimilarityIndex::Lists::Finish() {
  keys.resize(tokens.size());
  OnEveryCore(tokens.size(), kTokensPerHelper, [&](std::size_t id) { keys[id] = PhoneticKeys(tokens[id]); });
  addressKeys.resize(addressWords.size());
  OnEveryCore(addressWords.size(), kTokensPerHelper,
              [&](std::size_t id) { addressKeys[id] = PhoneticKeys(addressWords[id]); });
  std::size_t allNames = 0;
  for (const List& list : lists) allNames += list.names.size();
  // A token's weight is its inverse document frequency among all listed names: a token unknown to
  // the lists weighs most.
  unseenWeight = static_cast<float>(std::log(1.0 + static_cast<double>(allNames + 1)));
  weight.resize(tokens.size());
  for (TokenId id = 0; id < tokens.size(); ++id) {
    weight[id] = static_cast<float>(
        std::log(1.0 + static_cast<double>(allNames + 1) / static_cast<double>(namesWith[id] + 1)));
    if (!keys[id].dm.empty()) byDm[keys[id].dm].push_back(id);
    if (!keys[id].sdx.empty()) bySdx[keys[id].sdx].push_back(id);
    if (!keys[id].spelling.empty()) bySpelling[keys[id].spelling].push_back(id);
  }
  IndexTrigrams();
  for (List& list : lists) {
    // Postings: the names holding each token, ascending, each once.
    std::vector<std::pair<TokenId, std::uint32_t>> pairs;
    for (std::uint32_t n = 0; n < list.names.size(); ++n) {
      const Name& name = list.names[n];
      for (std::uint32_t i = 0; i < name.count; ++i) pairs.emplace_back(list.nameTokens[name.first + i], n);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    list.postingStarts.assign(tokens.size() + 1, 0);
    for (const auto& [token, name] : pairs) ++list.postingStarts[token + 1];
    for (std::size_t i = 1; i < list.postingStarts.size(); ++i)
      list.postingStarts[i] += list.postingStarts[i - 1];
    list.postings.reserve(pairs.size());
    for (const auto& [token, name] : pairs) list.postings.push_back(name);
  }
}

Similar SimilarityIndex::Lists::AlikeTo(const std::string& token, bool joined) const {
  const Keys tokenKeys = joined ? Keys{} : PhoneticKeys(token);
  // Listed tokens sharing enough letter triples, or a phonetic key or spelling.
  std::vector<TokenId> candidates = SharingTrigrams(token, joined);
  for (const auto* byKey : {&byDm, &bySdx, &bySpelling}) {
    const std::string& key = byKey == &byDm    ? tokenKeys.dm
                             : byKey == &bySdx ? tokenKeys.sdx
                                               : tokenKeys.spelling;
    if (key.empty()) continue;
    const auto found = byKey->find(key);
    if (found != byKey->end())
      candidates.insert(candidates.end(), found->second.begin(), found->second.end());
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  Similar alike;
  for (const TokenId id : candidates) {
    const float similarity = TokenSimilarity(token, tokenKeys, tokens[id], keys[id], joined);
    if (similarity >= kTokenMatch) alike.emplace_back(id, similarity);
  }
  return alike;
}

std::vector<std::pair<TokenId, TokenId>> SimilarityIndex::Lists::SplitsOf(const std::string& token) const {
  std::vector<std::pair<TokenId, TokenId>> splits;
  for (std::size_t at = 1; at < token.size(); ++at) {
    const auto left = ids.find(token.substr(0, at));
    if (left == ids.end()) continue;
    const auto right = ids.find(token.substr(at));
    if (right != ids.end()) splits.emplace_back(left->second, right->second);
  }
  return splits;
}

// One token of the terms: its text, its term, how rare it is, and the listed tokens alike to it.
struct TokenMatches {
  Similar alike;
  std::vector<std::pair<TokenId, TokenId>> splits;  // two neighbouring listed tokens it joins exactly
};

struct QueryToken {
  std::string text;
  int term = 0;
  float ownWeight = 0;
  std::shared_ptr<const TokenMatches> matches;

  // How alike the listed token is, 0 when not alike enough.
  float To(TokenId id) const {
    const Similar& alike = matches->alike;
    const auto found = std::lower_bound(alike.begin(), alike.end(), std::make_pair(id, 0.0f),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    return found != alike.end() && found->first == id ? found->second : 0.0f;
  }
};

struct SimilarityQuery {
  std::vector<QueryToken> names;
  std::vector<QueryToken> pairs;  // names[i] and names[i + 1] written as one
  std::vector<std::pair<std::string, int>> addresses;
  std::vector<Keys> addressKeys;
};

namespace {

std::atomic<std::uint64_t> nextSerial{1};

// Each thread's memory of which listed tokens are alike to a term token; customer files repeat their
// first names, family names and firm words, so most tokens are looked up once.
struct AlikeCache {
  std::uint64_t serial = 0;
  std::unordered_map<std::string, std::shared_ptr<const TokenMatches>> matches;
};

constexpr std::size_t kCacheLimit = 200000;

}  // namespace

SimilarityIndex::SimilarityIndex(SanctionsDatabase& database)
    : lists_(std::make_unique<Lists>()), serial_(nextSerial++) {
  if (!database.IsOpen()) return;
  // The rows are read one list after the other, split into tokens on every core, then taken in order,
  // so every token has the same id however the work was spread.
  std::array<std::vector<ListRow>, 4> rows;
  std::array<bool, 4> read{};
  std::vector<ListRow*> all;
  for (const ListId list : kAllLists) {
    const auto index = static_cast<std::size_t>(Index(list));
    read[index] = lists_->Read(database, list, rows[index]);
    for (ListRow& row : rows[index]) all.push_back(&row);
  }
  OnEveryCore(all.size(), kRowsPerHelper, [&](std::size_t i) { all[i]->Tokenize(); });
  for (const ListId list : kAllLists) {
    const auto index = static_cast<std::size_t>(Index(list));
    if (read[index]) lists_->Add(list, rows[index]);
  }
  lists_->Finish();
}

SimilarityIndex::~SimilarityIndex() = default;

bool SimilarityIndex::Loaded(ListId list) const {
  return lists_->lists[static_cast<std::size_t>(Index(list))].loaded;
}

bool SimilarityIndex::AllListsLoaded() const {
  return std::all_of(kAllLists.begin(), kAllLists.end(), [&](ListId list) { return Loaded(list); });
}

std::shared_ptr<const SimilarityQuery> SimilarityIndex::Prepare(
    const std::array<std::string, 4>& terms) const {
  thread_local AlikeCache cache;
  if (cache.serial != serial_ || cache.matches.size() > kCacheLimit) cache = AlikeCache{serial_, {}};
  const auto token = [&](std::string text, int term, bool joined) {
    QueryToken t;
    std::shared_ptr<const TokenMatches>& matches = cache.matches[(joined ? "+" : "") + text];
    if (!matches) {
      auto made = std::make_shared<TokenMatches>();
      made->alike = lists_->AlikeTo(text, joined);
      if (!joined) made->splits = lists_->SplitsOf(text);
      matches = std::move(made);
    }
    t.matches = matches;
    const auto known = lists_->ids.find(text);
    t.ownWeight = known != lists_->ids.end() ? lists_->weight[known->second] : lists_->unseenWeight;
    t.text = std::move(text);
    t.term = term;
    return t;
  };
  auto query = std::make_shared<SimilarityQuery>();
  for (int term = 0; term < 2; ++term) {
    for (std::string& text : SimilarityTokens(terms[static_cast<std::size_t>(term)]))
      query->names.push_back(token(std::move(text), term, false));
  }
  // Names split where the lists join them start with a short part ("Abu Bakr", "Abdul Rahman", "Al
  // Zawahiri"); two long words written as one are looked for in the lists no further.
  static const auto noMatches = std::make_shared<const TokenMatches>();
  for (std::size_t i = 0; i + 1 < query->names.size(); ++i) {
    const QueryToken& first = query->names[i];
    if (std::min(first.text.size(), query->names[i + 1].text.size()) <= kShortPart) {
      query->pairs.push_back(token(first.text + query->names[i + 1].text, first.term, true));
    } else {
      query->pairs.push_back(QueryToken{first.text + query->names[i + 1].text, first.term, 0, noMatches});
    }
  }
  for (int term = 2; term < 4; ++term) {
    for (std::string& text : SimilarityTokens(terms[static_cast<std::size_t>(term)])) {
      query->addressKeys.push_back(PhoneticKeys(text));
      query->addresses.emplace_back(std::move(text), term);
    }
  }
  return query;
}

namespace {

using Lists = SimilarityIndex::Lists;

constexpr TokenId kNoToken = ~TokenId{0};

// How one listed name met the terms.
struct NameScore {
  double score = 0;
  // Per term token: the listed token or pair it met ("" for none).
  std::vector<std::string> metBy;
};

// A term token (or two written as one) meeting a listed token (or two written as one).
struct Link {
  float alike = 0;
  std::uint16_t q = 0, k = 0;
  enum Kind : std::uint8_t { Tokens, ListedPair, TermsPair } kind = Tokens;
  TokenId listed = 0;
  TokenId listedNext = kNoToken;  // the second listed token of a ListedPair
};

// The name's score: the share of the terms' weight it matches and the share of its own weight the
// terms match, blended. Each token meets at most one counterpart, the most alike first.
NameScore ScoreName(const Lists& all, const Lists::List& list, const Lists::Name& name,
                    const SimilarityQuery& query, bool explain) {
  thread_local std::vector<Link> links;
  thread_local std::vector<float> bestQ, bestL;
  thread_local std::vector<TokenId> metQ, metNextQ;
  thread_local std::vector<bool> pairedQ;  // the second token of a term pair that met a listed token
  const std::span<const TokenId> tokens(list.nameTokens.data() + name.first, name.count);
  const std::size_t n = query.names.size();
  links.clear();
  const auto link = [&](float alike, std::size_t q, std::size_t k, Link::Kind kind, TokenId listed,
                        TokenId listedNext = kNoToken) {
    if (alike >= kTokenMatch)
      links.push_back(
          {alike, static_cast<std::uint16_t>(q), static_cast<std::uint16_t>(k), kind, listed, listedNext});
  };
  for (std::size_t q = 0; q < n; ++q) {
    for (std::size_t k = 0; k < tokens.size(); ++k)
      link(query.names[q].To(tokens[k]), q, k, Link::Tokens, tokens[k]);
    // A term token that is two neighbouring listed tokens written as one.
    for (const auto& [left, right] : query.names[q].matches->splits) {
      for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (tokens[k] == left && tokens[k + 1] == right) link(1.0f, q, k, Link::ListedPair, left, right);
      }
    }
  }
  for (std::size_t q = 0; q < query.pairs.size(); ++q) {
    for (std::size_t k = 0; k < tokens.size(); ++k)
      link(query.pairs[q].To(tokens[k]), q, k, Link::TermsPair, tokens[k]);
  }
  // The most alike first; of equally alike ones, those covering two tokens, which leave the single
  // tokens free for the rest.
  std::stable_sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
    return a.alike != b.alike ? a.alike > b.alike : (a.kind != Link::Tokens) > (b.kind != Link::Tokens);
  });
  bestQ.assign(n, 0.0f);
  bestL.assign(tokens.size(), 0.0f);
  metQ.assign(n, 0);
  metNextQ.assign(n, kNoToken);
  pairedQ.assign(n, false);
  for (const Link& l : links) {
    const std::size_t lastQ = l.q + (l.kind == Link::TermsPair ? 1 : 0);
    const std::size_t lastK = l.k + (l.kind == Link::ListedPair ? 1 : 0);
    bool free = true;
    for (std::size_t q = l.q; q <= lastQ; ++q) free = free && bestQ[q] == 0.0f;
    for (std::size_t k = l.k; k <= lastK; ++k) free = free && bestL[k] == 0.0f;
    if (!free) continue;
    for (std::size_t q = l.q; q <= lastQ; ++q) {
      bestQ[q] = l.alike;
      metQ[q] = l.listed;
      metNextQ[q] = l.listedNext;
    }
    if (lastQ > l.q) pairedQ[lastQ] = true;
    for (std::size_t k = l.k; k <= lastK; ++k) bestL[k] = l.alike;
  }
  double termsWeight = 0, termsMet = 0, nameWeight = 0, nameMet = 0;
  for (std::size_t q = 0; q < n; ++q) {
    if (pairedQ[q]) continue;  // counted with the first token of its pair
    const bool met = bestQ[q] > 0.0f;
    // A token meeting two listed ones weighs as the rarer of them.
    const double weight =
        !met ? query.names[q].ownWeight
             : std::max(all.weight[metQ[q]], metNextQ[q] == kNoToken ? 0.0f : all.weight[metNextQ[q]]);
    termsWeight += weight;
    if (met) termsMet += weight * bestQ[q];
  }
  std::size_t listedMet = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const double weight = all.weight[tokens[k]];
    nameWeight += weight;
    nameMet += weight * bestL[k];
    if (bestL[k] > 0.0f) ++listedMet;
  }
  NameScore result;
  if (termsWeight <= 0 || nameWeight <= 0) return result;
  // Two listed tokens met (a given and a family name) say enough that the name's unmet middle names
  // count for little; a single token met weighs the rest of the name more.
  const double termsShare = listedMet >= 2 ? kTermsShareOfTwo : kTermsShare;
  result.score = termsShare * termsMet / termsWeight + (1.0 - termsShare) * nameMet / nameWeight;
  if (explain) {
    for (std::size_t q = 0; q < n; ++q) {
      std::string met = bestQ[q] > 0.0f ? all.tokens[metQ[q]] : "";
      if (!met.empty() && metNextQ[q] != kNoToken) met += " " + all.tokens[metNextQ[q]];
      result.metBy.push_back(std::move(met));
    }
  }
  return result;
}

// The share of the terms' address tokens found among the entry's addresses, and which.
double AddressAgreement(const Lists& all, const Lists::List& list, const Lists::Entry& entry,
                        const SimilarityQuery& query, std::vector<std::string>* met) {
  if (query.addresses.empty() || entry.addressCount == 0) return 0;
  std::size_t agreeing = 0;
  for (std::size_t a = 0; a < query.addresses.size(); ++a) {
    const std::string& token = query.addresses[a].first;
    std::string best;
    float bestSimilarity = 0;
    for (std::uint32_t i = entry.firstAddress; i < entry.firstAddress + entry.addressCount; ++i) {
      const TokenId word = list.addressTokens[i];
      const float s =
          TokenSimilarity(token, query.addressKeys[a], all.addressWords[word], all.addressKeys[word], false);
      if (s > bestSimilarity) {
        bestSimilarity = s;
        best = all.addressWords[word];
      }
    }
    const bool agrees = bestSimilarity >= kTokenMatch;
    if (agrees) ++agreeing;
    if (met != nullptr) met->push_back(agrees ? best : "");
  }
  return static_cast<double>(agreeing) / static_cast<double>(query.addresses.size());
}

int Percent(double score) {
  return static_cast<int>(std::lround(std::clamp(score, 0.0, 1.0) * 100.0));
}

// "term = listed" for the same letters, blanks aside; "term ~ listed" for alike ones.
std::string Pairing(const std::string& term, const std::string& listed) {
  const auto letters = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  return term + (letters(term) == letters(listed) ? " = " : " ~ ") + listed;
}

std::string Explanation(const SimilarityQuery& query, const NameScore& name,
                        const std::vector<std::string>& addressMet) {
  std::string met, unmet;
  for (std::size_t q = 0; q < query.names.size(); ++q) {
    std::string text = query.names[q].text;
    if (name.metBy[q].empty()) {
      unmet += (unmet.empty() ? "" : ", ") + text;
      continue;
    }
    // Each listed token meets one term token, or two written as one.
    if (q + 1 < query.names.size() && name.metBy[q + 1] == name.metBy[q]) text += " " + query.names[++q].text;
    met += (met.empty() ? "" : ", ") + Pairing(text, name.metBy[q]);
  }
  std::string explanation = "Name: " + (met.empty() ? "-" : met);
  if (!unmet.empty()) explanation += "; ohne Entsprechung: " + unmet;
  std::string addresses;
  for (std::size_t a = 0; a < addressMet.size(); ++a) {
    if (!addressMet[a].empty())
      addresses += (addresses.empty() ? "" : ", ") + Pairing(query.addresses[a].first, addressMet[a]);
  }
  if (!addresses.empty()) explanation += "; Adresse: " + addresses;
  return explanation;
}

// Scratch space of one thread: the best name of each entry touched by a search.
struct Scratch {
  std::vector<std::uint32_t> seenName;  // search number that last touched the name
  std::vector<double> entryBest;
  std::vector<std::uint32_t> entryName, seenEntry;
  std::uint32_t search = 0;
  std::vector<std::uint32_t> touchedNames, touchedEntries;

  void Begin(std::size_t names, std::size_t entries) {
    if (seenName.size() < names) seenName.resize(names, 0);
    if (seenEntry.size() < entries) {
      seenEntry.resize(entries, 0);
      entryBest.resize(entries, 0);
      entryName.resize(entries, 0);
    }
    if (++search == 0) {
      std::fill(seenName.begin(), seenName.end(), 0);
      std::fill(seenEntry.begin(), seenEntry.end(), 0);
      search = 1;
    }
    touchedNames.clear();
    touchedEntries.clear();
  }
};

// The most a term token can weigh when met: the weight of the rarest listed token alike to it, alone, as
// two listed tokens it joins, or written together with a neighbour.
std::vector<double> MostWeights(const Lists& all, const SimilarityQuery& query) {
  std::vector<double> most(query.names.size(), 0.0);
  const auto raise = [&](std::size_t q, const TokenMatches& matches) {
    for (const auto& [id, similarity] : matches.alike) most[q] = std::max<double>(most[q], all.weight[id]);
    for (const auto& [left, right] : matches.splits)
      most[q] = std::max<double>(most[q], std::max(all.weight[left], all.weight[right]));
  };
  for (std::size_t q = 0; q < query.names.size(); ++q) {
    raise(q, *query.names[q].matches);
    if (q > 0) raise(q, *query.pairs[q - 1].matches);
    if (q < query.pairs.size()) raise(q, *query.pairs[q].matches);
  }
  return most;
}

// A term token every name reaching `needed` must meet, the one whose candidates are fewest; the number
// of term tokens when no name can reach it at all; nothing when no single token is needed. A name
// leaving token q unmet has at best the other tokens met with their most weight, against q's own weight.
template <typename PostingCount>
std::optional<std::size_t> RequiredToken(const Lists& all, const SimilarityQuery& query, double needed,
                                         PostingCount postingCount) {
  const double termsNeeded = (needed - kAddressBonus - (1.0 - kTermsShare)) / kTermsShare;
  if (termsNeeded <= 0) return std::nullopt;
  const std::vector<double> most = MostWeights(all, query);
  double allMost = 0;
  for (const double weight : most) allMost += weight;
  std::optional<std::size_t> required;
  std::size_t fewest = 0;
  for (std::size_t q = 0; q < query.names.size(); ++q) {
    const double rest = allMost - most[q];
    if (rest > 0 && rest / (rest + query.names[q].ownWeight) >= termsNeeded) continue;
    if (most[q] == 0) return query.names.size();  // needed, and alike to nothing listed
    std::size_t candidates = 0;
    for (const auto& [id, similarity] : query.names[q].matches->alike) candidates += postingCount(id);
    if (!required || candidates < fewest) {
      required = q;
      fewest = candidates;
    }
  }
  return required;
}

}  // namespace

std::vector<SimilarityHit> SimilarityIndex::Find(ListId listId, const SimilarityQuery& query,
                                                 int threshold) const {
  const Lists::List& list = lists_->lists[static_cast<std::size_t>(Index(listId))];
  std::vector<SimilarityHit> hits;
  if (!list.loaded || query.names.empty()) return hits;
  thread_local Scratch scratch;
  scratch.Begin(list.names.size(), list.entries.size());
  // The names holding a token alike to one of the terms' tokens or pairs.
  const auto touchNamesWith = [&](TokenId id) {
    if (id + 1 >= list.postingStarts.size()) return;
    for (std::uint32_t p = list.postingStarts[id]; p < list.postingStarts[id + 1]; ++p) {
      const std::uint32_t name = list.postings[p];
      if (scratch.seenName[name] == scratch.search) continue;
      scratch.seenName[name] = scratch.search;
      scratch.touchedNames.push_back(name);
    }
  };
  const auto postingCount = [&](TokenId id) {
    return id + 1 < list.postingStarts.size() ? list.postingStarts[id + 1] - list.postingStarts[id] : 0;
  };
  const auto touch = [&](const QueryToken& token) {
    for (const auto& [id, similarity] : token.matches->alike) touchNamesWith(id);
    // A name holding both halves of a split holds the rarer one.
    for (const auto& [left, right] : token.matches->splits)
      touchNamesWith(postingCount(left) <= postingCount(right) ? left : right);
  };
  const double needed = threshold / 100.0 - 0.005;
  const std::optional<std::size_t> required = RequiredToken(*lists_, query, needed, postingCount);
  if (!required) {
    for (const QueryToken& token : query.names) touch(token);
    for (const QueryToken& token : query.pairs) touch(token);
  } else if (*required < query.names.size()) {
    // Every name that can reach the threshold meets this token, alone or written together with a
    // neighbour.
    const std::size_t q = *required;
    touch(query.names[q]);
    if (q > 0) touch(query.pairs[q - 1]);
    if (q < query.pairs.size()) touch(query.pairs[q]);
  }

  for (const std::uint32_t n : scratch.touchedNames) {
    const Lists::Name& name = list.names[n];
    const double score = ScoreName(*lists_, list, name, query, false).score;
    if (scratch.seenEntry[name.entry] != scratch.search) {
      scratch.seenEntry[name.entry] = scratch.search;
      scratch.touchedEntries.push_back(name.entry);
      scratch.entryBest[name.entry] = -1;
    }
    if (score > scratch.entryBest[name.entry]) {
      scratch.entryBest[name.entry] = score;
      scratch.entryName[name.entry] = n;
    }
  }
  for (const std::uint32_t entry : scratch.touchedEntries) {
    const double nameScore = scratch.entryBest[entry];
    if (nameScore + kAddressBonus < needed) continue;
    std::vector<std::string> addressMet;
    const double agreement = nameScore >= kAddressFloor
                                 ? AddressAgreement(*lists_, list, list.entries[entry], query, &addressMet)
                                 : 0.0;
    const double score = std::min(1.0, nameScore + kAddressBonus * agreement);
    if (Percent(score) < threshold) continue;
    const Lists::Name& name = list.names[scratch.entryName[entry]];
    const NameScore explained = ScoreName(*lists_, list, name, query, true);
    SimilarityHit hit;
    hit.tableRow = name.tableRow;
    hit.score = Percent(score);
    hit.explanation = Explanation(query, explained, addressMet);
    for (std::size_t q = 0; q < query.names.size(); ++q) {
      if (!explained.metBy[q].empty()) hit.terms[static_cast<std::size_t>(query.names[q].term)] = true;
    }
    for (std::size_t a = 0; a < addressMet.size(); ++a) {
      if (!addressMet[a].empty()) hit.terms[static_cast<std::size_t>(query.addresses[a].second)] = true;
    }
    hits.push_back(std::move(hit));
  }
  std::sort(hits.begin(), hits.end(), [](const SimilarityHit& a, const SimilarityHit& b) {
    return a.score != b.score ? a.score > b.score : a.tableRow < b.tableRow;
  });
  return hits;
}

namespace {

std::mutex releasesMutex;
std::map<std::filesystem::path, std::string> releaseOfCopy;

// A copy as SQLite names its file: the full path.
std::filesystem::path CopyKey(const std::filesystem::path& copy) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(copy, error);
  return (error ? copy : full).lexically_normal();
}

std::string FileIdentity(const std::filesystem::path& file) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  if (error) return "";
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return "";
  return file.string() + "|" + std::to_string(time.time_since_epoch().count()) + "|" + std::to_string(size);
}

}  // namespace

std::string ReleaseOfPack(const std::filesystem::path& pack) {
  return FileIdentity(pack);
}

void NoteReleaseOf(const std::filesystem::path& copy, const std::string& release) {
  const std::lock_guard lock(releasesMutex);
  releaseOfCopy[CopyKey(copy)] = release;
}

void ForgetReleaseOf(const std::filesystem::path& copy) {
  const std::lock_guard lock(releasesMutex);
  releaseOfCopy.erase(CopyKey(copy));
}

std::shared_ptr<const SimilarityIndex> SimilarityIndexOf(const std::filesystem::path& databaseFile) {
  static std::mutex mutex;
  static std::shared_ptr<const SimilarityIndex> index;
  static std::string indexedLists;
  std::string lists;
  {
    const std::lock_guard lock(releasesMutex);
    const auto noted = releaseOfCopy.find(CopyKey(databaseFile));
    if (noted != releaseOfCopy.end()) lists = "pack:" + noted->second;
  }
  if (lists.empty()) lists = "file:" + FileIdentity(databaseFile);
  if (lists == "file:") return nullptr;
  const std::lock_guard lock(mutex);
  if (index && lists == indexedLists) return index;
  SanctionsDatabase database(databaseFile);
  if (!database.IsOpen()) return nullptr;
  index = std::make_shared<const SimilarityIndex>(database);
  indexedLists = lists;
  return index;
}

std::string PercentText(int percent) {
  return std::to_string(percent) + " %";
}

}  // namespace vmk::screening
