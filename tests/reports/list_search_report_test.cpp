#include "reports/list_search_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "pdf_test_tools.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::reports {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;
using testing::RunCommand;
using text::Win1252;

const char* const kHeadingRow =
    "Begriff 1 (Name) : Begriff 2 (Name) : Begriff 3 (Adresse) : Begriff 4 (Adresse) : EU Treffer UN Treffer "
    "UK Treffer US Treffer";
// The two heading rows of the hit details: the record's columns, then those of its entries.
const char* const kRecordHeadingRow =
    "Begriff 1 (Name) : Begriff 2 (Name) : Begriff 3 (Adresse) : Begriff 4 (Adresse) : Kundennummer";
const char* const kEntryHeadingRow =
    "Sanktionsliste Nummer in der Liste Name laut Liste Gefundene Begriffe Status";
const char* const kNoHitDetails = "Keiner der geprüften Datensätze wurde in einer Liste gefunden.";
const char* const kDetailsNotRead = "Die Trefferdetails konnten nicht gelesen werden.";

// pdftotext -layout prints runs of blanks as it likes; compare texts with every run squeezed to one.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// The pages of the report as pdftotext lays them out, blanks squeezed.
std::vector<std::string> Pages(const fs::path& pdf) {
  std::vector<std::string> pages =
      Split(Squeezed(RunCommand("pdftotext -layout -enc UTF-8 " + Quoted(pdf) + " -").output), '\f');
  if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

// The body lines of a document between two texts (to its end when `to` is empty), without the page
// headers and footers and without empty lines.
std::vector<std::string> BodyLines(const std::vector<std::string>& pages, const std::string& from,
                                   const std::string& to) {
  std::string all;
  for (const std::string& page : pages) all += page + "\n";
  const auto begin = all.find(from);
  if (begin == std::string::npos) return {"<missing " + from + ">"};
  const auto end = to.empty() ? std::string::npos : all.find(to, begin);
  std::vector<std::string> lines;
  for (std::string line : Split(all.substr(begin + from.size(), end - begin - from.size()), '\n')) {
    line = text::TrimBlanks(line);
    if (line.empty() || line.starts_with("Seite ") || line == "Erstellt mit dem Veldmark") continue;
    lines.push_back(line);
  }
  return lines;
}

// The body lines of each page from the one holding `from`, the lines up to `from` left out.
std::vector<std::vector<std::string>> PageBodyLines(const std::vector<std::string>& pages,
                                                    const std::string& from) {
  std::vector<std::vector<std::string>> result;
  bool started = false;
  for (const std::string& page : pages) {
    if (!started && page.find(from) == std::string::npos) continue;
    const std::string start = started ? "" : from;
    started = true;
    const std::string body = page.substr(page.find(start) + start.size());
    result.push_back(BodyLines({body}, "", ""));
  }
  return result;
}

ListSearchResultRow Row(const std::string& name, std::array<int, 4> hits) {
  return {{Win1252(name), Win1252("Müller & Söhne"), Win1252("Straße 1"), "Berlin"}, hits};
}

// A row as pdftotext shows it.
std::string Line(const ListSearchResultRow& row) {
  std::string line;
  for (const std::string& term : row.terms) line += text::Cp1252ToUtf8(term) + " ";
  for (int hits : row.hits) line += std::to_string(hits) + " ";
  return Squeezed(line.substr(0, line.size() - 1));
}

// A source of the rows; no rows means the query failed.
ResultRowSource Source(std::optional<std::vector<ListSearchResultRow>> rows) {
  return [rows](const std::function<void(const ListSearchResultRow&)>& row) {
    if (!rows) return false;
    for (const ListSearchResultRow& each : *rows) row(each);
    return true;
  };
}

// A source of the records with hits that hands on all of them, then says whether they were read.
RecordDetailsSource Details(std::vector<ListSearchRecordDetails> records, bool read = true) {
  return [records, read](const std::function<void(const ListSearchRecordDetails&)>& record) {
    for (const ListSearchRecordDetails& each : records) record(each);
    return read;
  };
}

ListSearchRecordDetails Record(const std::string& id, const std::string& name,
                               std::vector<std::pair<std::string, int>> entriesPerList) {
  ListSearchRecordDetails record{
      id, {Win1252(name), Win1252("Müller & Söhne"), Win1252("Straße 1"), "Teheran"}, {}};
  for (const auto& [list, count] : entriesPerList) {
    for (int i = 1; i <= count; ++i)
      record.entries.push_back({list, list + "." + std::to_string(i),
                                Win1252("Bänk Mélli ") + list + " " + std::to_string(i),
                                i % 2 == 0 ? "Name: 1" : "Name: 1+2, Adresse: 3",
                                Win1252(i % 2 == 0 ? "geprüft (kein Treffer)" : "offen")});
  }
  return record;
}

// The rows of a record's details as pdftotext shows them.
std::string RecordLine(const ListSearchRecordDetails& record) {
  std::string line;
  for (const std::string& term : record.terms) line += text::Cp1252ToUtf8(term) + " ";
  return Squeezed(text::TrimBlanks(line + record.id));
}
std::string EntryLine(const ListSearchMatchedEntry& entry) {
  return Squeezed(entry.list + " " + entry.number + " " + text::Cp1252ToUtf8(entry.name) + " " + entry.match +
                  " " + text::Cp1252ToUtf8(entry.state));
}

std::vector<std::string> Expected(const std::optional<std::vector<ListSearchResultRow>>& rows) {
  std::vector<std::string> lines = {kHeadingRow};
  for (const ListSearchResultRow& row : rows.value_or(std::vector<ListSearchResultRow>{}))
    lines.push_back(Line(row));
  return lines;
}

// A rendered colour within the rounding of the renderer.
::testing::AssertionResult Near(testing::Rgb seen, testing::Rgb wanted) {
  if (std::abs(seen.red - wanted.red) <= 2 && std::abs(seen.green - wanted.green) <= 2 &&
      std::abs(seen.blue - wanted.blue) <= 2)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rendered " << seen.red << "," << seen.green << "," << seen.blue;
}

class ListSearchReportTest : public ::testing::Test {
 protected:
  void SetUp() override { VMK_REQUIRE_TOOLS("pdftotext", "pdftoppm", "qpdf"); }

  ListSearchReportInput Input(std::optional<std::vector<ListSearchResultRow>> hitRows,
                              std::optional<std::vector<ListSearchResultRow>> allRows) const {
    ListSearchReportInput input;
    input.mode = 1;
    input.listDateLabels = {"Datenbank vom   : 28.01.2026", "Datenbank vom   : 27.02.2026",
                            "Datenbank vom   : 20.02.2026", "Datenbank vom   : 15.01.2026"};
    input.person = {"Muster GmbH", "Einkauf", Win1252("Hauptstraße 1"),
                    "10115",       "Berlin",  "info@muster.example"};
    input.saveFolder = dir_.path();
    input.logoFile = vmk::testing::ProgramDirectoryFile("Tamberlogo.jpg");
    input.hitRows = Source(std::move(hitRows));
    input.allRows = Source(std::move(allRows));
    return input;
  }
  WrittenReport Write(const ListSearchReportInput& input) {
    const WrittenReport report = WriteListSearchReport(input, clock_, {});
    EXPECT_TRUE(report.saved);
    EXPECT_EQ(RunCommand("qpdf --check " + Quoted(report.path)).status, 0);
    return report;
  }

  vmk::testing::TempDir dir_;
  vmk::testing::FakeClock clock_;
};

TEST_F(ListSearchReportTest, SixChaptersInOrderUnderTheirTitlesAndBookmarks) {
  const std::vector<ListSearchResultRow> all = {Row("Alpha", {1, 0, 2, 0}), Row("Beta", {0, 0, 0, 0})};
  const WrittenReport report = Write(Input(std::vector{all[0]}, all));
  EXPECT_EQ(report.path, dir_ / "KESTO_LS_2026-12-11-09-05-07.pdf");

  // The first five chapters fill the first page; the hit details, none here, follow on the second.
  const std::vector<std::string> pages = Pages(report.path);
  ASSERT_EQ(pages.size(), 2u);
  const std::string document = pages[0] + pages[1];
  std::size_t at = 0;
  for (const char* wanted : {"Erstellt mit dem Veldmark",
                             "1. Erstellt für",
                             "Druckdatum: 11.12.2026",
                             "Firma : Muster GmbH",
                             "Einkauf",
                             "Straße : Hauptstraße 1",
                             "PLZ Ort: 10115 Berlin",
                             "2. Phonetik:",
                             "Phonetik: Soundex Adressen: abgeglichen (Namen und Adressen geprüft)",
                             "3. Datenbankinformationen",
                             "Aktualität der EU Datenbank vom : 28.01.2026",
                             "Aktualität der UN Datenbank vom : 27.02.2026",
                             "Aktualität der BoE Datenbank vom : 20.02.2026",
                             "Aktualität der US Datenbank vom : 15.01.2026",
                             "4. Ergebnis Listensuch Treffer",
                             kHeadingRow,
                             "5. Ergebnis Listensuche",
                             kHeadingRow,
                             "Seite 1/2",
                             "Erstellt mit dem Veldmark",
                             "6. Trefferdetails",
                             kNoHitDetails,
                             "Seite 2/2"}) {
    const auto found = document.find(wanted, at);
    EXPECT_NE(found, std::string::npos) << "lacks, in order: " << wanted << "\n" << document;
    if (found != std::string::npos) at = found + 1;
  }
  EXPECT_EQ(document.find("Treffer Einzelsuche"), std::string::npos);
  EXPECT_EQ(document.find("Suchbegriffe"), std::string::npos);

  // Below the four chapters above, the heading row lies at 140 to 144 mm, the first record below it.
  const testing::RenderedPage rendered(report.path, 1, 150);
  ASSERT_TRUE(rendered.valid());
  EXPECT_TRUE(Near(rendered.At(50, 142), {255, 220, 200}));
  EXPECT_TRUE(Near(rendered.At(50, 146), {255, 255, 255}));
  int frame = 255;  // the frame between the first and the second term of the record
  for (double x = 57.5; x <= 58.5; x += 0.1) frame = std::min(frame, rendered.At(x, 146).red);
  EXPECT_LT(frame, 128);

  const std::string outlines = RunCommand("qpdf --json --json-key=outlines " + Quoted(report.path)).output;
  std::vector<std::string> titles;
  const std::regex title("\"title\": \"([^\"]*)\"");
  for (auto it = std::sregex_iterator(outlines.begin(), outlines.end(), title); it != std::sregex_iterator();
       ++it)
    titles.push_back((*it)[1]);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Erstellt für", "Aktualität der Listen", "Ergebnis Listensuch Treffer",
                                      "Listenstart", "Trefferdetails"}));
}

