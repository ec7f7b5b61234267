/*
 * Checks the list schemas and the database writer. The schema tests cover the position of named
 * columns in each table, each table's column count, and which fields a selection string switches
 * on. The writer tests check that WriteSanctionsDatabase creates every table with its column
 * count, fills the SDX and DM key columns from the source fields, keeps explicit NULLs, and
 * refuses an unknown column without leaving a file. They reopen the written file through the
 * SQLite C API and read single values with a small helper. SdxKeyColumn and DmKeyColumn are also
 * tested on their own, to show how words without a key drop out.
 */
#include "screening/sanctions_schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "publish/sanctions_db_writer.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

TEST(SanctionsSchema, QueriedColumnsStandAtTheirPositions) {
  struct Case {
    ListId list;
    int columns;
    std::vector<std::pair<const char*, int>> positions;
  };
  // Positions are zero-based column indices. In each list the SDX block follows the text columns
  // and the DM block follows the SDX block.
  const Case cases[] = {
      {ListId::EU,
       47,
       {{"LastName", 8},
        {"FirstName", 9},
        {"MiddleName", 10},
        {"WholeName", 11},
        {"Address", 21},
        {"AddrOther", 23},
        {"SDXName", 29},
        {"SDXLastName", 30},
        {"SDXFirstName", 31},
        {"SDXMiddleName", 32},
        {"SDXWholeName", 33},
        {"SDXAddress", 35},
        {"SDXAddrOther", 37},
        {"DMLastName", 39},
        {"DMFirstName", 40},
        {"DMMiddleName", 41},
        {"DMWholeName", 42},
        {"DMAddress", 44},
        {"DMAddrOther", 46}}},
      {ListId::UN,
       28,
       {{"FirstName", 3},
        {"SecondName", 4},
        {"Comments1", 9},
        {"Alias", 13},
        {"Address", 14},
        {"SDXFirstName", 20},
        {"SDXSecondName", 21},
        {"SDXAlias", 22},
        {"SDXAddress", 23},
        {"DMFirstName", 24},
        {"DMSecondName", 25},
        {"DMAlias", 26},
        {"DMAddress", 27}}},
      {ListId::UK,
       33,
       {{"Name6", 0},
        {"Name1", 1},
        {"Name5", 5},
        {"Address1", 14},
        {"Address6", 19},
        {"SDXName", 29},
        {"SDXAddress", 30},
        {"DMName", 31},
        {"DMAddress", 32}}},
      {ListId::US,
       35,
       {{"Name", 4},
        {"Address", 6},
        {"City", 7},
        {"AlternateName", 28},
        {"SDXName", 31},
        {"SDXAddress", 32},
        {"DMName", 33},
        {"DMAddress", 34}}},
  };
  for (const Case& c : cases) {
    const ListSchema& schema = Schema(c.list);
    SCOPED_TRACE(schema.table);
    EXPECT_EQ(schema.ColumnCount(), c.columns);
    for (const auto& [name, position] : c.positions) EXPECT_EQ(schema.PositionOf(name), position) << name;
  }
  // Only a range is required for EU's Name column: it lies among the first 29 columns, before the
  // SDX block that starts at 29.
  const int euName = Schema(ListId::EU).PositionOf("Name");
  EXPECT_TRUE(euName >= 0 && euName <= 28);
}

TEST(SanctionsSchema, SelectionCharactersSwitchTheirFields) {
  const ListSchema& un = Schema(ListId::UN);
  // For UN, column i is switched by the character at index i-1, so column 0 has no character and
  // stays hidden even under an all-'1' selection.
  EXPECT_FALSE(un.IsShown(0, std::string(20, '1')));
  EXPECT_TRUE(un.IsShown(1, "1"));
  EXPECT_TRUE(un.IsShown(19, std::string(18, '0') + "1"));
  // Column 20 stays hidden although a twentieth '1' is present.
  EXPECT_FALSE(un.IsShown(20, std::string(20, '1')));  // the 20th character switches nothing
  const ListSchema& us = Schema(ListId::US);
  // For US, column 30 is shown, but column 31, the first SDX key column, stays hidden even when
  // all 33 characters are '1'.
  EXPECT_TRUE(us.IsShown(30, std::string(31, '1')));
  EXPECT_FALSE(us.IsShown(31, std::string(33, '1')));
  EXPECT_FALSE(Schema(ListId::EU).IsShown(3, "111"));  // a short string hides the rest
  // Labels are held in Windows-1252, so the expected text goes through the same Win1252 conversion
  // before the comparison.
  EXPECT_EQ(Schema(ListId::EU).columns[27].selectionLabel, text::Win1252("Agehörigen Wert"));
  EXPECT_EQ(Schema(ListId::UK).columns[10].reportLabel, text::Win1252("Nationaliät"));
}

