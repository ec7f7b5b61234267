/*
 * Tests the change report writer by building ListChange rows, calling WriteChangeReport, and
 * reading both outputs back. The PDF goes through pdftotext: PageLines splits it into squeezed
 * body lines per page, and Between cuts out the lines under one chapter title. Line builds the row
 * text a change should produce from the same input, so expected rows follow the inputs. The CSV is
 * compared byte for byte. The fixture's Write expects both files to be saved and qpdf to accept
 * the PDF; the last two tests check file naming and the case of a folder that cannot be written.
 */
#include "reports/change_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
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

// The table heading as pdftotext shows it with blanks squeezed; every chapter that holds rows
// starts its lines with it.
const char* const kHeadingRow =
    "Kundennummer Begriff 1 (Name) : Begriff 2 (Name) : Begriff 3 (Adresse) : Begriff 4 (Adresse) : Liste "
    "Nummer Name laut Liste Status";
// Ten fields separated by ';' with CRLF line ends; every expected CSV content starts with this
// line.
const char* const kCsvHeader = "Art;ID;Name1;Name2;Adresse1;Adresse2;list;number;name;status\r\n";
// The name shared by the PDF and the CSV; its time part comes from clock_, so the tests compare
// against this constant instead of computing a name.
const char* const kStem = "VMK_LS_Aenderungen_2026-12-11-09-05-07";

