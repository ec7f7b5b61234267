/*
 * Writes single-search reports through WriteSingleSearchReport into a temporary folder, then reads
 * the PDFs back with qpdf and the poppler command line tools. The tests check the page count and
 * size, the order of the texts on each page, word positions, file naming and the failure paths.
 * The fixture's SetUp skips every fixture test when pdftotext or qpdf is absent and pins the clock
 * so file names are predictable. Write collects the writer's log lines in log_ for later checks.
 * SampleInput builds the shared input that each test then varies. The last two tests call
 * PhoneticModeText and JoinRowValues directly, without writing a file.
 */
#include "reports/single_search_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "pdf_test_tools.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::reports {
namespace {

namespace fs = std::filesystem;
using text::Win1252;
using vmk::testing::TempDir;

// What a command prints on standard output.
std::string Output(const std::string& command) {
  // Reads the pipe in 4096-byte chunks until fread returns 0. When popen fails the result is
  // empty, so callers see missing text rather than an error. Standard error is not redirected and
  // stays out of the result.
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// pdftotext -layout prints runs of blanks as it likes; compare texts with every run squeezed to one.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Only spaces are merged, each run becoming one: "a   b" gives "a b". Tabs and newlines stay,
    // so line ends still separate texts.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

bool HaveReaders() {
  // std::system gives 0 only when both command -v lookups succeed, since && stops at the first
  // missing program.
  return std::system("command -v pdftotext >/dev/null && command -v qpdf >/dev/null") == 0;
}

std::string PageText(const fs::path& pdf, int page) {
  // The same number for -f and -l limits the output to that one page, and the trailing - sends the
  // text to standard output for Output to collect.
  return Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                pdf.string() + "' -");
}

// The y positions (top of the word's box, in points) of every occurrence of a word on a page.
std::vector<double> WordTops(const fs::path& pdf, int page, const std::string& word) {
  // -bbox prints one HTML word element per line, with the word's box in points in attributes such
  // as yMin.
  const std::string html = Output("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                  std::to_string(page) + " '" + pdf.string() + "' -");
  std::vector<double> tops;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("yMin=\"");
    // Matching >word</word> takes whole words only, so Zeile1 does not match Zeile10; lines
    // without a yMin attribute are skipped.
    if (at == std::string::npos || line.find(">" + word + "</word>") == std::string::npos) continue;
    // 6 is the length of yMin=" so stod starts at the number and stops at the closing quote.
    tops.push_back(std::stod(line.substr(at + 6)));
  }
  return tops;
}

SingleSearchReportInput SampleInput(const fs::path& folder) {
  SingleSearchReportInput input;
  // The second term is converted to Windows-1252 bytes; page 1 must still show it as Müller (Köln)
  // in the extracted UTF-8 text.
  input.terms = {"Bank Melli", Win1252("Müller (Köln)"), "Teheran", "C:\\Pfad"};
  // Mode 3 prints Klartext + Soundex + Double Metaphone, as the first test checks on page 1.
  input.mode = 3;
  // One count per list, in the order EU, UN, UK, US; the first list's 2 shows up as Treffer
  // Einzelsuche: 2.
  input.hitCounts = {2, 1, 0, 0};
  // The third label appears on page 1 after Aktualität der BoE, so the labels follow the list
  // order too.
  input.listDateLabels = {"Datenbank vom   : 28.01.2026", "Datenbank vom   : 27.02.2026",
                          "Datenbank vom   : 20.02.2026", "Datenbank vom   : 15.01.2026"};
  input.person = {"Muster GmbH", "Einkauf", Win1252("Hauptstraße 1"),
                  "10115",       "Berlin",  "info@muster.example"};
  input.saveFolder = folder;
  input.logoFile = vmk::testing::ProgramDirectoryFile("Tamberlogo.jpg");
  // Two hits of three rows each on the first list; the tilde row has a 10-character label and a
  // 53-character value.
  for (int hit = 0; hit < 2; ++hit) {
    input.hitReports[0].push_back({"Datensatz Nr.", {std::to_string(hit)}});
    input.hitReports[0].push_back({"Entity", {"Bank Melli Iran"}});
    input.hitReports[0].push_back({std::string(10, '~'), {std::string(53, '~')}});
  }
  // The UN list gets one hit; the UK and US lists stay empty but still get their chapters.
  input.hitReports[1] = {{"Datensatz Nr.", {"0"}}, {"Name 1", {"BANK MELLI"}}};
  return input;
}

class SingleSearchReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body, so no fixture test runs without the readers.
    if (!HaveReaders()) GTEST_SKIP() << "qpdf and poppler-utils are needed to read the reports";
    // Fixed so that the file name and the printed date are the same in every run.
    clock_.now = {2026, 12, 11, 9, 5, 7};
  }
  WrittenReport Write(const SingleSearchReportInput& input) {
    // Each line the writer logs is appended to log_, in the order it was logged.
    return WriteSingleSearchReport(input, clock_, [this](const std::string& line) { log_.push_back(line); });
  }
  TempDir dir_;
  vmk::testing::FakeClock clock_;
  std::vector<std::string> log_;
};