TEST(SanctionsDatabaseWriter, WritesEveryColumnAndFillsTheKeysWithTheProgramsEncoders) {
  testing::TempDir dir;
  publish::SanctionsData data;
  data.entries = {testing::Entry(ListId::EU, {{"WholeName", "Bank Melli"}, {"Address", "Tehran"}})};
  publish::ListEntry withNull = testing::Entry(ListId::EU, {});
  withNull.values["Remark"] = std::nullopt;
  data.entries.push_back(withNull);
  ASSERT_EQ(publish::WriteSanctionsDatabase(dir / "db.sqlite", data), "");

  // The file is read through the SQLite C API directly, independently of SanctionsDatabase.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "db.sqlite").c_str(), &db), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string when there is no row or
  // the value is NULL.
  const auto scalar = [&](const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
  };
  for (const auto& [table, count] : {std::pair{"EUGlobal", "47"},
                                     {"UNGlobalINDIV", "28"},
                                     {"Boe", "33"},
                                     {"USConsolidated", "35"},
                                     {"DBDate", "1"}}) {
    EXPECT_EQ(scalar(std::string("SELECT count(*) FROM pragma_table_info('") + table + "')"), count) << table;
  }
  // The SDX column holds one key per word. The DM column holds the key of the whole text followed
  // by the keys of its words, here 'PNKM' then 'PNK ML'.
  EXPECT_EQ(scalar("SELECT SDXWholeName FROM EUGlobal WHERE rowid = 1"), "B8300000 M7000000");
  EXPECT_EQ(scalar("SELECT DMWholeName FROM EUGlobal WHERE rowid = 1"), "PNKM PNK ML");
  // 'Tehran' gives its DM key twice, once for the whole text and once for its only word.
  // SDXLastName is empty rather than NULL: a NULL would make the whole concatenation NULL, and the
  // helper would then return an empty string.
  EXPECT_EQ(scalar("SELECT DMAddress || '|' || SDXLastName || '|' FROM EUGlobal WHERE rowid = 1"),
            "TRN TRN||");
  // A Remark set to nullopt is stored as NULL, while Gender, which neither entry sets, is stored
  // as a non-NULL value.
  EXPECT_EQ(scalar("SELECT count(*) FROM EUGlobal WHERE Remark IS NULL"), "1");
  EXPECT_EQ(scalar("SELECT count(*) FROM EUGlobal WHERE Gender IS NULL"), "0");
  // DBDate gets four rows, each with ListDate '-', because no list date was set.
  EXPECT_EQ(scalar("SELECT group_concat(ListDate, ',') FROM DBDate"), "-,-,-,-");
  sqlite3_close(db);
}

// Words without a key (short, empty, without letters) and empty source texts add nothing to a key
// column, so its keys stand apart by single blanks, as in the search terms' key texts.
TEST(SanctionsDatabaseWriter, KeyColumnsLeaveOutWordsWithoutKeys) {
  struct Case {
    std::vector<std::string> sources;
    const char* sdx;
    const char* dm;
  };
  // Sources are added in order, each giving its whole-text DM key and then its word keys. Empty or
  // blank sources, and words such as '12', '&' or 'De' for SDX, add nothing, so single blanks
  // separate all the keys.
  const Case cases[] = {
      {{"Bank Melli"}, "B8300000 M7000000", "PNKM PNK ML"},
      {{"Abd Al-Baqi", "", "  ", "Bank"}, "A1600000 B5000000 B8300000", "APTL APT ALPK PNK PNK"},
      {{"De Van", "Al  Bank"}, "F8000000 B8300000", "TFN T FN ALPN AL PNK"},
      {{"12", "&", "10 & 20"}, "", ""},
      {{"", "Hauptstrasse 12 Berlin"}, "H1636930 B9780000", "HPTS HPTS PRLN"},
  };
  for (const Case& c : cases) {
    // The last source names the case in the trace, since it differs from case to case.
    SCOPED_TRACE(c.sources.back());
    EXPECT_EQ(publish::SdxKeyColumn(c.sources), c.sdx);
    EXPECT_EQ(publish::DmKeyColumn(c.sources), c.dm);
  }
}

TEST(SanctionsDatabaseWriter, RejectsAnUnknownColumn) {
  testing::TempDir dir;
  publish::SanctionsData data;
  // 'Nmae6' is no UK column, so the writer must return a non-empty error and must leave no
  // database file behind.
  data.entries = {testing::Entry(ListId::UK, {{"Nmae6", "typo"}})};
  EXPECT_NE(publish::WriteSanctionsDatabase(dir / "db.sqlite", data), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "db.sqlite"));
}

}  // namespace
}  // namespace vmk::screening
