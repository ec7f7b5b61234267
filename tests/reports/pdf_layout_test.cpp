// The cursor of the PDF writer: cell geometry, line modes, page breaks with header and footer, wrapped
// multi-line cells and text widths from the standard font metrics.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "reports/pdf_document.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::reports {
namespace {

constexpr double kTolerance = 0.01;  // mm; the margins are 28.35 pt, a hair above 10 mm

TEST(PdfCursor, StartsOnTheMarginsOfAnA4LandscapePage) {
  PdfDocument pdf("L", "mm", "595.28,841.89");
  EXPECT_NEAR(pdf.PageWidth(), 297, kTolerance);
  EXPECT_NEAR(pdf.PageHeight(), 210, kTolerance);
  pdf.AddPage();
  EXPECT_EQ(pdf.PageNumber(), 1);
  EXPECT_NEAR(pdf.X(), 10, kTolerance);
  EXPECT_NEAR(pdf.Y(), 10, kTolerance);

  const PdfDocument portrait("P", "mm", "595.28,841.89");
  EXPECT_NEAR(portrait.PageWidth(), 210, kTolerance);
  EXPECT_NEAR(portrait.PageHeight(), 297, kTolerance);
}

TEST(PdfCursor, CellOfWidthZeroReachesTheRightMargin) {
  PdfDocument pdf;
  pdf.AddPage();
  pdf.Cell(0, 10, "whole line");
  EXPECT_NEAR(pdf.X() - 10, 277, kTolerance);

  pdf.LineBreak(10);
  pdf.Cell(50, 10);
  pdf.Cell(0, 10);
  EXPECT_NEAR(pdf.X(), 287, kTolerance);
}

TEST(PdfCursor, LineModesMoveTheCursorRightToTheNextLineOrBelow) {
  struct Case {
    int lineMode;
    double x, y;
  };
  const Case cases[] = {{0, 20 + 40, 30}, {1, 10, 30 + 8}, {2, 20, 30 + 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineMode);
    PdfDocument pdf;
    pdf.AddPage();
    pdf.SetY(30);
    pdf.Cell(10, 8);
    pdf.Cell(40, 8, "text", 1, c.lineMode, "C", true);
    EXPECT_NEAR(pdf.X(), c.x, kTolerance);
    EXPECT_NEAR(pdf.Y(), c.y, kTolerance);
  }
}

TEST(PdfCursor, LineBreakAndSetYReturnToTheLeftMargin) {
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetY(40);
  pdf.Cell(30, 7);
  pdf.LineBreak();  // the height of the last cell
  EXPECT_NEAR(pdf.X(), 10, kTolerance);
  EXPECT_NEAR(pdf.Y(), 47, kTolerance);
  pdf.Cell(30, 7);
  pdf.LineBreak(4);
  EXPECT_NEAR(pdf.Y(), 51, kTolerance);

  struct Case {
    double y, expected;
  };
  for (const Case c : {Case{-15, 195}, Case{0, 0}, Case{120, 120}, Case{-210, 0}}) {
    SCOPED_TRACE(c.y);
    pdf.Cell(30, 7);
    pdf.SetY(c.y);
    EXPECT_NEAR(pdf.X(), 10, kTolerance);
    EXPECT_NEAR(pdf.Y(), c.expected, kTolerance);
  }
}

// A document whose header and footer record when they run and leave the cursor as the reports do.
class PageBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf.SetHeader([this] {
      events.push_back("header " + std::to_string(pdf.PageNumber()));
      pdf.SetFont("Arial", "B", 15);
      pdf.Cell(0, 10, "Header", 0, 0, "C");
      pdf.LineBreak(28);
    });
    pdf.SetFooter([this] {
      events.push_back("footer " + std::to_string(pdf.PageNumber()));
      pdf.SetY(-15);
      pdf.SetFont("Arial", "I", 8);
      pdf.Cell(0, 10, "Seite " + std::to_string(pdf.PageNumber()) + "/{nb}", 0, 0, "R");
    });
    pdf.AddPage();
    pdf.SetFont("Times", "", 10);
  }

  PdfDocument pdf;
  std::vector<std::string> events;
};