// Beside the phonetic mode the report says whether the addresses took part in the screening.
TEST_F(ListSearchReportTest, TheReportSaysWhetherAddressesWereCompared) {
  const std::pair<bool, std::vector<std::string>> cases[] = {
      {true, {"Phonetik: Soundex Adressen: abgeglichen (Namen und Adressen geprüft)"}},
      {false, {"Phonetik: Soundex Adressen: nicht abgeglichen (nur Name 1 und Name 2 geprüft)"}},
  };
  for (const auto& [compared, lines] : cases) {
    SCOPED_TRACE(compared);
    ListSearchReportInput input =
        Input(std::vector<ListSearchResultRow>{}, std::vector<ListSearchResultRow>{});
    input.addressesCompared = compared;
    const WrittenReport report = Write(input);
    EXPECT_EQ(BodyLines(Pages(report.path), "2. Phonetik:", "3. Datenbankinformationen"), lines);
    fs::remove(report.path);
  }
}

struct TableCase {
  const char* name;
  std::optional<std::vector<ListSearchResultRow>> hitRows, allRows;  // none: the query fails
  std::size_t minimumPages = 1;
};

TEST_F(ListSearchReportTest, ResultTablesShowTheirQueriesRowsUnderOneHeadingRow) {
  const std::vector<ListSearchResultRow> mixed = {Row("Alpha", {1, 0, 2, 0}), Row("Beta", {0, 0, 0, 0}),
                                                  Row("Gamma", {0, 0, 0, 12})};
  const std::vector<ListSearchResultRow> zeros = {Row("Alpha", {0, 0, 0, 0}), Row("Beta", {0, 0, 0, 0})};
  std::vector<ListSearchResultRow> many, manyHits;
  for (int i = 0; i < 150; ++i) {
    many.push_back(Row("Firma" + std::to_string(i), {i % 3, 0, i % 5 == 0 ? 1 : 0, 0}));
    if (many.back().hits[0] + many.back().hits[2] > 0) manyHits.push_back(many.back());
  }
  const std::vector<TableCase> cases = {
      {"hits and misses", std::vector{mixed[0], mixed[2]}, mixed},
      {"no record matched", std::vector<ListSearchResultRow>{}, zeros},
      {"failing hit query", std::nullopt, mixed},
      {"failing query of all records", std::vector{mixed[0]}, std::nullopt},
      {"more rows than fit one page", manyHits, many, 4},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WrittenReport report = Write(Input(c.hitRows, c.allRows));
    const std::vector<std::string> pages = Pages(report.path);
    EXPECT_GE(pages.size(), c.minimumPages);
    EXPECT_EQ(BodyLines(pages, "4. Ergebnis Listensuch Treffer", "5. Ergebnis Listensuche"),
              Expected(c.hitRows));
    EXPECT_EQ(BodyLines(pages, "5. Ergebnis Listensuche", "6. Trefferdetails"), Expected(c.allRows));
    for (std::size_t page = 0; page < pages.size(); ++page) {
      const std::string footer = "Seite " + std::to_string(page + 1) + "/" + std::to_string(pages.size());
      EXPECT_NE(pages[page].find(footer), std::string::npos) << footer << "\n" << pages[page];
    }
    fs::remove(report.path);
  }
}

