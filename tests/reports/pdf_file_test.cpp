// The files the PDF writer saves, checked with real PDF readers (qpdf, poppler) and byte by byte where a
// reader would forgive a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "pdf_test_tools.h"
#include "reports/pdf_document.h"
#include "reports/pdf_syntax.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::reports {
namespace {

using testing::PageText;
using testing::Quoted;
using testing::RunCommand;
using text::Win1252;

// Counts the lines of text that begin with start, testing each line start in turn; for example,
// "ab\nb\nab" with "ab" gives 2.
int LinesStartingWith(const std::string& text, const std::string& start) {
  int lines = 0;
  // The break further down matters: once no newline is left, find returns npos and npos + 1 wraps
  // to 0, which would restart the scan at the top forever.
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, start.size(), start) == 0) ++lines;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

// A three-page report-like document: header with a bold title, footer "Seite n/{nb}", bookmarks.
void WriteThreePages(PdfDocument& pdf) {
  // Both callbacks capture pdf by reference and call back into the same document, so pdf must
  // outlive every page break that triggers them.
  pdf.SetHeader([&pdf] {
    pdf.SetFont("Arial", "B", 15);
    pdf.Cell(0, 10, "Erstellt mit dem Veldmark", 0, 0, "C");
    pdf.LineBreak(28);
  });
  pdf.SetFooter([&pdf] {
    pdf.SetY(-15);
    pdf.SetFont("Arial", "I", 8);
    pdf.Cell(135, 10);
    // The footer writes the "{nb}" token literally; the alias declared below makes the saved file
    // show the total instead, which the tests read back as "Seite 1/3" and check that no "{nb}" is
    // left in the bytes.
    pdf.Cell(141, 10, "Seite " + std::to_string(pdf.PageNumber()) + "/{nb}", 0, 0, "R");
  });
  pdf.AliasNumberOfPages("{nb}");
  pdf.AddPage();
  // A top-level entry made on page 1; the outline test expects its destination to be object 1 at
  // height 595.28, the top of the landscape page.
  pdf.Bookmark(Win1252("Erstellt für"));
  pdf.SetFont("Sans", "", 10);
  pdf.SetFillColour(200, 220, 255);
  pdf.Cell(0, 6, Win1252("1.  Erstellt für"), 0, 1, "L", true);
  pdf.SetFont("Arial", "", 10);
  pdf.Cell(30, 10, Win1252("Straße :"));
  // Parentheses, backslashes and the euro sign go through Win1252 here, so the single-byte text
  // must survive PDF string escaping and read back unchanged.
  pdf.Cell(0, 10, Win1252("Hauptstraße 5 (Hinterhaus) C:\\Daten\\ 100 €"), 0, 1);
  // The "U" here is underlining, not a face: the font test expects this to embed DejaVuSans-Bold
  // once, alongside plain DejaVuSans.
  pdf.SetFont("Sans", "BU", 10);
  pdf.Cell(0, 10, Win1252("Größe (fett) \\ unterstrichen"), 1, 1);
  // Level 1 makes this a child of the entry above; qpdf lists it inside that entry's kids.
  pdf.Bookmark("Zweites Kapitel", 1);
  pdf.AddPage();
  pdf.Bookmark("Ergebnisse");
  pdf.SetFont("Times", "", 10);
  // 40 rows of 5 mm add up to 200 mm, more than the 210 mm landscape page leaves below the header,
  // so an automatic break creates page 3 and the expected count becomes 3.
  for (int row = 0; row < 40; ++row) pdf.Cell(0, 5, "Zeile " + std::to_string(row), 0, 1);  // into page 3
}

// SetUp builds and saves the document before each test body, so every test gets a fresh folder,
// document and bytes; a failed Save stops the test before it reads bytes.
class SavedDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteThreePages(pdf);
    ASSERT_TRUE(pdf.Save(file));
    bytes = vmk::testing::ReadFile(file);
  }

  vmk::testing::TempDir folder;
  // Initialised from folder, which is why folder must stay declared above it: members are built in
  // declaration order.
  std::filesystem::path file = folder / "report.pdf";
  PdfDocument pdf;
  std::string bytes;
};