TEST_F(PageBreak, CellPassingTheBreakLineStartsANewPageAtTheSameX) {
  EXPECT_NEAR(pdf.Y(), 38, kTolerance);
  pdf.SetY(179.9);
  pdf.Cell(60, 10);  // bottom at 189.9: still fits
  EXPECT_EQ(pdf.PageNumber(), 1);
  events.clear();

  pdf.Cell(40, 10.5, "", 0, 2);  // bottom at 190.4
  EXPECT_EQ(pdf.PageNumber(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"footer 1", "header 2"}));
  EXPECT_NEAR(pdf.X(), 70, kTolerance);
  EXPECT_NEAR(pdf.Y(), 38 + 10.5, kTolerance);  // drawn where the header left the cursor
}

TEST_F(PageBreak, HeaderAndFooterDoNotBreakPagesNorChangeTheBodyFont) {
  const double bodyWidth = pdf.TextWidth("Hello");
  pdf.SetY(185);
  pdf.Cell(0, 10);  // the footer then draws at 195 to 205 mm, below the break line
  pdf.Cell(0, 10);
  pdf.Cell(0, 10);
  EXPECT_EQ(pdf.PageNumber(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"header 1", "footer 1", "header 2"}));
  EXPECT_DOUBLE_EQ(pdf.TextWidth("Hello"), bodyWidth);
}

TEST_F(PageBreak, SaveRunsTheFooterOfTheLastPageOnce) {
  vmk::testing::TempDir folder;
  EXPECT_TRUE(pdf.Save(folder / "a.pdf"));
  EXPECT_EQ(events, (std::vector<std::string>{"header 1", "footer 1"}));
}

TEST(PdfTextWidth, FollowsTheStandardMetricsOfTheFace) {
  struct Case {
    const char* family;
    const char* style;
    std::string text;
    int thousandths;  // width at 1 pt in 1/1000 pt
  };
  const Case cases[] = {
      {"Helvetica", "", "Hello", 722 + 556 + 222 + 222 + 556},
      {"Helvetica", "B", "Hello", 722 + 556 + 278 + 278 + 611},
      {"Times", "", "Hello", 722 + 444 + 278 + 278 + 500},
      {"Courier", "BI", "Hello", 5 * 600},
      // Windows-1252 codes: quotesingle (not quoteright), euro, a umlaut, sharp s, bullet
      {"Helvetica", "", "'", 191},
      {"Helvetica", "", "\x80", 556},
      {"Helvetica", "", text::Win1252("äß"), 556 + 611},
      {"Helvetica", "", "\x95", 350},
      {"Symbol", "", "a", 631},  // alpha, by the face's own code
      {"ZapfDingbats", "", "a", 789},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.style + " " + c.text);
    PdfDocument pdf;
    pdf.SetFont(c.family, c.style, 10);
    EXPECT_NEAR(pdf.TextWidth(c.text), c.thousandths / 100.0 * 25.4 / 72, 1e-9);
  }
}

TEST(PdfTextWidth, ArialInAnyCaseIsHelvetica) {
  PdfDocument pdf;
  pdf.SetFont("Helvetica", "B", 12);
  const double helvetica = pdf.TextWidth("Veldmark Sanktionslisten");
  for (const char* family : {"arial", "Arial", "ARIAL", "  aRiAl "}) {
    SCOPED_TRACE(family);
    pdf.SetFont(family, "B", 12);
    EXPECT_DOUBLE_EQ(pdf.TextWidth("Veldmark Sanktionslisten"), helvetica);
  }
  pdf.SetFont("Times", "B", 12);
  EXPECT_NE(pdf.TextWidth("Veldmark Sanktionslisten"), helvetica);
}

TEST(PdfTextWidth, EmptyFamilyKeepsTheFamilyAndUnknownFamiliesAreHelvetica) {
  PdfDocument pdf;
  pdf.SetFont("Courier", "", 10);
  pdf.SetFont("", "B", 20);
  EXPECT_NEAR(pdf.TextWidth("abc"), 3 * 600 / 50.0 * 25.4 / 72, 1e-9);
  pdf.SetFont("No Such Family Anywhere", "B", 10);
  EXPECT_NEAR(pdf.TextWidth("Hello"), 2445 / 100.0 * 25.4 / 72, 1e-9);
}

// The texts of the lines a saved page shows, in drawing order (the content streams are uncompressed).
std::vector<std::string> DrawnTexts(const std::string& pdfBytes) {
  std::vector<std::string> texts;
  const std::regex shown(R"(Td \(((?:[^\\)]|\\.)*)\) Tj)");
  for (auto it = std::sregex_iterator(pdfBytes.begin(), pdfBytes.end(), shown); it != std::sregex_iterator();
       ++it) {
    texts.push_back((*it)[1]);
  }
  return texts;
}

