// Serialises a finished document into the bytes of a PDF 1.3 file: pages, the shared resources, fonts,
// images, the outline, the information dictionary and catalog, the cross-reference table and trailer.
#pragma once

#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "reports/pdf_fonts.h"
#include "reports/pdf_images.h"

namespace vmk::reports {

struct PdfOutlineEntry {
  std::string title;  // Windows-1252
  int level = 0;
  int page = 1;        // 1-based
  double yPoints = 0;  // target position from the bottom edge, in points
};

struct PdfFileContents {
  double pageWidthPoints = 0;
  double pageHeightPoints = 0;
  std::size_t pageCount = 0;
  // Fills in the content stream of a page (0-based); false when it cannot be had.
  std::function<bool(std::size_t, std::string&)> pageContent;
  std::span<const FontFace> fonts;   // referenced as /F1, /F2, ... in the order given
  std::span<const PdfImage> images;  // referenced as /I1, /I2, ...
  std::span<const PdfOutlineEntry> outline;
  std::string producer;
  std::time_t created = 0;
};

// Resource names the content streams use for the font or image at a 0-based position.
std::string FontResourceName(std::size_t index);
std::string ImageResourceName(std::size_t index);

// Writes the whole file of a document with at least one page through `write`, a piece at a time, so
// that no more than one page is held at once. The pages are the objects 1, 3, 5, ... (each followed by
// its content stream), so the first page is object 1. False when a page could not be had or `write`
// failed.
bool WritePdfFile(const PdfFileContents& contents, const std::function<bool(std::string_view)>& write);

}  // namespace vmk::reports