TEST_F(ListSearchReportTest, AnExistingReportOfTheSameSecondIsKept) {
  {
    std::ofstream earlier(dir_ / "KESTO_LS_2026-12-11-09-05-07.pdf");
    earlier << "earlier";
  }
  const WrittenReport report =
      Write(Input(std::vector<ListSearchResultRow>{}, std::vector<ListSearchResultRow>{}));
  EXPECT_EQ(report.path, dir_ / "KESTO_LS_2026-12-11-09-05-07-2.pdf");
  EXPECT_EQ(vmk::testing::ReadFile(dir_ / "KESTO_LS_2026-12-11-09-05-07.pdf"), "earlier");
}

// The words of a page whose text is one of the words of `text`, in page order.
std::vector<testing::PlacedWord> WordsOf(const std::vector<testing::PlacedWord>& page,
                                         const std::string& text) {
  std::vector<testing::PlacedWord> found;
  for (const std::string& word : Split(text, ' ')) {
    for (const testing::PlacedWord& placed : page) {
      if (placed.text == word) found.push_back(placed);
    }
  }
  return found;
}

TEST_F(ListSearchReportTest, ATermLongerThanItsColumnWrapsInsideItAndItsRowGrows) {
  // 73 characters in a column of 48 mm: three lines of 8 pt.
  const std::string firm = "Schmidt Präzisionstechnik GmbH & Co. KG Werkzeugmaschinen und Anlagenbau";
  const std::vector<ListSearchResultRow> rows = {
      {{Win1252(firm), "Zweiter", "Dritter", "Vierter"}, {1, 0, 2, 0}}, {{"Beta", "", "", ""}, {}}};
  const WrittenReport report = Write(Input(std::vector<ListSearchResultRow>{}, rows));
  const std::vector<std::string> pages = Pages(report.path);
  ASSERT_FALSE(pages.empty());
  // The words below the heading row of the last table.
  std::vector<testing::PlacedWord> words = testing::PageWords(report.path, 1);
  double headingBottom = 0;
  for (const testing::PlacedWord& word : words) {
    if (word.text == "Treffer") headingBottom = std::max(headingBottom, word.bottom);
  }
  std::erase_if(words, [&](const testing::PlacedWord& word) { return word.top < headingBottom; });

  // Every word of the name, inside the first column.
  const std::vector<testing::PlacedWord> name = WordsOf(words, firm);
  ASSERT_EQ(name.size(), Split(firm, ' ').size()) << pages[0];
  double nameBottom = 0, nameTop = 1e9;
  for (const testing::PlacedWord& word : name) {
    EXPECT_GE(word.left, 10) << word.text;
    EXPECT_LE(word.right, 58) << word.text << " crosses into the second column";
    nameBottom = std::max(nameBottom, word.bottom);
    nameTop = std::min(nameTop, word.top);
  }
  EXPECT_GT(nameBottom - nameTop, 2 * 4 - 1) << "three lines of 4 mm";
  // The other cells stay on the row's first line, each in its own column.
  const std::vector<testing::PlacedWord> others = WordsOf(words, "Zweiter Dritter Vierter");
  ASSERT_EQ(others.size(), 3u);
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_GE(others[i].left, 58 + 48.0 * static_cast<double>(i)) << others[i].text;
    EXPECT_NEAR(others[i].top, nameTop, 0.5) << others[i].text;
  }
  // The next row starts below the grown row.
  const std::vector<testing::PlacedWord> beta = WordsOf(words, "Beta");
  ASSERT_EQ(beta.size(), 1u);
  EXPECT_GT(beta[0].top, nameBottom);
  EXPECT_LT(beta[0].top, nameBottom + 4);

  // The frames of the grown row: the lines between its cells run down to its last line, and its bottom
  // edge lies between that line and the next row.
  const testing::RenderedPage rendered(report.path, 1, 150);
  ASSERT_TRUE(rendered.valid());
  const double lastLine = nameBottom - 1;
  for (double border : {58.0, 106.0, 154.0, 202.0, 224.0, 246.0, 268.0, 290.0}) {
    int darkest = 255;
    for (double x = border - 0.5; x <= border + 0.5; x += 0.1)
      darkest = std::min(darkest, rendered.At(x, lastLine).red);
    EXPECT_LT(darkest, 128) << "no frame at " << border << " mm on the row's last line";
  }
  int bottomEdge = 255;
  for (double y = nameBottom; y <= beta[0].top; y += 0.1)
    bottomEdge = std::min(bottomEdge, rendered.At(120, y).red);
  EXPECT_LT(bottomEdge, 128);
}