// The body lines of each page as pdftotext lays them out, blanks squeezed, without the page header and
// footer and without empty lines.
std::vector<std::vector<std::string>> PageLines(const fs::path& pdf) {
  // Starts with one page so lines before the first form feed have a page to go to.
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream in(RunCommand("pdftotext -layout -enc UTF-8 " + Quoted(pdf) + " -").output);
  for (std::string line; std::getline(in, line);) {
    // pdftotext separates pages with '\f'; each one opens a new page and the rest of the line
    // lands there, so "\fabc" puts "abc" on the new page.
    for (std::size_t formFeed; (formFeed = line.find('\f')) != std::string::npos;) {
      pages.emplace_back();
      line.erase(formFeed, 1);
    }
    std::string squeezed;
    // A blank is kept only after a non-blank, so "a   b" becomes "a b"; trimming first leaves no
    // blank at either end.
    for (char c : text::TrimBlanks(line))
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    // Dropping the footer and header lines lets a table that runs over a page break read as one
    // run of lines in Between.
    if (squeezed.empty() || squeezed.starts_with("Seite ") || squeezed == "Erstellt mit dem Veldmark")
      continue;
    pages.back().push_back(squeezed);
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The lines of the whole document from the one starting with `from` up to the one before `to` (to the
// end when `to` is empty).
std::vector<std::string> Between(const std::vector<std::vector<std::string>>& pages, const std::string& from,
                                 const std::string& to) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const auto& page : pages) {
    for (const std::string& line : page) {
      if (!inside && line.starts_with(from)) {
        inside = true;
        continue;
      }
      // Matched by prefix, so `to` = "3. " stops at the next chapter title whatever its count.
      if (inside && !to.empty() && line.starts_with(to)) return lines;
      if (inside) lines.push_back(line);
    }
  }
  // A chapter that is not found yields a marker line, so it never equals an expected "Keine." or
  // row list, and the failure message names the title.
  if (!inside) return {"<missing " + from + ">"};
  return lines;
}

// Terms, listed name and state are converted to Windows-1252 as the report input holds them; the
// listed name is derived from `name` ("Bänk Alpha"), so each change's row differs.
ListChange Change(ListChange::Kind kind, const std::string& id, const std::string& name,
                  const std::string& list, const std::string& number, const std::string& state) {
  return {kind,          id,     {Win1252(name), "GmbH", Win1252("Straße 1"), "Teheran"},
          list,          number, Win1252("Bänk " + name),
          Win1252(state)};
}

// A change's row as pdftotext shows it, and its CSV line.
std::string Line(const ListChange& change) {
  std::string line = change.id;
  for (const std::string& term : change.terms) line += " " + term;
  line += " " + change.list + " " + change.number + " " + change.name + " " + change.state;
  // Trimming removes the leading blank when the id is empty, as for the reopened "Gamma" row;
  // converting back to UTF-8 matches pdftotext's -enc UTF-8 output.
  return text::Cp1252ToUtf8(text::TrimBlanks(line));
}

class ChangeReportTest : public ::testing::Test {
 protected:
  // pdftotext is used by PageLines and qpdf by Write, so every test needs both tools.
  void SetUp() override { VMK_REQUIRE_TOOLS("pdftotext", "qpdf"); }

  ChangeReportInput Input(std::vector<ListChange> changes, long long records = 120) const {
    ChangeReportInput input;
    // In order these are the dates of EU, UN, UK and US, as chapter 2 prints them ("EU 28.01.2026,
    // UN 27.02.2026, ...").
    input.listDateLabels = {"Datenbank vom   : 28.01.2026", "Datenbank vom   : 27.02.2026",
                            "Datenbank vom   : 20.02.2026", "Datenbank vom   : 15.01.2026"};
    input.person = {"Muster GmbH", "Einkauf", Win1252("Hauptstraße 1"),
                    "10115",       "Berlin",  "info@muster.example"};
    input.saveFolder = dir_.path();
    input.logoFile = vmk::testing::ProgramDirectoryFile("Tamberlogo.jpg");
    // The number of customers checked again, printed in chapter 2 ("120 Kunden ...").
    input.records = records;
    input.changes = std::move(changes);
    return input;
  }

  WrittenChangeReport Write(const ChangeReportInput& input) {
    const WrittenChangeReport report = WriteChangeReport(input, clock_);
    // EXPECT rather than ASSERT, so a failed save still returns the report and the test goes on to
    // show what else differs.
    EXPECT_TRUE(report.pdf.saved);
    EXPECT_TRUE(report.csvSaved);
    // Exit status 0 means qpdf found no structural error in the file.
    EXPECT_EQ(RunCommand("qpdf --check " + Quoted(report.pdf.path)).status, 0);
    return report;
  }

  vmk::testing::TempDir dir_;
  vmk::testing::FakeClock clock_;
};

using Kind = ListChange::Kind;

// The Gone row "K-2" lies between the two NewHit rows; chapter 3 must still show K-1 then K-4 with
// count (2).
TEST_F(ChangeReportTest, EachKindHasItsChapterWithItsCountAndItsRowsInTheOrderFound) {
  const std::vector<ListChange> changes = {
      Change(Kind::NewHit, "K-1", "Alpha", "EU", "EU.1", "offen"),
      Change(Kind::Gone, "K-2", "Beta", "UN", "QDi.2", ""),
      Change(Kind::Reopened, "", "Gamma", "UK", "UK-3", "geändert (Treffer bestätigt)"),
      Change(Kind::NewHit, "K-4", "Delta", "US", "4", "offen"),
  };
  const WrittenChangeReport report = Write(Input(changes));
  EXPECT_EQ(report.pdf.path, dir_ / (std::string(kStem) + ".pdf"));
  EXPECT_EQ(report.csv, dir_ / (std::string(kStem) + ".csv"));

  const auto pages = PageLines(report.pdf.path);
  EXPECT_EQ(Between(pages, "2. Änderungen nach dem Listen-Update", "3. "),
            std::vector<std::string>{
                "120 Kunden nach dem Listen-Update erneut geprüft. Listenstand: EU 28.01.2026, "
                "UN 27.02.2026, UK 20.02.2026, US 15.01.2026"});
  EXPECT_EQ(Between(pages, "3. Neue offene Treffer (2)", "4. "),
            (std::vector<std::string>{kHeadingRow, Line(changes[0]), Line(changes[3])}));
  EXPECT_EQ(Between(pages, "4. Wiedereröffnete Treffer (Eintrag geändert) (1)", "5. "),
            (std::vector<std::string>{kHeadingRow, Line(changes[2])}));
  EXPECT_EQ(Between(pages, "5. Weggefallene Treffer (1)", ""),
            (std::vector<std::string>{kHeadingRow, Line(changes[1])}));

  // The CSV keeps the order found; the listed name's ";" becomes "," so every line keeps its ten fields.
  ChangeReportInput withSemicolon = Input(changes);
  // Only the listed name of the Gone change gets a ';', so just that CSV line tests the
  // replacement.
  withSemicolon.changes[1].name = "Beta; alias Bet";
  const WrittenChangeReport second = Write(withSemicolon);
  // The CSV holds Windows-1252 bytes, as the inputs did; each literal ends after a \x escape,
  // because otherwise a following hex digit such as the "e" of "e 1" would be read into it. The
  // Gone change's empty state leaves the line ending in ";".
  EXPECT_EQ(vmk::testing::ReadFile(second.csv), std::string(kCsvHeader) +
                                                    "neu;K-1;Alpha;GmbH;Stra\xdf"
                                                    "e 1;Teheran;EU;EU.1;B\xe4nk Alpha;offen\r\n" +
                                                    "weggefallen;K-2;Beta;GmbH;Stra\xdf"
                                                    "e 1;Teheran;UN;QDi.2;Beta, alias Bet;\r\n" +
                                                    "wiederer\xf6"
                                                    "ffnet;;Gamma;GmbH;Stra\xdf"
                                                    "e 1;Teheran;UK;UK-3;B\xe4nk Gamma;ge\xe4ndert (Treffer "
                                                    "best\xe4tigt)\r\n" +
                                                    "neu;K-4;Delta;GmbH;Stra\xdf"
                                                    "e 1;Teheran;US;4;B\xe4nk Delta;offen\r\n");
}

TEST_F(ChangeReportTest, AChapterWithoutChangesSaysSo) {
  // With only a Gone change, chapters 3 and 4 have count (0) and must say "Keine." instead of
  // showing a heading row.
  const std::vector<ListChange> changes = {Change(Kind::Gone, "K-2", "Beta", "UN", "QDi.2", "")};
  const auto pages = PageLines(Write(Input(changes)).pdf.path);
  EXPECT_EQ(Between(pages, "3. Neue offene Treffer (0)", "4. "), std::vector<std::string>{"Keine."});
  EXPECT_EQ(Between(pages, "4. Wiedereröffnete Treffer (Eintrag geändert) (0)", "5. "),
            std::vector<std::string>{"Keine."});
  EXPECT_EQ(Between(pages, "5. Weggefallene Treffer (1)", ""),
            (std::vector<std::string>{kHeadingRow, Line(changes[0])}));
}

TEST_F(ChangeReportTest, RowsGoOnOverPagesEachStartingWithTheHeadingRow) {
  std::vector<ListChange> changes;
  // Ninety rows are enough to fill at least three pages, which is checked below.
  for (int i = 1; i <= 90; ++i)
    changes.push_back(Change(Kind::NewHit, "K-" + std::to_string(i), "Kunde " + std::to_string(i), "EU",
                             "EU." + std::to_string(i), "offen"));
  // Long names wrap inside their cells, so rows of several lines meet the page ends too.
  for (int i = 5; i < 90; i += 7) changes[i].name = std::string(40, 'x') + " " + std::string(40, 'y');
  const auto pages = PageLines(Write(Input(changes)).pdf.path);

  // Every page holding rows shows the heading row above them, on the pages after the first as its top line.
  std::vector<std::string> rowsSeen;
  std::size_t pagesWithRows = 0;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const auto& lines = pages[page];
    // Only rows start with "K-"; heading rows and chapter titles do not.
    const auto isRow = [](const std::string& line) { return line.starts_with("K-"); };
    const auto firstRow = std::find_if(lines.begin(), lines.end(), isRow);
    if (firstRow == lines.end()) continue;
    ++pagesWithRows;
    const auto heading = std::find(lines.begin(), firstRow, kHeadingRow);
    // ASSERT ends the test at the first page whose rows lack a heading above them.
    ASSERT_NE(heading, firstRow) << "page " << page + 1;
    if (page > 0) {
      EXPECT_EQ(heading, lines.begin()) << "page " << page + 1;
    }
    for (auto line = firstRow; line != lines.end(); ++line)
      if (isRow(*line)) rowsSeen.push_back(line->substr(0, line->find(' ')));
  }
  EXPECT_GE(pagesWithRows, 3u);
  std::vector<std::string> expected;
  for (const ListChange& change : changes) expected.push_back(change.id);
  // The ids in input order, once each: no row is lost or repeated at a page break.
  EXPECT_EQ(rowsSeen, expected);
}

