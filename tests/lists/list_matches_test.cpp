// The matched entries of a list search: how each list's entry is named by number and name, the match
// text, and the records read back with their entries in the order of the results.
#include "lists/list_matches.h"

#include <gtest/gtest.h>

#include "lists/list_result.h"
#include "support/test_support.h"

namespace vmk::lists {
namespace {

using screening::ListId;
using testing::Entry;

// MatchText takes one flag per search term; terms 1 and 2 are reported under "Name" and terms 3
// and 4 under "Adresse". Terms are joined by "+" within a group and groups by ", ", and no flag
// set gives an empty text.
TEST(ListMatches, MatchTextNamesTheTermsFoundPerColumnGroup) {
  const std::pair<std::array<bool, 4>, const char*> cases[] = {
      {{true, false, false, false}, "Name: 1"},
      {{true, true, true, false}, "Name: 1+2, Adresse: 3"},
      {{false, false, true, true}, "Adresse: 3+4"},
      {{false, false, false, false}, ""},
  };
  for (const auto& [terms, text] : cases) EXPECT_EQ(MatchText(terms), text);
}

TEST(ListMatches, EveryListsEntryIsNamedByItsNumberAndListedName) {
  testing::TempDir dir;
  publish::SanctionsData data;
  data.entries = {
      Entry(ListId::EU, {{"OfficialDocument", "EU.9001.11"}, {"WholeName", "Viktor Dragunov"}}),
      Entry(ListId::EU, {{"OfficialDocument", "EU.9002.27"}, {"FirstName", "Ivan"}, {"LastName", "Petrov"}}),
      Entry(ListId::UN, {{"DataId", "6908001"},
                         {"ReferenceNumber", "QDi.001"},
                         {"FirstName", "ERIC"},
                         {"SecondName", "BADEGE"}}),
      Entry(ListId::UN, {{"DataId", "6908002"}, {"FirstName", "GASTON"}, {"Alias", "Rumuli"}}),
      Entry(ListId::UK, {{"GroupID", "RUS0001"}, {"Name6", "WINTERBOURNE"}, {"Name1", "Alistair"}}),
      Entry(
          ListId::US,
          {{"EntityNumber", "36"}, {"Name", "AEROCARIBBEAN AIRLINES"}, {"AlternateName", "AERO-CARIBBEAN"}}),
  };
  // WriteSanctionsDatabase returns an empty string on success, so any message fails the test here.
  ASSERT_EQ(publish::WriteSanctionsDatabase(dir / "lists.adb", data), "");
  screening::SanctionsDatabase database(dir / "lists.adb");
  EntryDescriber describer(database);
  struct Case {
    ListId list;
    std::int64_t row;
    const char* number;
    const char* name;
  };
  // Rows count from 1 within each list, in the order the entries were written. For UN the
  // ReferenceNumber is used as the number and the DataId only when it is absent; UK puts Name1
  // before Name6; an alias follows the name in parentheses.
  const Case cases[] = {
      {ListId::EU, 1, "EU.9001.11", "Viktor Dragunov"},
      {ListId::EU, 2, "EU.9002.27", "Ivan Petrov"},
      {ListId::UN, 1, "QDi.001", "ERIC BADEGE"},
      {ListId::UN, 2, "6908002", "GASTON (alias Rumuli)"},
      {ListId::UK, 1, "RUS0001", "Alistair WINTERBOURNE"},
      {ListId::US, 1, "36", "AEROCARIBBEAN AIRLINES (alias AERO-CARIBBEAN)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first term flag is set, so each match text is "Name: 1".
    const MatchedEntry entry = describer.Describe(c.list, {c.row, {true, false, false, false}});
    EXPECT_EQ(entry.number, c.number);
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.match, "Name: 1");
  }
}

TEST(ListMatches, RecordsComeBackWithTheirEntriesInResultOrder) {
  testing::TempDir dir;
  ASSERT_EQ(publish::WriteSanctionsDatabase(dir / "lists.adb", {}), "");
  screening::SanctionsDatabase database(dir / "lists.adb");
  // Both tables must exist before results and their matched entries are inserted.
  ASSERT_TRUE(CreateListResultTable(database));
  ASSERT_TRUE(CreateListMatchTable(database));
  MatchedEntryStore store(database);
  const auto add = [&](const ListResultEntry& result, const std::string& id,
                       std::vector<MatchedEntry> entries) {
    ASSERT_TRUE(InsertListResult(database, result));
    // The matched entries are tied to the rowid of the result row just inserted, so each Insert
    // has to follow its own InsertListResult.
    ASSERT_TRUE(store.Insert(LastInsertedRow(database), id, entries));
  };
  add({{"Dragunov", "", "", ""}, {1, 0, 0, 1}}, "K1",
      {{ListId::US, "36", "X", "Name: 1"}, {ListId::EU, "EU.1", "Dragunov", "Name: 1"}});
  add({{"Niemand", "", "", ""}, {0, 0, 0, 0}}, "K2", {});
  add({{"Melli", "", "Tehran", ""}, {0, 0, 2, 0}}, "",
      {{ListId::UK, "G1", "Melli", "Name: 1, Adresse: 3"}, {ListId::UK, "G2", "Melli Bank", "Name: 1"}});
  std::vector<RecordMatchList> records;
  ASSERT_TRUE(ReadRecordMatches(database, [&](const RecordMatchList& record) { records.push_back(record); }));
  // Three results are written but two are read back; the result with no hits and no entries (K2)
  // is not returned.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, "K1");
  EXPECT_EQ(records[0].hits, (std::array<int, 4>{1, 0, 0, 1}));
  ASSERT_EQ(records[0].entries.size(), 2u);
  // Entries are ordered by list: EU comes before US although the US entry was inserted first.
  EXPECT_EQ(records[0].entries[0].list, ListId::EU) << "by list";
  // The third result was stored with an empty id and reads back as an empty string.
  EXPECT_EQ(records[1].id, "");
  EXPECT_EQ(records[1].terms[2], "Tehran");
  ASSERT_EQ(records[1].entries.size(), 2u);
  // Within one list the entries keep the order in which they were inserted.
  EXPECT_EQ(records[1].entries[1].name, "Melli Bank") << "in the order found within a list";
}

}  // namespace
}  // namespace vmk::lists