TEST_F(SavedDocument, PassesQpdfAndShowsThreeA4LandscapePages) {
  VMK_REQUIRE_TOOLS("qpdf", "pdfinfo");
  const auto check = RunCommand("qpdf --check " + Quoted(file));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
      << check.output;
  const std::string info = RunCommand("pdfinfo " + Quoted(file)).output;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\n"))) << info;
  // 841.89 x 595.28 pt is A4 on its side: 297 mm x 72 / 25.4 = 841.89 and 210 mm gives 595.28.
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size:\\s+841.89 x 595.28 pts"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Producer:\\s+Veldmark\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("CreationDate:\\s+\\S+"))) << info;
}

TEST_F(SavedDocument, TextsReadBackWithUmlautsEscapesAndThePageCount) {
  VMK_REQUIRE_TOOLS("pdftotext");
  const std::string first = PageText(file, 1);
  EXPECT_NE(first.find("Erstellt mit dem Veldmark"), std::string::npos) << first;
  EXPECT_NE(first.find("1. Erstellt für"), std::string::npos) << first;
  EXPECT_NE(first.find("Straße :"), std::string::npos) << first;
  EXPECT_NE(first.find("Hauptstraße 5 (Hinterhaus) C:\\Daten\\ 100 €"), std::string::npos) << first;
  EXPECT_NE(first.find("Größe (fett) \\ unterstrichen"), std::string::npos) << first;
  EXPECT_NE(first.find("Seite 1/3"), std::string::npos) << first;
  const std::string second = PageText(file, 2);
  EXPECT_NE(second.find("Seite 2/3"), std::string::npos) << second;
  EXPECT_NE(second.find("Zeile 0"), std::string::npos) << second;
  EXPECT_NE(PageText(file, 3).find("Seite 3/3"), std::string::npos);
  // The raw bytes are searched as well, because extracted text could hide a token left inside the
  // page stream.
  EXPECT_EQ(bytes.find("{nb}"), std::string::npos);
}

TEST_F(SavedDocument, UsesTheStandardFacesAndEmbedsTheSansFace) {
  VMK_REQUIRE_TOOLS("pdffonts");
  const std::string fonts = RunCommand("pdffonts " + Quoted(file)).output;
  // The trailing space in "Helvetica " keeps it from matching Helvetica-Bold or Helvetica-Oblique;
  // "Arial" is expected to appear as Helvetica and "Times" as Times-Roman, none embedded.
  for (const char* face : {"Helvetica-Bold", "Helvetica-Oblique", "Helvetica ", "Times-Roman"}) {
    EXPECT_TRUE(
        std::regex_search(fonts, std::regex(std::string("\n") + face + "\\s+Type 1\\s+WinAnsi\\s+no")))
        << face << fonts;
  }
  // Embedded as subsets: a tag before the name, only the glyphs shown, so the file stays small.
  const auto embeddedSubset = [&](const std::string& face) {
    // Six capital letters and a plus sign make the subset tag, and both "yes" columns must be set
    // (embedded, subset).
    const std::regex line("\n[A-Z]{6}\\+" + face + "\\s+TrueType\\s+WinAnsi\\s+yes\\s+yes");
    // Counts every match, so a face written twice yields 2 and fails the check below.
    return std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), line), std::sregex_iterator());
  };
  // Each face once, however often it was selected.
  EXPECT_EQ(embeddedSubset("DejaVuSans"), 1) << fonts;
  EXPECT_EQ(embeddedSubset("DejaVuSans-Bold"), 1) << fonts;
  // Helvetica-Bold is selected in every page header, yet only one font entry may appear for it.
  EXPECT_EQ(LinesStartingWith(fonts, "Helvetica-Bold "), 1) << fonts;
  EXPECT_LT(bytes.size(), 60'000u);
}