// Per record with hits its row, then its entries list by list, at most 25 of a list and a line for the
// rest. A record whose entries go on past a page break has its row again above them.
TEST_F(ListSearchReportTest, HitDetailsShowEachRecordsEntriesAtMost25PerList) {
  const std::vector<ListSearchRecordDetails> records = {
      Record("K-17", "Bank Melli", {{"EU", 30}, {"UN", 2}, {"US", 26}}), Record("", "Rezai", {{"UK", 1}})};
  ListSearchReportInput input = Input(std::vector<ListSearchResultRow>{}, std::vector<ListSearchResultRow>{});
  input.hitDetails = Details(records);
  const WrittenReport report = Write(input);
  const std::vector<std::string> pages = Pages(report.path);

  std::vector<std::string> expected = {kRecordHeadingRow, kEntryHeadingRow};
  for (const ListSearchRecordDetails& record : records) {
    expected.push_back(RecordLine(record));
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
      const std::string& list = record.entries[i].list;
      const std::size_t inList = static_cast<std::size_t>(
          std::count_if(record.entries.begin(), record.entries.begin() + static_cast<long>(i) + 1,
                        [&](const ListSearchMatchedEntry& e) { return e.list == list; }));
      if (inList <= 25) expected.push_back(EntryLine(record.entries[i]));
    }
  }
  const auto more = [&](const std::string& after, const char* line) {
    expected.insert(std::find(expected.begin(), expected.end(), after) + 1, line);
  };
  more("EU EU.25 Bänk Mélli EU 25 Name: 1+2, Adresse: 3 offen", "... und 5 weitere");
  more("US US.25 Bänk Mélli US 25 Name: 1+2, Adresse: 3 offen", "... und 1 weitere");

  // Read page by page: a page of the chapter after its first opens with the row of the record it
  // goes on with, or with the next record.
  std::vector<std::string> lines;
  std::string openRecord;
  int repeated = 0;
  const std::vector<std::vector<std::string>> chapterPages = PageBodyLines(pages, "6. Trefferdetails");
  ASSERT_GE(chapterPages.size(), 2u) << "the record's entries must run over a page break";
  for (std::size_t page = 0; page < chapterPages.size(); ++page) {
    for (std::size_t i = 0; i < chapterPages[page].size(); ++i) {
      const std::string& line = chapterPages[page][i];
      const bool recordRow = line == RecordLine(records[0]) || line == RecordLine(records[1]);
      if (page > 0 && i == 0) {
        EXPECT_TRUE(recordRow) << "page " << page << " opens with " << line;
      }
      if (page > 0 && i == 0 && line == openRecord) {
        ++repeated;
        continue;
      }
      if (recordRow) openRecord = line;
      lines.push_back(line);
    }
  }
  EXPECT_EQ(lines, expected);
  EXPECT_GE(repeated, 1);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::string footer = "Seite " + std::to_string(page + 1) + "/" + std::to_string(pages.size());
    EXPECT_NE(pages[page].find(footer), std::string::npos) << footer << "\n" << pages[page];
  }
}