TEST(PdfMultiCell, WrapsALongTextAtBlanksToTheUsableWidth) {
  std::string text;
  for (int word = 0; text.size() < 300; ++word)
    text += std::string(word % 4 + 3, static_cast<char>('a' + word % 26)) + " ";
  text.resize(300);
  text.back() = 'z';
  vmk::testing::TempDir folder;
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetFont("Helvetica", "", 10);
  const double top = pdf.Y();
  pdf.MultiCell(0, 5, text);
  ASSERT_TRUE(pdf.Save(folder / "wrap.pdf"));

  const std::vector<std::string> lines = DrawnTexts(vmk::testing::ReadFile(folder / "wrap.pdf"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NEAR(pdf.Y() - top, 5.0 * static_cast<double>(lines.size()), kTolerance);
  EXPECT_NEAR(pdf.X(), 10, kTolerance);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(pdf.TextWidth(line), 275 + 1e-9) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
  // Each line is as full as it can be: the next word would not have fitted.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
    EXPECT_GT(pdf.TextWidth(lines[i] + " " + nextWord), 275) << lines[i];
  }
}

TEST(PdfMultiCell, BreaksAtLineFeedsAndInsideWordsTooLongForALine) {
  struct Case {
    const char* name;
    double width;
    std::string text;
    std::vector<std::string> lines;
  };
  // Courier 10 pt: 600/1000 x 10 pt = 2.1167 mm per character; 30 mm less 2 mm of cell margins take 13.
  const Case cases[] = {
      {"line feeds", 30, "one\ntwo\r\n\nthree", {"one", "two", "", "three"}},
      {"long word", 30, "abcdefghijklmnopqrstuvwxyz", {"abcdefghijklm", "nopqrstuvwxyz"}},
      {"blank then long word", 30, "ab abcdefghijklmnopq", {"ab", "abcdefghijklm", "nopq"}},
      {"exact fit", 30, "abcdefghijklm nop", {"abcdefghijklm", "nop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmk::testing::TempDir folder;
    PdfDocument pdf;
    pdf.AddPage();
    pdf.SetFont("Courier", "", 10);
    pdf.SetY(50);
    pdf.Cell(20, 6);
    pdf.MultiCell(c.width, 6, c.text);
    EXPECT_NEAR(pdf.Y(), 50 + 6.0 * static_cast<double>(c.lines.size()), kTolerance);
    ASSERT_TRUE(pdf.Save(folder / "lines.pdf"));
    std::vector<std::string> drawn;  // an empty line is a cell without text
    for (const std::string& line : c.lines) {
      if (!line.empty()) drawn.push_back(line);
    }
    EXPECT_EQ(DrawnTexts(vmk::testing::ReadFile(folder / "lines.pdf")), drawn);
  }
}

TEST(PdfMultiCell, LinesPassingTheBreakLineContinueOnTheNextPage) {
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetFont("Helvetica", "", 10);
  pdf.SetY(174.9);
  pdf.MultiCell(0, 5, "1\n2\n3\n4\n5");  // three lines fit, the fourth would end at 194.9
  EXPECT_EQ(pdf.PageNumber(), 2);
  EXPECT_NEAR(pdf.Y(), 10 + 2 * 5, kTolerance);
}

// What a page's content stream draws: texts with the cell left and baseline they were placed at, and
// rectangles, in millimetres from the top left. One entry per page, in page order.
struct DrawnPage {
  struct Text {
    std::string text;
    double x, baseline;
  };
  struct Rectangle {
    double x, top, width, height;
  };
  std::vector<Text> texts;
  std::vector<Rectangle> rectangles;
};

std::vector<DrawnPage> DrawnPages(const std::string& pdfBytes) {
  constexpr double mm = 25.4 / 72;
  const std::regex stream("stream\n([^]*?)\nendstream");
  const std::regex text(R"(([-\d.]+) ([-\d.]+) Td \(((?:[^\\)]|\\.)*)\) Tj)");
  const std::regex rectangle(R"(([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) re [SBf])");
  std::vector<DrawnPage> pages;
  for (auto s = std::sregex_iterator(pdfBytes.begin(), pdfBytes.end(), stream); s != std::sregex_iterator();
       ++s) {
    const std::string content = (*s)[1];
    if (content.find(" w\n") == std::string::npos) continue;  // not a page's content
    DrawnPage page;
    for (auto t = std::sregex_iterator(content.begin(), content.end(), text); t != std::sregex_iterator();
         ++t)
      page.texts.push_back({(*t)[3], std::stod((*t)[1]) * mm, 210 - std::stod((*t)[2]) * mm});
    for (auto r = std::sregex_iterator(content.begin(), content.end(), rectangle);
         r != std::sregex_iterator(); ++r) {
      page.rectangles.push_back({std::stod((*r)[1]) * mm, 210 - std::stod((*r)[2]) * mm,
                                 std::stod((*r)[3]) * mm, -std::stod((*r)[4]) * mm});
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// The file without its creation date, which is the only part two saves of one layout may differ in.
std::string WithoutDate(const std::string& pdfBytes) {
  return std::regex_replace(pdfBytes, std::regex(R"(/CreationDate \([^)]*\))"), "");
}

TEST(PdfRow, RowsWhoseTextsFitAreTheCellsTheyReplace) {
  vmk::testing::TempDir folder;
  PdfDocument row, cells;
  for (PdfDocument* pdf : {&row, &cells}) {
    pdf->SetHeader([pdf] { pdf->LineBreak(28); });
    pdf->SetFooter([pdf] { pdf->SetY(-15), pdf->Cell(0, 10, "Seite {nb}"); });
    pdf->AddPage();
    pdf->SetFont("Times", "", 10);
    pdf->SetFillColour(255, 220, 200);
  }
  for (double y : {50.0, 186.0}) {  // the second row passes the break line and moves to page 2
    row.SetY(y);
    cells.SetY(y);
    row.Row({{30, "Name", 1, "L", true}, {22, "3", 1, "C"}, {40, "right", 0, "R"}, {0, "rest of the line"}},
            6, 4);
    cells.Cell(30, 6, "Name", 1, 0, "L", true);
    cells.Cell(22, 6, "3", 1, 0, "C");
    cells.Cell(40, 6, "right", 0, 0, "R");
    cells.Cell(0, 6, "rest of the line");
    EXPECT_NEAR(row.X(), cells.X(), kTolerance);
    EXPECT_NEAR(row.Y(), cells.Y(), kTolerance);
  }
  EXPECT_EQ(row.PageNumber(), 2);
  ASSERT_TRUE(row.Save(folder / "row.pdf"));
  ASSERT_TRUE(cells.Save(folder / "cells.pdf"));
  EXPECT_EQ(WithoutDate(vmk::testing::ReadFile(folder / "row.pdf")),
            WithoutDate(vmk::testing::ReadFile(folder / "cells.pdf")));
}

TEST(PdfRow, TextWiderThanItsCellWrapsInsideItAndTheWholeRowGrows) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Courier 10 pt: 2.1167 mm per character; a cell of 30 mm less 2 mm of margins takes 13 characters.
  const Case cases[] = {
      {"at blanks", "Schmidt Maschinen Bau GmbH", {"Schmidt", "Maschinen Bau", "GmbH"}},
      {"a word wider than the cell",
       "Schmidt Praezisionstechnik GmbH",
       {"Schmidt", "Praezisionste", "chnik GmbH"}},
      {"line feeds", "eins\nzwei", {"eins", "zwei"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmk::testing::TempDir folder;
    PdfDocument pdf;
    pdf.AddPage();
    pdf.SetFont("Courier", "", 10);
    pdf.SetY(50);
    pdf.Cell(20, 6);
    pdf.Row({{30, c.text, 1, "L"}, {22, "7", 1, "C"}, {0, "Berlin", 1}}, 6, 4);
    const double height = 6 + 4.0 * static_cast<double>(c.lines.size() - 1);
    EXPECT_NEAR(pdf.X(), 287, kTolerance);
    EXPECT_NEAR(pdf.Y(), 50 + height - 6, kTolerance);  // on the row's last line
    pdf.LineBreak(6);
    EXPECT_NEAR(pdf.Y(), 50 + height, kTolerance);
    ASSERT_TRUE(pdf.Save(folder / "row.pdf"));

    const std::vector<DrawnPage> pages = DrawnPages(vmk::testing::ReadFile(folder / "row.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    // Every cell of the row is framed over the row's whole height, side by side.
    ASSERT_EQ(pages[0].rectangles.size(), 3u);
    double left = 30;
    for (const auto& frame : pages[0].rectangles) {
      EXPECT_NEAR(frame.x, left, kTolerance);
      EXPECT_NEAR(frame.top, 50, kTolerance);
      EXPECT_NEAR(frame.height, height, kTolerance);
      left += frame.width;
    }
    EXPECT_NEAR(left, 287, kTolerance);
    // The wrapped lines, one below the other inside the first cell; the other cells on the first line.
    std::vector<std::string> lines;
    for (const auto& text : pages[0].texts) {
      if (text.x >= 60) {
        EXPECT_NEAR(text.baseline, 50 + 3 + 0.3 * 10 * 25.4 / 72, 0.01) << text.text;
        continue;
      }
      EXPECT_NEAR(text.x, 31, kTolerance);
      EXPECT_NEAR(text.baseline, 50 + 3 + 0.3 * 10 * 25.4 / 72 + 4.0 * static_cast<double>(lines.size()),
                  0.01)
          << text.text;
      EXPECT_LE(pdf.TextWidth(text.text), 28 + 1e-9) << text.text;
      lines.push_back(text.text);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(PageBreak, RowThatDoesNotFitMovesToTheNextPageWhole) {
  pdf.SetY(180);
  pdf.Row({{40, "eins\nzwei\ndrei", 1}, {0, "x", 1}}, 5, 5);  // three lines of 5 mm would end at 195 mm
  EXPECT_EQ(pdf.PageNumber(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"header 1", "footer 1", "header 2"}));
  EXPECT_NEAR(pdf.Y(), 38 + 10, kTolerance);
  vmk::testing::TempDir folder;
  ASSERT_TRUE(pdf.Save(folder / "moved.pdf"));
  const std::vector<DrawnPage> pages = DrawnPages(vmk::testing::ReadFile(folder / "moved.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].rectangles.empty());
  ASSERT_EQ(pages[1].rectangles.size(), 2u);
  EXPECT_NEAR(pages[1].rectangles[0].top, 38, kTolerance);
  EXPECT_NEAR(pages[1].rectangles[0].height, 15, kTolerance);
}

TEST_F(PageBreak, RowTallerThanAPageContinuesOnTheFollowingPages) {
  // 60 lines of 5 mm; a page holds 30 of them between the header (38 mm) and the break line (190 mm).
  std::string text;
  for (int line = 1; line <= 60; ++line) text += "L" + std::to_string(line) + "\n";
  text.pop_back();
  struct Case {
    const char* name;
    double y;
  };
  for (const Case& c : {Case{"from the middle of a page", 100}, Case{"from the top of a page", 38}}) {
    SCOPED_TRACE(c.name);
    PdfDocument tall;
    tall.SetHeader([&] { tall.LineBreak(28); });
    tall.AddPage();
    tall.SetFont("Helvetica", "", 10);
    tall.SetY(c.y);
    tall.Row({{40, text, 1}, {0, "Wert", 1}}, 5, 5);
    const int firstPage = c.y > 38 ? 2 : 1;  // a page that holds nothing yet is not skipped
    EXPECT_EQ(tall.PageNumber(), firstPage + 1);
    EXPECT_NEAR(tall.Y(), 38 + 29 * 5, kTolerance);
    vmk::testing::TempDir folder;
    ASSERT_TRUE(tall.Save(folder / "tall.pdf"));
    const std::vector<DrawnPage> pages = DrawnPages(vmk::testing::ReadFile(folder / "tall.pdf"));
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(firstPage + 1));
    std::string shown;
    for (int page = firstPage - 1; page <= firstPage; ++page) {
      ASSERT_EQ(pages[page].rectangles.size(), 2u);
      EXPECT_NEAR(pages[page].rectangles[0].top, 38, kTolerance);
      EXPECT_NEAR(pages[page].rectangles[0].height, 150, kTolerance);
      for (const auto& drawn : pages[page].texts) {
        EXPECT_LE(drawn.baseline, 190) << drawn.text;
        shown += drawn.text + "\n";
      }
    }
    // The first cell's lines of each page, then the other cell's, which has one line only.
    const std::size_t split = text.find("L31");
    EXPECT_EQ(shown, text.substr(0, split) + "Wert\n" + text.substr(split) + "\n");
  }
}

TEST(PdfRow, ARowWithoutPagesOfItsOwnStillEnds) {
  // A line higher than a page cannot fit anywhere: it is drawn once, not pushed from page to page.
  PdfDocument pdf;
  pdf.AddPage();
  pdf.SetFont("Helvetica", "", 10);
  pdf.Row({{20, "eins zwei drei vier", 1}}, 250, 250);
  EXPECT_LE(pdf.PageNumber(), 5);
}

}  // namespace
}  // namespace vmk::reports