TEST_F(SavedDocument, OutlineNamesTheChaptersWithTheirPages) {
  VMK_REQUIRE_TOOLS("qpdf");
  const std::string outline = RunCommand("qpdf --json --json-key=outlines " + Quoted(file)).output;
  const std::regex entry("\"title\": \"([^\"]*)\"");
  std::vector<std::string> titles;
  for (auto it = std::sregex_iterator(outline.begin(), outline.end(), entry); it != std::sregex_iterator();
       ++it) {
    titles.push_back((*it)[1]);
  }
  // Sorting makes the comparison independent of the order in which qpdf prints the entries; the
  // nesting is checked separately through positions in the text.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Ergebnisse", "Erstellt für", "Zweites Kapitel"})) << outline;
  // The level-1 entry is a child of the first chapter (qpdf lists the kids before the title).
  const std::size_t kids = outline.find("\"kids\": [\n");
  EXPECT_LT(kids, outline.find("\"title\": \"Zweites Kapitel\""));
  EXPECT_LT(outline.find("\"title\": \"Zweites Kapitel\""), outline.find("\"title\": \"Erstellt für\""));
  EXPECT_TRUE(
      std::regex_search(outline, std::regex("\"dest\": \\[\\s*\"1 0 R\",\\s*\"/XYZ\",\\s*0,\\s*595.28")))
      << outline;
  // The "Ergebnisse" entry was made right after the second AddPage, so it must point at page 2.
  EXPECT_TRUE(std::regex_search(outline, std::regex("\"destpageposfrom1\": 2"))) << outline;
}