// Without records to show, the chapter says why: none had hits, or they could not be read; records
// read before a failure stay, followed by the note.
TEST_F(ListSearchReportTest, HitDetailsWithoutAllRecordsSayWhy) {
  const ListSearchRecordDetails rezai = Record("", "Rezai", {{"UK", 1}});
  const struct {
    const char* name;
    RecordDetailsSource source;
    std::vector<std::string> lines;
  } cases[] = {
      {"no record has hits", Details({}), {kNoHitDetails}},
      {"no source", nullptr, {kNoHitDetails}},
      {"the details cannot be read", Details({}, false), {kDetailsNotRead}},
      {"reading fails after a record",
       Details({rezai}, false),
       {kRecordHeadingRow, kEntryHeadingRow, RecordLine(rezai), EntryLine(rezai.entries[0]),
        kDetailsNotRead}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListSearchReportInput input =
        Input(std::vector<ListSearchResultRow>{}, std::vector<ListSearchResultRow>{});
    input.hitDetails = c.source;
    const WrittenReport report = Write(input);
    EXPECT_EQ(BodyLines(Pages(report.path), "6. Trefferdetails", ""), c.lines);
    fs::remove(report.path);
  }
}

// A listed name too long for its column wraps inside it; the entry's other cells keep their columns.
TEST_F(ListSearchReportTest, ALongListedNameWrapsInsideItsColumn) {
  ListSearchRecordDetails record = Record("K-1", "Bank Melli", {{"UN", 2}});
  record.entries[0].name =
      "SEPAH Zentrale sowie saemtliche Niederlassungen im Ausland darunter Hamburg Paris London Dubai "
      "Frankfurt Wien Zuerich Mailand Madrid Athen Rom Lissabon";
  ListSearchReportInput input = Input(std::vector<ListSearchResultRow>{}, std::vector<ListSearchResultRow>{});
  input.hitDetails = Details({record});
  const WrittenReport report = Write(input);
  const int lastPage = static_cast<int>(Pages(report.path).size());
  const std::vector<testing::PlacedWord> words = testing::PageWords(report.path, lastPage);

  // The name column runs from 72 to 188 mm.
  const std::vector<testing::PlacedWord> name = WordsOf(words, record.entries[0].name);
  ASSERT_EQ(name.size(), Split(record.entries[0].name, ' ').size());
  double top = 1e9, bottom = 0;
  for (const testing::PlacedWord& word : name) {
    EXPECT_GE(word.left, 72) << word.text;
    EXPECT_LE(word.right, 188) << word.text << " crosses into the next column";
    top = std::min(top, word.top);
    bottom = std::max(bottom, word.bottom);
  }
  EXPECT_GT(bottom - top, 4 - 1) << "at least two lines of 4 mm";
  const std::vector<testing::PlacedWord> found = WordsOf(words, "Adresse:");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_GE(found[0].left, 188);
  EXPECT_NEAR(found[0].top, top, 0.5);
  // The next entry starts below the grown row.
  const std::vector<testing::PlacedWord> next = WordsOf(words, "UN.2");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_GT(next[0].top, bottom);
}
}  // namespace
}  // namespace vmk::reports
