// The in-memory counting against SQLite's count of the same statements: generated records with edits
// of every kind that changes a LIKE answer, in every mode, on a fixture database and on the real lists.
#include "screening/list_count_engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "screening/list_count.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

namespace fs = std::filesystem;
using Record = std::array<std::string, 4>;

std::string Cp(const char* utf8) {
  return text::Utf8ToCp1252(utf8);
}

// Words of the fixture lists, with the characters that matter to LIKE: umlauts (which SQLite reads as
// one and the same character), apostrophes, "%" and "_", hyphens, A-Z case.
const std::vector<std::string>& ListWords() {
  static const std::vector<std::string> words = {
      "Bank",   "Melli",  "Iran",   Cp("Müller"), Cp("Möller"), "Schmidt",  "O'Brien",      "Al-Qahtani",
      "Ali",    "Rezai",  "Gaston", "Iyamuremye", "Banco",      "Nacional", "de",           "Cuba",
      "Li",     "Wei",    "Ng",     "100%",       "A_B",        "Trading",  "GmbH",         Cp("Straße"),
      "Tehran", "Berlin", "Kuba",   Cp("Élan"),   Cp("Çelik"),  "MAHMOUD",  "Hauptstrasse", Cp("Zürich"),
      "Kim",    "Jong",   "Un",     "Petrov",     "Ivanov",     "Sergei",   "Maschinenbau", "Export",
      "Al",     "El",     "Van",    "&",          "10115"};
  return words;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return random_() % n; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  const std::string& Word() { return ListWords()[Below(ListWords().size())]; }

  std::string Words(std::size_t most) {
    std::string text = Word();
    for (std::size_t n = Below(most); n > 0; --n) text += " " + Word();
    return text;
  }
  std::string Address() { return std::to_string(1 + Below(99)) + " " + Words(2); }

  // A list value: mostly words, sometimes empty or NULL.
  std::optional<std::string> Value(bool address) {
    if (OneIn(10)) return std::nullopt;
    if (OneIn(8)) return std::string();
    return address ? Address() : Words(3);
  }

  // The edits a typed record brings: a changed, dropped or added character, a case change, two
  // blanks, a wildcard or apostrophe.
  std::string Edited(std::string text) {
    static const std::string kInserts = std::string("aeiou'%_ -") + Cp("äöüßÄÉ");
    for (std::size_t edits = Below(3); edits > 0 && !text.empty(); --edits) {
      const std::size_t at = Below(text.size());
      switch (Below(6)) {
        case 0:
          text[at] = kInserts[Below(kInserts.size())];
          break;
        case 1:
          text.erase(at, 1);
          break;
        case 2:
          text.insert(at, 1, kInserts[Below(kInserts.size())]);
          break;
        case 3:
          for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          break;
        case 4:
          text.insert(at, "  ");
          break;
        default:
          text = text.substr(0, at + 1);
          break;
      }
    }
    return text;
  }

  // A record made of list words or of whole list values, each field possibly empty.
  Record MakeRecord(const std::vector<std::string>& names, const std::vector<std::string>& addresses) {
    const auto pick = [&](const std::vector<std::string>& from, bool address) {
      if (!from.empty() && OneIn(2)) return from[Below(from.size())];
      return address ? Address() : Words(2);
    };
    Record record;
    record[0] = OneIn(12) ? "" : Edited(pick(names, false));
    record[1] = OneIn(2) ? "" : Edited(OneIn(2) ? Word() : pick(names, false));
    record[2] = OneIn(2) ? "" : Edited(pick(addresses, true));
    record[3] = OneIn(4) ? Edited(Word()) : "";
    return record;
  }

 private:
  std::mt19937 random_;
};

publish::SanctionsData FixtureLists() {
  Generator make(20261211);
  publish::SanctionsData data;
  const auto add = [&](ListId list, std::initializer_list<const char*> names,
                       std::initializer_list<const char*> addresses) {
    for (int i = 0; i < 120; ++i) {
      publish::ListEntry entry{list, {}};
      for (const char* column : names) entry.values[column] = make.Value(false);
      for (const char* column : addresses) entry.values[column] = make.Value(true);
      data.entries.push_back(std::move(entry));
    }
  };
  add(ListId::EU, {"FirstName", "LastName", "MiddleName", "WholeName", "Name"}, {"Address", "AddrOther"});
  add(ListId::UN, {"FirstName", "SecondName", "Comments1", "Alias"}, {"Address"});
  add(ListId::UK, {"Name6", "Name1", "Name2", "Name3"}, {"Address1", "Address2", "Address6"});
  add(ListId::US, {"Name", "AlternateName"}, {"Address", "City"});
  return data;
}