TEST_F(ChangeReportTest, WithoutChangesBothFilesHoldOnlyTheOneLine) {
  const WrittenChangeReport report = Write(Input({}, 1234));
  const std::string line =
      "Keine Änderungen: 1234 Kunden nach dem Listen-Update erneut geprüft, keine neuen, weggefallenen oder "
      "wiedereröffneten Treffer.";
  // NoChangesLine returns Windows-1252, so it is converted before comparing with pdftotext's UTF-8
  // text.
  EXPECT_EQ(text::Cp1252ToUtf8(NoChangesLine(1234)), line);

  const auto pages = PageLines(report.pdf.path);
  // With no changes, chapters 3 to 5 are absent and everything fits on one page.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Between(pages, "2. Änderungen nach dem Listen-Update", ""), std::vector<std::string>{line});
  // The CSV holds the header and the same sentence in Windows-1252, with no change rows.
  EXPECT_EQ(vmk::testing::ReadFile(report.csv), kCsvHeader + NoChangesLine(1234) + "\r\n");
}

TEST_F(ChangeReportTest, ANameTakenGivesTheNextFreeOneAndKeepsTheEarlierFile) {
  // Both names are taken before writing, so the writer must move on to the "-2" name for both
  // files.
  vmk::testing::WriteFile(dir_ / (std::string(kStem) + ".pdf"), "earlier pdf");
  vmk::testing::WriteFile(dir_ / (std::string(kStem) + ".csv"), "earlier csv");
  const WrittenChangeReport report = Write(Input({}));
  EXPECT_EQ(report.pdf.path, dir_ / (std::string(kStem) + "-2.pdf"));
  EXPECT_EQ(report.csv, dir_ / (std::string(kStem) + "-2.csv"));
  EXPECT_EQ(vmk::testing::ReadFile(dir_ / (std::string(kStem) + ".pdf")), "earlier pdf");
  EXPECT_EQ(vmk::testing::ReadFile(dir_ / (std::string(kStem) + ".csv")), "earlier csv");
}

TEST_F(ChangeReportTest, AFolderThatCannotBeWrittenLeavesNoFile) {
  // A file where the folder should be: neither the files nor their temporaries can be made there.
  vmk::testing::WriteFile(dir_ / "folder", "a file");
  ChangeReportInput input = Input({Change(Kind::NewHit, "K-1", "Alpha", "EU", "EU.1", "offen")});
  // A regular file stands where a folder is needed, so no directory, file or temporary can be
  // created below it.
  input.saveFolder = dir_ / "folder" / "reports";
  const WrittenChangeReport report = WriteChangeReport(input, clock_);
  EXPECT_FALSE(report.pdf.saved);
  EXPECT_FALSE(report.csvSaved);
  EXPECT_EQ(report.pdf.path, input.saveFolder / (std::string(kStem) + ".pdf"));
  EXPECT_EQ(report.csv, input.saveFolder / (std::string(kStem) + ".csv"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) left.push_back(entry.path());
  // The recursive walk must find only that file; no report or temporary may be left behind.
  EXPECT_EQ(left, std::vector<fs::path>{dir_ / "folder"});
}

}  // namespace
}  // namespace vmk::reports