TEST_F(SavedDocument, HoldsTheFileEssentials) {
  // rfind with position 0 checks only the start of the buffer, so this is a starts-with test.
  EXPECT_EQ(bytes.rfind("%PDF-1.3\n", 0), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
  // The first page is object 1, which the catalog opens fitted to the width.
  EXPECT_EQ(bytes.find("1 0 obj\n<</Type /Page "), bytes.find("\n1 0 obj\n") + 1);
  EXPECT_NE(bytes.find("/OpenAction [1 0 R /FitH null] /PageLayout /OneColumn"), std::string::npos);
  EXPECT_NE(bytes.find("/MediaBox [0 0 841.89 595.28]"), std::string::npos);
  EXPECT_NE(bytes.find("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"), std::string::npos);
  EXPECT_NE(bytes.find("/BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding"), std::string::npos);
  // The search starts at object 2 because everything before it is allowed to differ; no stream
  // from there onwards may carry a filter.
  EXPECT_EQ(bytes.find("/Filter", bytes.find("2 0 obj")), std::string::npos);  // nothing compressed
  // Date form D: plus 14 digits for year to second, then the offset from UTC as +HH'mm'.
  EXPECT_TRUE(std::regex_search(bytes, std::regex(R"(/CreationDate \(D:\d{14}[+-]\d\d'\d\d'\))")));
  EXPECT_NE(bytes.find("/Title <FEFF0045007200730074"), std::string::npos);  // "Erst" as UTF-16BE
}

TEST_F(SavedDocument, CrossReferenceTablePointsAtEveryObject) {
  const std::size_t startxref = bytes.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  // startxref plus its newline is 10 bytes; the number after it is the byte offset of the table.
  const std::size_t xref = std::stoul(bytes.substr(startxref + 10));
  // The table must open with a single subsection starting at object 0; count is the number of
  // entries it declares, entry 0 included.
  ASSERT_EQ(bytes.compare(xref, 7, "xref\n0 "), 0);
  const std::size_t countAt = xref + 7;
  const int count = std::stoi(bytes.substr(countAt));
  std::size_t entry = bytes.find('\n', countAt) + 1;
  // Each entry is exactly 20 bytes, ending in space and newline; entry 0 heads the free list with
  // generation 65535.
  EXPECT_EQ(bytes.substr(entry, 20), "0000000000 65535 f \n");
  for (int object = 1; object < count; ++object) {
    entry += 20;
    const std::string line = bytes.substr(entry, 20);
    ASSERT_TRUE(std::regex_match(line, std::regex("\\d{10} 00000 n \n"))) << object << ": " << line;
    const std::size_t offset = std::stoul(line.substr(0, 10));
    // The offset must land on "N 0 obj\n": its digits plus 7 bytes for " 0 obj\n", so object 12
    // compares 9 bytes.
    EXPECT_EQ(bytes.compare(offset, std::to_string(object).size() + 7, std::to_string(object) + " 0 obj\n"),
              0)
        << object;
  }
  // The trailer must follow the last entry directly, which also proves that count matched the
  // entries written.
  EXPECT_EQ(bytes.compare(entry + 20, 8, "trailer\n"), 0);
  EXPECT_NE(bytes.find("/Size " + std::to_string(count) + " /Root "), std::string::npos);
}

struct WordBox {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The boxes pdftotext gives the words of the first page, in points from the top left.
std::vector<WordBox> WordBoxes(const std::filesystem::path& pdf) {
  // -bbox prints HTML with one word element per word; -f 1 -l 1 limits it to page 1 and "-" sends
  // it to standard output.
  const std::string html = RunCommand("pdftotext -bbox -f 1 -l 1 " + Quoted(pdf) + " -").output;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
  std::vector<WordBox> boxes;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return boxes;
}

// The reader places the words with the widths the writer measured them with (standard metrics, or the
// /Widths of the embedded face), so alignment holds in the file.
TEST(PdfAlignment, ReaderFindsTheTextWhereTheCellPutIt) {
  VMK_REQUIRE_TOOLS("pdftotext");
  // Points per millimetre, about 2.835; the writer works in millimetres, pdftotext in points.
  constexpr double k = 72 / 25.4;
  // 28.35 pt / k gives a 10 mm margin.
  const double left = 28.35 / k;  // the page margin
  struct Case {
    const char* family;
    const char* style;
  };
  for (const Case c : {Case{"Helvetica", ""}, Case{"Sans", ""}, Case{"Sans", "B"}, Case{"Times", "I"}}) {
    SCOPED_TRACE(std::string(c.family) + " " + c.style);
    vmk::testing::TempDir folder;
    PdfDocument pdf;
    pdf.AddPage();
    pdf.SetFont(c.family, c.style, 14);
    const double width = pdf.TextWidth("Veldmark");
    pdf.SetY(50);
    // Each cell is 100 mm wide and moves to the next line, giving one word per line at three
    // alignments.
    for (const char* align : {"L", "C", "R"}) pdf.Cell(100, 10, "Veldmark", 0, 1, align);
    ASSERT_TRUE(pdf.Save(folder / "aligned.pdf"));
    const std::vector<WordBox> boxes = WordBoxes(folder / "aligned.pdf");
    ASSERT_EQ(boxes.size(), 3u);
    for (const WordBox& box : boxes) EXPECT_NEAR(box.xMax - box.xMin, width * k, 0.05);
    // Left text starts after a padding of a tenth of the margin: (10 + 1) mm x 2.835 = 31.18 pt.
    EXPECT_NEAR(boxes[0].xMin, (left + left / 10) * k, 0.05);
    // The centred word's midpoint must be the cell's midpoint, 10 + 50 = 60 mm, or 170.08 pt.
    EXPECT_NEAR((boxes[1].xMin + boxes[1].xMax) / 2, (left + 50) * k, 0.05);
    // Right text ends 1 mm before the cell edge at 110 mm: 109 mm x 2.835 = 308.98 pt.
    EXPECT_NEAR(boxes[2].xMax, (left + 100 - left / 10) * k, 0.05);
  }
}

TEST(PdfUnderline, IsDrawnBelowTheTextOfUnderlinedCellsOnly) {
  VMK_REQUIRE_TOOLS("pdftoppm");
  vmk::testing::TempDir folder;
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetY(50);
  pdf.SetFont("Helvetica", "U", 40);
  pdf.Cell(0, 20, "ooooo", 0, 1);
  pdf.SetFont("Helvetica", "", 40);
  pdf.Cell(0, 20, "ooooo", 0, 1);
  ASSERT_TRUE(pdf.Save(folder / "underline.pdf"));
  const testing::RenderedPage page(folder / "underline.pdf", 1, 150);
  ASSERT_TRUE(page.valid());
  // Baselines at 50 + 10 + 0.3 x 14.1 mm and 20 mm further down; the line lies 1.4 to 2.1 mm below.
  const double below = 60 + 0.3 * 40 / (72 / 25.4) + 1.75;
  // A red value below 100 means a dark pixel under the first row; 20 mm lower, under the plain
  // row, the same spot must stay light.
  EXPECT_LT(page.At(30, below).red, 100);
  EXPECT_GT(page.At(30, below + 20).red, 200);
}

TEST(PdfStrings, EscapeTheCharactersThatEndOrBreakAString) {
  struct Case {
    std::string bytes, expected;
  };
  // The Straße literal is split after \xDF so that the "e" is not read as part of the hex escape.
  const Case cases[] = {
      {"plain", "(plain)"},
      {"a(b)c", "(a\\(b\\)c)"},
      {"C:\\x", "(C:\\\\x)"},
      {"\b\t\n\f\r", "(\\b\\t\\n\\f\\r)"},
      {Win1252("Straße"),
       "(Stra\xDF"
       "e)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PdfLiteralString(c.bytes), c.expected) << c.expected;
  // ü becomes 00FC and the Win1252 euro byte goes back to U+20AC, after the FEFF byte-order mark.
  EXPECT_EQ(PdfUtf16String(Win1252("ü€")), "<FEFF00FC20AC>");
  // Numbers carry two decimals, and a value that rounds to zero prints without a minus sign.
  EXPECT_EQ(PdfNumber(-0.001), "0.00");
  EXPECT_EQ(PdfNumber(841.889), "841.89");
}

TEST(PdfSave, UnknownFamilyFallsBackToHelveticaInTheFile) {
  VMK_REQUIRE_TOOLS("pdffonts", "qpdf");
  vmk::testing::TempDir folder;
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetFont("No Such Family Anywhere", "B", 12);
  pdf.Cell(0, 10, "fallback");
  ASSERT_TRUE(pdf.Save(folder / "fallback.pdf"));
  const std::string fonts = RunCommand("pdffonts " + Quoted(folder / "fallback.pdf")).output;
  EXPECT_TRUE(std::regex_search(fonts, std::regex("\nHelvetica-Bold\\s+Type 1\\s+WinAnsi"))) << fonts;
  // pdffonts prints two heading lines, so three newlines mean the file holds exactly one font.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 3) << fonts;  // two heading lines and one face
  EXPECT_EQ(RunCommand("qpdf --check " + Quoted(folder / "fallback.pdf")).status, 0);
}

TEST(PdfSave, DocumentWithoutPagesGetsOneEmptyPage) {
  VMK_REQUIRE_TOOLS("qpdf");
  vmk::testing::TempDir folder;
  PdfDocument pdf;
  ASSERT_TRUE(pdf.Save(folder / "empty.pdf"));
  // Saving a document with no page adds one, so the page number is 1 afterwards.
  EXPECT_EQ(pdf.PageNumber(), 1);
  EXPECT_EQ(RunCommand("qpdf --check " + Quoted(folder / "empty.pdf")).status, 0);
}

TEST(PdfSave, ReplacesAnOldFileAndLeavesNoTemporaryFiles) {
  vmk::testing::TempDir folder;
  const std::filesystem::path file = folder / "VMK_ES_2026-12-11-09-05-07.pdf";
  vmk::testing::WriteFile(file, "old");
  PdfDocument pdf;
  pdf.AddPage();
  pdf.Cell(0, 10, "new");
  ASSERT_TRUE(pdf.Save(file));
  EXPECT_EQ(vmk::testing::ReadFile(file).rfind("%PDF-1.3", 0), 0u);
  // Only the new file remains in the folder, so any temporary file used while writing has been
  // removed or renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(PdfSave, FailsWithoutLeavingAFileWhenTheFolderCannotBeWritten) {
  vmk::testing::TempDir folder;
  PdfDocument pdf;
  pdf.AddPage();
  EXPECT_FALSE(pdf.Save(folder / "missing" / "report.pdf"));
  std::filesystem::create_directory(folder / "taken.pdf");
  // Saving must fail rather than replace a folder with the same name as the file.
  EXPECT_FALSE(pdf.Save(folder / "taken.pdf"));  // a folder of that name cannot be replaced
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.pdf"));
  // After both failures only "taken.pdf" exists; neither "missing" nor any partial file was
  // created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A long document whose footer counts the pages, saved from the pages kept in memory or on disk.
std::string SavedManyPages(const std::filesystem::path& file, const std::filesystem::path* pagesFolder,
                           int rowsBeforeKeeping = 0) {
  PdfDocument pdf;
  // These rows are finished before KeepPagesIn is called, so their pages stay in memory.
  for (int row = 0; row < rowsBeforeKeeping; ++row) pdf.Cell(48, 4, "Vorab " + std::to_string(row), 1, 1);
  if (pagesFolder != nullptr) pdf.KeepPagesIn(*pagesFolder);
  pdf.SetFooter([&pdf] {
    pdf.SetY(-15);
    pdf.SetFont("Sans", "", 8);
    pdf.Cell(0, 10, "Seite " + std::to_string(pdf.PageNumber()) + "/{nb}", 0, 0, "R");
  });
  pdf.AliasNumberOfPages("{nb}");
  pdf.SetFont("Sans", "", 8);
  // 4000 cells of 4 mm run over many pages, so a good number of them are written after
  // KeepPagesIn.
  for (int row = 0; row < 4000; ++row) pdf.Cell(48, 4, "Datensatz " + std::to_string(row), 1, 1);
  EXPECT_TRUE(pdf.Save(file));
  // Saved in different seconds, the files differ in their creation date only.
  return std::regex_replace(vmk::testing::ReadFile(file), std::regex("/CreationDate \\([^)]*\\)"), "");
}

TEST(PdfSave, PagesKeptOnDiskGiveTheSameFileAndLeaveNothingBehind) {
  vmk::testing::TempDir folder;
  const std::filesystem::path missing = folder / "missing";
  const std::string inMemory = SavedManyPages(folder / "memory.pdf", nullptr);
  const std::string onDisk = SavedManyPages(folder / "disk.pdf", &folder.path());
  // A folder that takes no scratch file keeps the pages in memory.
  const std::string fallback = SavedManyPages(folder / "fallback.pdf", &missing);
  EXPECT_EQ(onDisk, inMemory);
  EXPECT_EQ(fallback, inMemory);
  // Pages finished before the scratch file was given stay in memory, the later ones go to disk.
  EXPECT_EQ(SavedManyPages(folder / "late.pdf", &folder.path(), 200),
            SavedManyPages(folder / "late-memory.pdf", nullptr, 200));
  // Five PDFs and nothing else: no scratch file is left, and the "missing" folder was never
  // created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5);
  VMK_REQUIRE_TOOLS("qpdf", "pdftotext");
  EXPECT_EQ(RunCommand("qpdf --check " + Quoted(folder / "disk.pdf")).status, 0);
  const std::string page = PageText(folder / "disk.pdf", 75);
  // 4000 rows fill 91 pages, so page 75 checks both the page alias and pages read back from the
  // scratch file.
  EXPECT_NE(page.find("Seite 75/91"), std::string::npos) << page;
}

}  // namespace
}  // namespace vmk::reports