TEST_F(SingleSearchReportTest, ReadsPageByPageAsLaidOut) {
  const WrittenReport report = Write(SampleInput(dir_.path()));
  ASSERT_TRUE(report.saved);
  // The name is VMK_ES_ followed by the clock's fields, year first, joined by hyphens.
  EXPECT_EQ(report.path, dir_ / "VMK_ES_2026-12-11-09-05-07.pdf");
  // qpdf --check exits with 0 only for a file whose structure it accepts.
  EXPECT_EQ(std::system(("qpdf --check '" + report.path.string() + "' >/dev/null").c_str()), 0);
  const std::string info = Output("pdfinfo '" + report.path.string() + "'");
  // pdfinfo pads its labels with spaces, hence the squeeze before looking for Pages: 2.
  EXPECT_NE(Squeezed(info).find("Pages: 2\n"), std::string::npos) << info;
  // 841.89 x 595.28 points is A4 landscape, 297 x 210 mm at 72 points per inch.
  EXPECT_NE(info.find("841.89 x 595.28 pts"), std::string::npos) << info;

  const std::string first = Squeezed(PageText(report.path, 1));
  // Each search starts where the previous text was found, so the list must appear in this order. A
  // missing text leaves at unchanged, so the later texts are still checked.
  std::size_t at = 0;
  for (const char* text : {"Erstellt mit dem Veldmark",
                           "1.  Erstellt für",
                           "Druckdatum: 11.12.2026",
                           "Firma :",
                           "Muster GmbH",
                           "Einkauf",
                           "Straße :",
                           "Hauptstraße 1",
                           "PLZ Ort:",
                           "10115   Berlin",
                           "2.  Suchbegriffe",
                           "Begriff 1 (Name) :",
                           "Bank Melli",
                           "Müller (Köln)",
                           "Teheran",
                           "C:\\Pfad",
                           "3.  Phonetik:",
                           "Klartext + Soundex + Double Metaphone",
                           "4.  Datenbankinformationen",
                           "Aktualität der EU      Datenbank vom   : 28.01.2026",
                           "Treffer Einzelsuche: 2",
                           "Aktualität der BoE      Datenbank vom   : 20.02.2026",
                           "Seite 1/2"}) {
    // The expected text is squeezed too, so the wide gaps written in the list match the single
    // blanks of the squeezed page.
    const auto found = first.find(Squeezed(text), at);
    EXPECT_NE(found, std::string::npos) << "page 1 lacks, in order: " << text << "\n" << first;
    if (found != std::string::npos) at = found;
  }
  const std::string second = Squeezed(PageText(report.path, 2));
  at = 0;
  for (const char* text : {"5.  Ergebnis der EU Liste", "Datensatz Nr.", "0,", "Entity", "Bank Melli Iran,",
                           "1,", "6.  Ergebnis der UN Liste", "BANK MELLI,", "7.  Ergebnis der UK Liste",
                           "8.  Ergebnis der US Liste", "Seite 2/2"}) {
    const auto found = second.find(Squeezed(text), at);
    EXPECT_NE(found, std::string::npos) << "page 2 lacks, in order: " << text << "\n" << second;
    if (found != std::string::npos) at = found;
  }
  // The writer must log at least one line, and its last logged step is the footer.
  EXPECT_NE(log_.front(), "");
  EXPECT_EQ(log_.back(), "Schreibe PDF Footer");
}