// Name and address values of a database, for records that hit.
void ReadListValues(const fs::path& database, std::vector<std::string>& names,
                    std::vector<std::string>& addresses) {
  SanctionsDatabase db(database);
  const auto read = [&](const std::string& select, std::vector<std::string>& into) {
    const bool ok = db.Query(select, [&](const Row& row) {
      if (!row[0].empty()) into.push_back(row[0]);
    });
    EXPECT_TRUE(ok) << select;
  };
  const auto table = [](ListId list) { return " FROM " + Schema(list).table; };
  read("SELECT Name" + table(ListId::EU), names);
  read("SELECT SecondName" + table(ListId::UN), names);
  read("SELECT Name6" + table(ListId::UK), names);
  read("SELECT Name" + table(ListId::US), names);
  read("SELECT Address" + table(ListId::EU), addresses);
  read("SELECT Address" + table(ListId::UN), addresses);
  read("SELECT Address1" + table(ListId::UK), addresses);
  read("SELECT Address" + table(ListId::US), addresses);
}

struct Comparison {
  int records = 0, withHits = 0;
};

// Records with words that have no phonetic key: empty second names of firms, short words inside names,
// numbers and signs.
std::vector<Record> KeylessWordRecords() {
  return {{"Bank Melli", "", "", ""},
          {"Bank Melli", "&", "12", ""},
          {"Nashwan Abd Al-Razzaq Abd Al-Baqi", "", "", ""},
          {"Ahmed El Sayed", "De", "10115 Berlin", "12"},
          {"Ludwig van Beethoven", "A", "Hauptstrasse 12 Berlin", "&"},
          {"12", "&", "10 & 20", ""}};
}

// Screens every record both ways in the mode, the in-memory counts spread over the cores, and expects
// the same counts and the same completed keys.
Comparison CompareCounts(const fs::path& database, const std::vector<Record>& records, int mode,
                         long long* sqlCounts = nullptr) {
  SanctionsDatabase db(database);
  ListCountEngine engine(db);
  std::vector<SearchState> bySql;
  for (const Record& record : records) {
    SearchState state;
    state.mode = mode;
    state.terms = record;
    testing::KeysOnlyHost host;
    if (PrepareSearch(state, host) == 0) bySql.push_back(state);
  }
  std::vector<SearchState> inMemory = bySql;
  engine.CountAll(inMemory);
  Comparison seen;
  for (std::size_t i = 0; i < bySql.size(); ++i) {
    for (const ListId list : kAllLists) CountList(list, bySql[i], db);
    const Record& terms = bySql[i].terms;
    ++seen.records;
    seen.withHits += bySql[i].hitCounts != std::array<int, 4>{} ? 1 : 0;
    EXPECT_EQ(inMemory[i].hitCounts, bySql[i].hitCounts)
        << "mode " << mode << ": '" << terms[0] << "' '" << terms[1] << "' '" << terms[2] << "' '" << terms[3]
        << "'";
    EXPECT_EQ(inMemory[i].dmKeys, bySql[i].dmKeys);
  }
  if (sqlCounts != nullptr) *sqlCounts = engine.SqlCounts();
  return seen;
}

TEST(RowBits, MoreThanAgreesWithTheCountAcrossWordBoundaries) {
  for (const RowId rows : {RowId{1}, RowId{63}, RowId{64}, RowId{65}, RowId{200}}) {
    RowBits bits(rows);
    for (RowId row = 0; row < rows; row += 3) bits.Set(row);
    for (std::size_t n = 0; n <= rows + 1; ++n)
      EXPECT_EQ(bits.MoreThan(n), bits.Count() > n) << rows << " rows, n " << n;
  }
}

