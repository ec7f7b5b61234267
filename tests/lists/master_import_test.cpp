/*
 * Covers the customer master import. CleanImportLine blanks punctuation and drops quotes, and
 * SplitImportLine cuts a cleaned line into an ID and four fields, taking the ID only when
 * unattended. ImportMasterFile reads the file through ImportLineReader and decides between UTF-8
 * and Windows-1252 for the whole file. It stores each record with the clock's wall seconds as
 * Datum and reports progress, errors and counts in an ImportResult. StoredRows reads the store
 * back with SQLite directly, so the tests compare the exact stored bytes and the storage type of
 * Datum, and each import replaces the store's rows.
 */
#include "lists/master_import.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "lists/master_store.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::lists {

// Readable records in test failures.
void PrintTo(const MasterRecord& r, std::ostream* out) {
  *out << "{" << r.id << "|" << r.name1 << "|" << r.name2 << "|" << r.address1 << "|" << r.address2 << "}";
}

namespace {

using testing::FakeClock;
using testing::TempDir;
using testing::WriteFile;
using text::Win1252;

// Punctuation in the tested ranges becomes one blank per character, so the line keeps its length,
// except that both quote characters are removed. Digits, letters, ":;@{|}~", blank, tab, bytes
// above 127 and NUL pass unchanged.
TEST(ImportLineTest, CleaningBlanksPunctuationAndDropsQuotes) {
  const struct {
    std::string line, cleaned;
  } cases[] = {
      {"O'Brien", "OBrien"},
      {"\"Bank-Melli\"", "Bank Melli"},
      {"a!#$%&()*+,-./b", "a             b"},  // 33 to 47 without the two quotes: 13 blanks
      {"<=>?[\\]^_`", "          "},
      {"09:;@AZaz{|}~ \t", "09:;@AZaz{|}~ \t"},
      {Win1252("Müller Straße ¿€"), Win1252("Müller Straße ¿€")},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanImportLine(c.line), c.cleaned) << c.line;
}

// Attended lines carry no ID, so their first field is Name1; unattended lines start with the ID.
// Missing fields stay empty, blanks around a field are kept, and every field after the fourth data
// field is joined with blanks into Address2, so "A;B;C;D;E;F" attended gives Address2 "D E F".
TEST(ImportLineTest, SplitsBothFormats) {
  const struct {
    std::string line;
    bool unattended;
    MasterRecord record;
  } cases[] = {
      {"Muster GmbH;;Hauptstr. 1;Berlin", false, {"", "Muster GmbH", "", "Hauptstr  1", "Berlin"}},
      {"Schmidt AG", false, {"", "Schmidt AG", "", "", ""}},
      {"A;B;C;D;E;F", false, {"", "A", "B", "C", "D E F"}},
      {"", false, {}},
      {" A ; B ;;", false, {"", " A ", " B ", "", ""}},
      {"4711;Muster GmbH;;Hauptstr. 1;Berlin", true, {"4711", "Muster GmbH", "", "Hauptstr  1", "Berlin"}},
      {"4711", true, {"4711", "", "", "", ""}},
      {"1;A;B;C;D;E", true, {"1", "A", "B", "C", "D E"}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    // The expected records show cleaned text as well: "Hauptstr. 1" has its dot blanked to
    // "Hauptstr  1".
    EXPECT_EQ(SplitImportLine(CleanImportLine(c.line), c.unattended), c.record) << c.line;
  }
}

// The store's rows as "ID|Name1|Name2|Address1|Address2|Datum|storage type of Datum"; NULL shows as "<null>".
std::vector<std::string> StoredRows(const std::filesystem::path& programDirectory) {
  sqlite3* db = nullptr;
  // sqlite3_open creates an empty file if the store is missing; the prepare then fails on the
  // missing table and no rows are returned.
  sqlite3_open((programDirectory / kMasterStoreFile).c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> rows;
  // typeof(Datum) is the last column, so each row ends with the storage type that Stamp expects.
  if (sqlite3_prepare_v2(db, "SELECT *, typeof(Datum) FROM Stammdaten ORDER BY rowid", -1, &statement,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // The text is taken with its byte count so that NUL and non-UTF-8 bytes survive; a NULL
        // column gives a null pointer, shown as "<null>".
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        const int size = sqlite3_column_bytes(statement, i);
        row += (i > 0 ? "|" : "") + (value != nullptr ? std::string(value, size) : std::string("<null>"));
      }
      rows.push_back(row);
    }
  }
  // sqlite3_finalize accepts a null statement, so this also runs when the prepare failed.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// Import writes the bytes to kunden.csv and imports it. The progress callback records each (line,
// total) pair and then calls onProgress_ with the line number, which lets a test act in the middle
// of an import.
class MasterImportTest : public ::testing::Test {
 protected:
  ImportResult Import(const std::string& bytes, bool unattended = false) {
    WriteFile(file_, bytes);
    return ImportFile(unattended);
  }
  ImportResult ImportFile(bool unattended = false) {
    return ImportMasterFile(
        dir_.path(), file_, unattended, clock_, runLog_,
        [this](long long line, long long total) {
          progress_.push_back({line, total});
          if (onProgress_) onProgress_(line);
        },
        [this](const std::string& error) { errors_.push_back(error); });
  }
  // The ending of a stored row: Datum as the clock's wall seconds, stored as an integer.
  std::string Stamp() const { return "|" + std::to_string(text::WallSeconds(clock_.now)) + "|integer"; }

  // dir_ is the program directory that holds the store, while inputDir_ holds the imported file.
  TempDir dir_, inputDir_;
  std::filesystem::path file_ = inputDir_ / "kunden.csv";
  FakeClock clock_;
  log::RunLog runLog_{clock_};
  std::vector<std::pair<long long, long long>> progress_;
  std::function<void(long long)> onProgress_;
  std::vector<std::string> errors_;
};

// CR LF, LF and a lone CR each end a line, so "A\r\rB" gives A, an empty record and B. A last line
// without an ending still counts, but an ending at the end of the file opens no further line. In
// the long case, 65535 bytes of x plus the CR make exactly 65536 bytes, so the CR closes the first
// piece.
TEST_F(MasterImportTest, EveryLineEndingGivesOneRecordPerLine) {
  const struct {
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\nB\n", {"A", "", "B"}},
      {"\n", {""}},
      {"", {}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"\r", {""}},
      // The CR as the last byte of the first piece read, its LF the first of the next.
      {std::string(65535, 'x') + "\r\nB", {std::string(65535, 'x'), "B"}},
      // A UTF-8 byte-order mark belongs to no line.
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF"
       "A\rB",
       {"A", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    // The fixture's progress list would otherwise carry over from the previous case; errors_ is
    // not cleared and is checked once after the loop.
    progress_.clear();
    const ImportResult result = Import(c.bytes);
    const auto rows = StoredRows(dir_.path());
    ASSERT_EQ(rows.size(), c.names.size()) << c.bytes;
    // Each row has an empty ID, then Name1, three empty fields and the stamp.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], "|" + c.names[i] + "|||" + Stamp());
    const auto n = static_cast<long long>(c.names.size());
    EXPECT_EQ(result.total, n);
    EXPECT_EQ(result.linesRead, n);
    ASSERT_EQ(progress_.size(), c.names.size());
    // Progress comes once per line as (k, n), with n already the full line count at the first
    // call, so the lines are counted before any record is stored.
    for (long long k = 1; k <= n; ++k) EXPECT_EQ(progress_[k - 1], std::make_pair(k, n));
  }
  EXPECT_TRUE(errors_.empty());
}

// Attended, the six fields give Address2 "Berlin Mitte Süd". The second import adds an ID and runs
// unattended, and its single row replaces the first import's row.
TEST_F(MasterImportTest, StoresCleanedFieldsOfBothFormats) {
  const std::string line = Win1252("O'Brien;Bank-Melli;Hauptstr. 1;Berlin;Mitte;Süd\r\n");
  Import(line);
  EXPECT_EQ(StoredRows(dir_.path()), std::vector<std::string>{"|OBrien|Bank Melli|Hauptstr  1|" +
                                                              Win1252("Berlin Mitte Süd") + Stamp()});

  Import("4711;" + line, true);
  EXPECT_EQ(StoredRows(dir_.path()), std::vector<std::string>{"4711|OBrien|Bank Melli|Hauptstr  1|" +
                                                              Win1252("Berlin Mitte Süd") + Stamp()});
}

// The same customers as Windows-1252 or UTF-8 (with or without byte-order mark), with any line end.
TEST_F(MasterImportTest, Utf8AndWindows1252VersionsOfAFileGiveTheSameRecords) {
  // Every character here exists in Windows-1252 (umlauts, ß, „ “ and €), so all encodings give the
  // same stored Windows-1252 bytes and nothing counts as replaced. Cleaning drops the apostrophe
  // in "l'Église".
  const std::vector<std::string> lines = {"Zörnberger Maschinenbau GmbH;Jürgen Öztürk;Hauptstraße 5;München",
                                          "Café „Zum Bären“;;Rue de l'Église 3;Genève 1 € Zoll", "",
                                          "Muster AG"};
  const std::vector<std::string> expected = {
      "|" + Win1252("Zörnberger Maschinenbau GmbH|Jürgen Öztürk|Hauptstraße 5|München") + Stamp(),
      "|" + Win1252("Café „Zum Bären“||Rue de lÉglise 3|Genève 1 € Zoll") + Stamp(), "||||" + Stamp(),
      "|Muster AG|||" + Stamp()};
  const struct {
    const char* name;
    std::string head;  // what precedes the first line
    bool utf8;
  } encodings[] = {
      {"windows-1252", "", false}, {"utf-8", "", true}, {"utf-8 with BOM", "\xEF\xBB\xBF", true}};
  for (const auto& encoding : encodings) {
    // There are nine imports, three encodings times three line endings; each replaces the store,
    // so the expected rows are the same every time.
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(std::string(encoding.name) + (lineEnd == "\r\n" ? " CR LF"
                                                 : lineEnd == "\n" ? " LF"
                                                                   : " CR"));
      std::string bytes = encoding.head;
      for (const std::string& line : lines) bytes += (encoding.utf8 ? line : Win1252(line)) + lineEnd;
      const ImportResult result = Import(bytes);
      EXPECT_EQ(StoredRows(dir_.path()), expected);
      EXPECT_EQ(result.total, 4);
      EXPECT_EQ(result.linesRead, 4);
      // result.utf8 reports the encoding found; UTF-8 is recognised with or without a byte-order
      // mark.
      EXPECT_EQ(result.utf8, encoding.utf8);
      EXPECT_EQ(result.recordsWithReplacedCharacters, 0);
      EXPECT_TRUE(errors_.empty());
    }
  }
}

// Letters outside Windows-1252 are folded: Ł to L, ł to l, ę to e, Ș to S, ń to n, and Щукин
// becomes Shchukin. Each of the four Arabic letters becomes "?" and then a blank, so "Ali محمد" is
// stored as "Ali" followed by five blanks.
TEST_F(MasterImportTest, CharactersWindows1252LacksTakeTheirLatinFormAndTheirRecordsAreCounted) {
  // Unattended, so the ID is folded as well; "?" for a character without a Latin form becomes a blank.
  const ImportResult result = Import(
      "Ł1;Lech Wałęsa;Ștefan cel Mare;Gdańsk\n"
      "2;Müller;;;Köln\n"
      "3;Ali محمد;;;Kraków\n"
      "4;Щукин\n",
      true);
  EXPECT_EQ(StoredRows(dir_.path()),
            (std::vector<std::string>{
                "L1|Lech Walesa|Stefan cel Mare|Gdansk|" + Stamp(), "2|" + Win1252("Müller|||Köln") + Stamp(),
                "3|Ali     |||" + Win1252("Kraków") + Stamp(), "4|Shchukin|||" + Stamp()}));
  EXPECT_TRUE(result.utf8);
  EXPECT_EQ(result.recordsWithReplacedCharacters, 3);
  EXPECT_EQ(result.recordsWithoutLatinForm, 1);

  // The byte-order mark makes a file UTF-8 even with bytes that are not: each becomes "?", then a blank.
  const ImportResult marked = Import(
      "\xEF\xBB\xBF"
      "A\xFF"
      "B\n");
  // 0xFF is not valid UTF-8, so after the mark it becomes "?" and then a blank, giving "A B".
  EXPECT_EQ(StoredRows(dir_.path()), std::vector<std::string>{"|A B|||" + Stamp()});
  EXPECT_EQ(marked.recordsWithoutLatinForm, 1);
}

// The encoding is decided for the whole file: a single invalid UTF-8 sequence anywhere makes every
// line Windows-1252, so "Z\xC3\xB6rnberger" is stored byte for byte wherever it appears. In the
// third case "A\n" plus 65533 bytes of x is 65535 bytes, so 0xC3 ends the first 65536-byte piece
// and 0xB6 starts the next; the file still reads as UTF-8, and ö is stored as 0xF6.
TEST_F(MasterImportTest, AFileNotWellFormedUtf8ThroughoutIsWindows1252InEveryLine) {
  const std::string big(65533, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    bool utf8;
  } cases[] = {
      // The second line alone would read as UTF-8 "Zörnberger"; the first is Windows-1252.
      {"windows-1252 first",
       "M\xFC"
       "ller\nZ\xC3\xB6rnberger\n",
       {"|M\xFCller|||", "|Z\xC3\xB6rnberger|||"},
       false},
      {"windows-1252 last",
       "Z\xC3\xB6rnberger\nM\xFC"
       "ller\n",
       {"|Z\xC3\xB6rnberger|||", "|M\xFCller|||"},
       false},
      // A character split between two pieces read, in a line below the maximum length.
      {"utf-8 across pieces", "A\n" + big + "\xC3\xB6\n", {"|A|||", "|" + big + "\xF6|||"}, true},
  };
  for (const auto& c : cases) {
    const ImportResult result = Import(c.bytes);
    std::vector<std::string> expected;
    for (const std::string& row : c.rows) expected.push_back(row + Stamp());
    EXPECT_EQ(StoredRows(dir_.path()), expected) << c.name;
    EXPECT_EQ(result.utf8, c.utf8) << c.name;
    // Reading as Windows-1252 replaces nothing, and the valid UTF-8 case has only ö, which
    // Windows-1252 holds.
    EXPECT_EQ(result.recordsWithReplacedCharacters, 0) << c.name;
  }
}

// The second import leaves only its own row, not the two rows of the first.
TEST_F(MasterImportTest, EachImportReplacesTheStore) {
  Import("Erster\nZweiter\n");
  Import("Dritter\n");
  EXPECT_EQ(StoredRows(dir_.path()), std::vector<std::string>{"|Dritter|||" + Stamp()});
}

// A line of exactly kMaxImportLineLength is stored whole. The second line has N1, N2 and A1
// followed by 9997 further "f" fields, all joined with blanks into Address2.
TEST_F(MasterImportTest, LinesUpToTheMaximumLengthAndManyFieldsAreStoredWhole) {
  const std::string longName(kMaxImportLineLength, 'x');
  std::string manyFields = "N1;N2;A1";
  for (int i = 4; i <= 10000; ++i) manyFields += ";f";
  Import(longName + "\n" + manyFields + "\n");

  std::string address2 = "f";
  for (int i = 5; i <= 10000; ++i) address2 += " f";
  EXPECT_EQ(StoredRows(dir_.path()),
            (std::vector<std::string>{"|" + longName + "|||" + Stamp(), "|N1|N2|A1|" + address2 + Stamp()}));
}

// Lines of a file read with a small maximum: what the reader keeps of each, and whether it was too long.
TEST(ImportLineReaderTest, KeepsAtMostTheMaximumAndReadsPastTheRestOfTheLine) {
  // With a maximum of 5, a longer line is cut to its first five bytes and Overlong() is true for
  // it. The reader skips the rest of the line up to its ending, so the next call starts on the
  // following line: "abcdef\r\n" gives "abcde" and then "xy".
  constexpr std::size_t kMax = 5;
  using Lines = std::vector<std::pair<std::string, bool>>;
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"at and over the maximum", "abcde\nabcdef\r\nxy", {{"abcde", false}, {"abcde", true}, {"xy", false}}},
      {"last line over the maximum", "a\rabcdefgh", {{"a", false}, {"abcde", true}}},
      {"over many pieces read",
       "A\n" + std::string(200000, 'z') + "\rB",
       {{"A", false}, {"zzzzz", true}, {"B", false}}},
      // The CR of the skipped line ends the first piece, its LF starts the next.
      {"CR LF split after a skipped line",
       std::string(65535, 'z') + "\r\nB\n",
       {{"zzzzz", true}, {"B", false}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "lines.csv", c.bytes);
    // The file is opened in binary mode so CR bytes reach the reader unchanged.
    std::FILE* file = std::fopen((dir / "lines.csv").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ImportLineReader reader(file, kMax);
    Lines lines;
    // Overlong() refers to the line that Next just returned, and Next returns false at the end of
    // the file.
    for (std::string line; reader.Next(line);) lines.push_back({line, reader.Overlong()});
    std::fclose(file);
    EXPECT_EQ(lines, c.lines);
  }
}

// A line of megabytes between ordinary ones: skipped and named by its number, the others imported.
TEST_F(MasterImportTest, LinesOverTheMaximumLengthAreSkippedAndNamed) {
  const std::string atMaximum(kMaxImportLineLength, 'y');
  const ImportResult result = Import("Erster\r\n" + std::string(3 << 20, 'x') + "\r\n" + atMaximum + "\n" +
                                     std::string(kMaxImportLineLength + 1, 'z') + "\nZweiter");
  EXPECT_EQ(StoredRows(dir_.path()),
            (std::vector<std::string>{"|Erster|||" + Stamp(), "|" + atMaximum + "|||" + Stamp(),
                                      "|Zweiter|||" + Stamp()}));
  EXPECT_EQ(result.overlongLines, 2);
  EXPECT_EQ(result.firstOverlongLines, (std::vector<long long>{2, 4}));
  EXPECT_EQ(result.total, 5);
  EXPECT_EQ(result.linesRead, 5);
  EXPECT_EQ(progress_.back(), std::make_pair(5LL, 5LL));
  EXPECT_TRUE(errors_.empty());

  // Only the first few are named; all of them are counted.
  std::string bytes;
  // Twenty-four lines with the overlong ones at odd numbers 1 to 23; only the first ten numbers
  // are kept, while overlongLines counts all twelve and the twelve "Kunde" lines are stored.
  for (int i = 0; i < 12; ++i) bytes += std::string(kMaxImportLineLength + 1, 'z') + "\nKunde\n";
  const ImportResult many = Import(bytes);
  EXPECT_EQ(many.overlongLines, 12);
  EXPECT_EQ(many.firstOverlongLines, (std::vector<long long>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
  EXPECT_EQ(CountMasterRecords(dir_.path()).count, 12);
}

TEST_F(MasterImportTest, ALineTheDatabaseRefusesIsReportedAndSkipped) {
  // A NUL byte ends the statement text inside a quoted value, which SQLite refuses.
  const ImportResult result = Import(std::string("Erster\nZwei\0ter\nDritter\n", 24));
  // The refused line reaches the error callback once with SQLite's message and is counted in
  // rejected, and the import goes on with the next line.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("unrecognized token"), std::string::npos) << errors_[0];
  EXPECT_EQ(result.rejected, 1);
  EXPECT_EQ(StoredRows(dir_.path()),
            (std::vector<std::string>{"|Erster|||" + Stamp(), "|Dritter|||" + Stamp()}));
  // The refused line still counts in the progress, which ends at 3 of 3.
  EXPECT_EQ(progress_.back(), std::make_pair(3LL, 3LL));
}

// The first import stores "Alt". Once the file is gone, the import reports fileOpened false and
// total 0, the old row is removed, and nothing goes to the error callback.
TEST_F(MasterImportTest, AMissingFileLeavesAnEmptyStore) {
  WriteFile(file_, "Alt\n");
  ImportFile();
  std::filesystem::remove(file_);
  const ImportResult result = ImportFile();
  EXPECT_FALSE(result.fileOpened);
  EXPECT_EQ(result.total, 0);
  EXPECT_EQ(CountMasterRecords(dir_.path()).count, 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MasterImportTest, AStoreThatCannotBeCreatedIsReportedOnce) {
  WriteFile(file_, "A\nB\n");
  // The program directory does not exist, so the store cannot be made. The failure shows in
  // storeError and comes once through the callback, no line is read, and an empty progress
  // callback is passed.
  const ImportResult result = ImportMasterFile(dir_ / "missing-folder", file_, false, clock_, runLog_, {},
                                               [this](const std::string& e) { errors_.push_back(e); });
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(result.storeError.empty());
  EXPECT_EQ(result.linesRead, 0);
}

TEST_F(MasterImportTest, AFileCutShortWhileReadEndsWithTheRecordsReadSoFar) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "Kunde " + std::to_string(i) + ";;Weg;Ort\n";
  WriteFile(file_, bytes);
  // The file is cut to zero bytes when the first line is reported, after the total of 100000 has
  // been counted.
  onProgress_ = [this](long long line) {
    if (line == 1) std::filesystem::resize_file(file_, 0);
  };
  const ImportResult result = ImportFile();
  EXPECT_EQ(result.total, 100000);
  EXPECT_GT(result.linesRead, 0);
  // Reading stops early, but at least one line was read and each line read was stored.
  EXPECT_LT(result.linesRead, result.total);
  EXPECT_EQ(CountMasterRecords(dir_.path()).count, result.linesRead);
}

// About 45 bytes per line, so roughly 4.5 MB must import within five seconds.
TEST_F(MasterImportTest, AHundredThousandLinesTakeWellUnderAFewSeconds) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += "Kunde " + std::to_string(i) + " GmbH;Abteilung;Hauptstr. 1;Berlin\r\n";
  WriteFile(file_, bytes);
  const auto start = std::chrono::steady_clock::now();
  ImportFile();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(CountMasterRecords(dir_.path()).count, 100000);
}

}  // namespace
}  // namespace vmk::lists