TEST_F(SingleSearchReportTest, SearchWithoutHitsKeepsItsFourResultChapters) {
  SingleSearchReportInput input = SampleInput(dir_.path());
  // With no hit reports and no counts, the second page must still carry all four list chapters and
  // no Datensatz row.
  input.hitReports = {};
  input.hitCounts = {};
  const WrittenReport report = Write(input);
  ASSERT_TRUE(report.saved);
  const std::string second = Squeezed(PageText(report.path, 2));
  for (const char* title : {"5.  Ergebnis der EU Liste", "6.  Ergebnis der UN Liste",
                            "7.  Ergebnis der UK Liste", "8.  Ergebnis der US Liste"}) {
    EXPECT_NE(second.find(Squeezed(title)), std::string::npos) << title;
  }
  EXPECT_EQ(second.find("Datensatz"), std::string::npos);
  // The logo and the glyphs the report shows, not whole font files.
  EXPECT_LT(fs::file_size(report.path), 100'000u);
}

TEST_F(SingleSearchReportTest, RowsOverAHundredCharactersWrapAsMultiLineCells) {
  SingleSearchReportInput input = SampleInput(dir_.path());
  // Joined with its "," the first value holds exactly 100 characters, the second 101.
  input.hitReports[0] = {{"Zeile1", {std::string(99, 'a')}},
                         {"Zeile2", {"x"}},
                         {"Zeile3", {std::string(100, 'b')}},
                         {"Zeile4", {"y"}}};
  const WrittenReport report = Write(input);
  // Points per millimetre, about 2.835, since pdftotext -bbox reports points.
  const double mm = 72 / 25.4;
  // 99 a's plus the comma make 100 characters, which still fit one cell, so Zeile2 follows one row
  // below Zeile1.
  const double one = WordTops(report.path, 2, "Zeile2").at(0) - WordTops(report.path, 2, "Zeile1").at(0);
  // Zeile3's 100 b's plus the comma make 101 characters, so its cell takes two lines and Zeile4
  // sits 10 mm, about 28.3 points, below it.
  const double wrapped = WordTops(report.path, 2, "Zeile4").at(0) - WordTops(report.path, 2, "Zeile3").at(0);
  // The 0.5 point tolerance is far below the 5 mm, about 14.2 points, between rows.
  EXPECT_NEAR(one, 5 * mm, 0.5);       // a single cell, then the line break of 5
  EXPECT_NEAR(wrapped, 10 * mm, 0.5);  // the multi-line cell moved below itself first
}

// The words of a page that are words of `text`, each word's occurrences in page order.
std::vector<testing::PlacedWord> WordsOf(const std::vector<testing::PlacedWord>& page,
                                         const std::string& text) {
  // Occurrences are grouped by the words of text in their order, and a word present twice in text
  // is collected twice.
  std::vector<testing::PlacedWord> found;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    for (const testing::PlacedWord& placed : page) {
      if (placed.text == word) found.push_back(placed);
    }
  }
  return found;
}

TEST_F(SingleSearchReportTest, LongTermsLabelsAndValuesWrapInsideTheirCells) {
  SingleSearchReportInput input = SampleInput(dir_.path());
  std::string term;
  // Wort10 to Wort54: 45 distinct words, so each matches exactly one placed word.
  for (int word = 10; word < 55; ++word) term += "Wort" + std::to_string(word) + " ";
  input.terms[0] = term;
  const std::string label = "Bezeichnung: zuständige Aufsichtsbehörde";  // 40 characters in 40 mm
  // A value of three lines fills three value columns, which the report joins.
  input.hitReports[0] = {{Win1252(label), {"Zeile eins", "Zeile zwei", "Zeile drei"}}, {"Danach", {"x"}}};
  const WrittenReport report = Write(input);
  ASSERT_TRUE(report.saved);

  // The term wraps inside its value cell, right of the 40 mm label, and pushes the next term down.
  const std::vector<testing::PlacedWord> first = testing::PageWords(report.path, 1);
  const std::vector<testing::PlacedWord> termWords = WordsOf(first, term);
  ASSERT_EQ(termWords.size(), 45u) << PageText(report.path, 1);
  double lastLine = 0;
  for (const testing::PlacedWord& word : termWords) {
    // The words must lie between the value column's left edge at 50 mm, after the 40 mm label that
    // starts at 10 mm, and 287 mm, 10 mm short of the 297 mm page width.
    EXPECT_GE(word.left, 50) << word.text;
    EXPECT_LE(word.right, 287) << word.text;
    lastLine = std::max(lastLine, word.top);
  }
  EXPECT_NEAR(lastLine - termWords.front().top, 2 * 4, 0.1) << "three lines, 4 mm apart like the rows";
  const std::vector<testing::PlacedWord> secondTerm = WordsOf(first, "Müller");
  ASSERT_EQ(secondTerm.size(), 1u);
  // The next term starts one 4 mm row below the wrapped term's last line, not below its first.
  EXPECT_NEAR(secondTerm[0].top - lastLine, 4, 0.1);

  // The long label wraps inside its 40 mm; the joined value stands right of it on one line.
  const std::vector<testing::PlacedWord> second = testing::PageWords(report.path, 2);
  const std::vector<testing::PlacedWord> labelWords = WordsOf(second, label);
  ASSERT_EQ(labelWords.size(), 3u) << PageText(report.path, 2);
  double labelLine = 0;
  for (const testing::PlacedWord& word : labelWords) {
    EXPECT_GE(word.left, 10) << word.text;
    EXPECT_LE(word.right, 50) << word.text << " runs into the value";
    labelLine = std::max(labelLine, word.top);
  }
  // Only a lower bound: two lines put at least 5 mm between the tops of the first and last words,
  // and 0.1 mm allows for rounding.
  EXPECT_GE(labelLine - labelWords.front().top, 5 - 0.1) << "at least two lines of 5 mm";
  // The three value columns are joined with commas, each value followed by one, into a single
  // line.
  EXPECT_NE(Squeezed(PageText(report.path, 2)).find("Zeile eins,Zeile zwei,Zeile drei,"), std::string::npos)
      << PageText(report.path, 2);
  // eins,Zeile is one word to pdftotext because no blank follows the comma, and it must lie in the
  // value column.
  for (const testing::PlacedWord& word : WordsOf(second, "eins,Zeile")) EXPECT_GE(word.left, 50) << word.text;
  const std::vector<testing::PlacedWord> next = WordsOf(second, "Danach");
  ASSERT_EQ(next.size(), 1u);
  // Danach follows 5 mm below the label's last line, so the wrapped label, not the one-line value,
  // sets the row's height.
  EXPECT_NEAR(next[0].top - labelLine, 5, 0.1);
}