TEST(ListCountEngine, CountsAreSqlitesOnTheFixtureListsInEveryMode) {
  testing::TempDir dir;
  const fs::path database = dir / "KESTO.adb";
  ASSERT_EQ(publish::WriteSanctionsDatabase(database, FixtureLists()), "");
  std::vector<std::string> names, addresses;
  ReadListValues(database, names, addresses);
  Generator make(7);
  std::vector<Record> records;
  for (int i = 0; i < 2500; ++i) records.push_back(make.MakeRecord(names, addresses));
  for (const Record& record : KeylessWordRecords()) records.push_back(record);
  for (int mode = kPlainText; mode <= kAllPhonetics; ++mode) {
    long long sqlCounts = -1;
    const Comparison seen = CompareCounts(database, records, mode, &sqlCounts);
    EXPECT_GT(seen.records, 2000);
    EXPECT_GT(seen.withHits, seen.records / 10) << "mode " << mode;
    EXPECT_EQ(sqlCounts, 0) << "every count of mode " << mode << " was made in memory";
  }
}

// One entry per list that the records below mean, beside unrelated ones; columns not named hold "".
publish::SanctionsData FewEntryLists() {
  using testing::Entry;
  publish::SanctionsData data;
  data.entries = {
      Entry(ListId::EU, {{"WholeName", "Nashwan Abd Al-Razzaq Abd Al-Baqi"}, {"Address", "Mosul"}}),
      Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Ferdowsi Ave"}}),
      Entry(ListId::EU, {{"Name", "Schmidt Maschinenbau"}, {"Address", "Hauptstrasse 12, 10115 Berlin"}}),
      Entry(ListId::EU, {{"LastName", "Petrov"}, {"FirstName", "Sergei"}, {"Address", "Moskau"}}),
      Entry(ListId::UN, {{"FirstName", "NASHWAN"}, {"SecondName", "ABD AL-RAZZAQ ABD AL-BAQI"}}),
      Entry(ListId::UN, {{"FirstName", "Gaston"}, {"SecondName", "Iyamuremye"}, {"Address", "Kigali"}}),
      Entry(ListId::UN, {{"FirstName", "Kim"}, {"SecondName", "Jong Un"}, {"Address", "Pyongyang"}}),
      Entry(ListId::UK, {{"Name6", "BANK MELLI"}, {"Address1", "Tehran"}}),
      Entry(ListId::UK, {{"Name6", "Ivanov"}, {"Name1", "Sergei"}, {"Address1", "Moskau"}}),
      Entry(ListId::UK, {{"Name6", "Export Trading GmbH"}, {"Address1", "Zurich"}}),
      Entry(ListId::US, {{"Name", "BANCO NACIONAL DE CUBA"}, {"City", "Havana"}}),
      Entry(ListId::US, {{"Name", "MELLI BANK"}, {"Address", "Ferdowsi Ave"}, {"City", "Tehran"}}),
      Entry(ListId::US, {{"Name", "Petrov Trading"}, {"Address", "Lenina 5"}, {"City", "Moskau"}}),
  };
  return data;
}