TEST_F(SingleSearchReportTest, ASecondReportInTheSameSecondGetsItsOwnName) {
  const WrittenReport first = Write(SampleInput(dir_.path()));
  // Both writes read the same clock second, so the second report gets -2 before .pdf instead of
  // replacing the first.
  const WrittenReport second = Write(SampleInput(dir_.path()));
  EXPECT_EQ(second.path, dir_ / "VMK_ES_2026-12-11-09-05-07-2.pdf");
  EXPECT_TRUE(fs::exists(first.path));
  EXPECT_TRUE(second.saved);
}

TEST_F(SingleSearchReportTest, MissingLogoOrUnwritableFolderNeverStopsTheReport) {
  SingleSearchReportInput input = SampleInput(dir_.path());
  // A logo path that does not exist: the report is still saved and passes qpdf's check.
  input.logoFile = dir_ / "missing.jpg";
  const WrittenReport report = Write(input);
  ASSERT_TRUE(report.saved);
  EXPECT_EQ(std::system(("qpdf --check '" + report.path.string() + "' >/dev/null").c_str()), 0);

  // A folder that does not exist: saved is false, yet path still names the file that would have
  // been written.
  input.saveFolder = dir_ / "no" / "such" / "folder";
  const WrittenReport lost = Write(input);
  EXPECT_FALSE(lost.saved);
  EXPECT_EQ(lost.path, dir_ / "no" / "such" / "folder" / "VMK_ES_2026-12-11-09-05-07.pdf");
}

// The similarity mode prints the threshold the search used; the four other modes print as they always did.
TEST_F(SingleSearchReportTest, TheSimilarityModeNamesItsThreshold) {
  SingleSearchReportInput input = SampleInput(dir_.path());
  // Mode 4 is the similarity mode, and its text carries the threshold, 92 here.
  input.mode = 4;
  input.similarityThreshold = 92;
  const WrittenReport report = Write(input);
  ASSERT_TRUE(report.saved);
  const std::string first = Squeezed(PageText(report.path, 1));
  EXPECT_NE(first.find("Phonetik: Ähnlichkeit (Schwelle 92 %)"), std::string::npos) << first;
}

TEST(ReportPhoneticModes, EachModeHasItsText) {
  const std::pair<int, const char*> cases[] = {{0, "Klartext"},
                                               {1, "Soundex"},
                                               {2, "Double Metaphone"},
                                               {3, "Klartext + Soundex + Double Metaphone"},
                                               {4, "Ähnlichkeit (Schwelle 75 %)"},
                                               {9, "Klartext"}};
  // Mode 9, outside 0 to 4, falls back to Klartext. The expected texts go through Win1252 because
  // PhoneticModeText returns Windows-1252 bytes, as the Ä of mode 4 shows.
  for (const auto& [mode, text] : cases) EXPECT_EQ(PhoneticModeText(mode, 75), Win1252(text)) << mode;
}

TEST(ReportRows, JoinTakesEveryNonEmptyValueOfTheFirstTwentyColumnsWithAComma) {
  // Empty values are dropped and every kept value is followed by a comma; when all values are
  // empty the result is the empty string.
  EXPECT_EQ(JoinRowValues({"", "", "c"}), "c,");
  EXPECT_EQ(JoinRowValues({"a", "", "b"}), "a,b,");
  EXPECT_EQ(JoinRowValues({"", ""}), "");
  std::vector<std::string> columns;
  for (char c = 'a'; c <= 'v'; ++c) columns.emplace_back(1, c);  // 22 value columns
  // Of the 22 columns a to v, only the first 20, a to t, are joined; u and v are dropped.
  EXPECT_EQ(JoinRowValues(columns), "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,");
}

}  // namespace
}  // namespace vmk::reports