// A word without a key must leave no empty key between two blanks, which a query taking each word as an
// alternative would turn into "%%"; an empty term must leave an empty Double Metaphone key, which the UK
// and US queries complete, not a blank they would trim to "%%". Either would hold for every entry.
TEST(ListCountEngine, WordsWithoutKeysCountNoUnrelatedEntry) {
  testing::TempDir dir;
  const fs::path database = dir / "KESTO.adb";
  ASSERT_EQ(publish::WriteSanctionsDatabase(database, FewEntryLists()), "");
  SanctionsDatabase db(database);
  ListCountEngine engine(db);
  struct Case {
    const char* name;
    int mode;
    Record terms;
    std::array<int, 4> counts;  // EU, UN, UK, US
  };
  const Case cases[] = {
      {"firm without second name, all phonetics", kAllPhonetics, {"Bank Melli", "", "", ""}, {1, 0, 1, 0}},
      {"second name only a sign, all phonetics", kAllPhonetics, {"Bank Melli", "&", "", ""}, {1, 0, 1, 0}},
      {"second name only digits, all phonetics", kAllPhonetics, {"Bank Melli", "12", "", ""}, {1, 0, 1, 0}},
      {"short words inside a name, Soundex",
       kSdx,
       {"Nashwan Abd Al-Razzaq Abd Al-Baqi", "", "", ""},
       {1, 0, 0, 0}},
      {"first and second name, Soundex",
       kSdx,
       {"Nashwan", "Abd Al-Razzaq Abd Al-Baqi", "", ""},
       {1, 1, 0, 0}},
      {"short word inside a listed name, Soundex",
       kSdx,
       {"Banco Nacional de Cuba", "", "", ""},
       {1, 0, 0, 1}},
      {"unlisted name with EL, Soundex", kSdx, {"Ahmed El Sayed", "", "", ""}, {0, 0, 0, 0}},
      {"unlisted name with VAN and A, Soundex", kSdx, {"Ludwig van Beethoven", "A", "", ""}, {0, 0, 0, 0}},
      {"number inside an address, Soundex", kSdx, {"", "", "Hauptstrasse 12 Berlin", ""}, {1, 0, 0, 0}},
      {"numeric addresses, all phonetics",
       kAllPhonetics,
       {"Schmidt", "", "12", "10115 Berlin"},
       {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchState inMemory;
    inMemory.mode = c.mode;
    inMemory.terms = c.terms;
    testing::KeysOnlyHost host;
    ASSERT_EQ(PrepareSearch(inMemory, host), 0);
    SearchState bySql = inMemory;
    for (const ListId list : kAllLists) {
      engine.Count(list, inMemory);
      CountList(list, bySql, db);
    }
    EXPECT_EQ(inMemory.hitCounts, c.counts);
    EXPECT_EQ(bySql.hitCounts, c.counts);
  }
  EXPECT_EQ(engine.SqlCounts(), 0);
}

TEST(ListCountEngine, StatementsSqliteRefusesCountZeroAsThere) {
  testing::TempDir dir;
  const fs::path database = dir / "KESTO.adb";
  ASSERT_EQ(publish::WriteSanctionsDatabase(database, FixtureLists()), "");
  SanctionsDatabase db(database);
  // Patterns above the limit make SQLite fail the statement; a term of many words expands into more
  // alternatives than SQLite's expression depth allows.
  sqlite3_limit(db.Handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 12);
  ListCountEngine engine(db);
  std::string manyWords;
  for (int i = 0; i < 1200; ++i) manyWords += "abc ";  // words with an SDX key, each an alternative
  const std::vector<std::pair<int, Record>> cases = {
      {kPlainText, {"Bank Melli Iran", "", "", ""}},
      {kPlainText, {"Bank", "", "", ""}},
      {kSdx, {"Bank " + manyWords + "Melli", "", "", ""}},
  };
  // Many of each, so that threads share the connection for the statements left to SQLite.
  std::vector<SearchState> bySql;
  for (int copy = 0; copy < 20; ++copy) {
    for (const auto& [mode, record] : cases) {
      SearchState& state = bySql.emplace_back();
      state.mode = mode;
      state.terms = record;
      testing::KeysOnlyHost host;
      ASSERT_EQ(PrepareSearch(state, host), 0);
    }
  }
  std::vector<SearchState> inMemory = bySql;
  engine.CountAll(inMemory);
  for (std::size_t i = 0; i < bySql.size(); ++i) {
    for (const ListId list : kAllLists) CountList(list, bySql[i], db);
    EXPECT_EQ(inMemory[i].hitCounts, bySql[i].hitCounts) << bySql[i].terms[0].substr(0, 20);
  }
  EXPECT_EQ(engine.SqlCounts(), 20 * 8);  // the long name and the many words, in every list
}

TEST(ListCountEngine, CountsAreSqlitesOnTheRealLists) {
  testing::TempDir dir;
  const std::optional<fs::path> database = testing::BuildRealListRelease(dir / "release");
  if (!database) GTEST_SKIP() << "the real list files are not in " << testing::RealListsFolder();
  std::vector<std::string> names, addresses;
  ReadListValues(*database, names, addresses);
  Generator make(11);
  std::vector<Record> records;
  for (int i = 0; i < 150; ++i) records.push_back(make.MakeRecord(names, addresses));
  for (const Record& record : KeylessWordRecords()) records.push_back(record);
  for (int mode = kPlainText; mode <= kAllPhonetics; ++mode) {
    const Comparison seen = CompareCounts(*database, records, mode);
    EXPECT_GT(seen.withHits, seen.records / 20) << "mode " << mode;
  }
}

}  // namespace
}  // namespace vmk::screening
