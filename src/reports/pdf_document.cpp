#include "reports/pdf_document.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "platform/run_files.h"
#include "reports/pdf_file_writer.h"
#include "reports/pdf_fonts.h"
#include "reports/pdf_images.h"
#include "reports/pdf_syntax.h"
#include "reports/truetype_subset.h"

namespace vmk::reports {
namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kA4WidthPoints = 595.28;
constexpr double kA4HeightPoints = 841.89;
constexpr double kMarginPoints = 28.35;
constexpr double kLineWidthPoints = 0.567;
constexpr int kUnderlinePosition = -100;  // 1/1000 em below the baseline
constexpr int kUnderlineThickness = 50;

double PointsPerUnit(std::string_view unit) {
  if (unit == "pt") return 1.0;
  if (unit == "cm") return 72.0 / 2.54;
  if (unit == "in") return 72.0;
  return kPointsPerMillimetre;
}

// "width,height" in points; A4 when the text is not two positive numbers.
std::pair<double, double> PageSizePoints(std::string_view size) {
  const auto comma = size.find(',');
  double width = 0, height = 0;
  if (comma != std::string_view::npos) {
    const std::string_view first = size.substr(0, comma), second = size.substr(comma + 1);
    std::from_chars(first.data(), first.data() + first.size(), width);
    std::from_chars(second.data(), second.data() + second.size(), height);
  }
  if (width > 0 && height > 0) return {width, height};
  return {kA4WidthPoints, kA4HeightPoints};
}

struct StyleFlags {
  bool bold = false, italic = false, underline = false;
};

StyleFlags ParseStyle(std::string_view style) {
  StyleFlags flags;
  for (const char c : style) {
    if (c == 'B' || c == 'b') flags.bold = true;
    if (c == 'I' || c == 'i') flags.italic = true;
    if (c == 'U' || c == 'u') flags.underline = true;
  }
  return flags;
}

// The text broken into lines no wider than maxWidth (1/1000 em of the face): at the last blank that
// fits, inside a word when it alone is too wide, and at every line feed.
std::vector<std::string> WrapLines(std::string_view text, const FontFace& face, double maxWidth) {
  std::string s;
  for (const char c : text) {
    if (c != '\r') s += c;
  }
  std::vector<std::string> lines;
  std::size_t start = 0, i = 0, blank = std::string::npos;
  long long width = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      lines.push_back(s.substr(start, i - start));
      start = ++i, blank = std::string::npos, width = 0;
      continue;
    }
    if (c == ' ') blank = i;
    width += face.widths[static_cast<unsigned char>(c)];
    if (width <= maxWidth) {
      ++i;
      continue;
    }
    if (blank != std::string::npos) {
      lines.push_back(s.substr(start, blank - start));
      i = blank + 1;
    } else {
      if (i == start) ++i;  // a character wider than the line still takes a line of its own
      lines.push_back(s.substr(start, i - start));
    }
    start = i, blank = std::string::npos, width = 0;
  }
  if (start < s.size() || lines.empty()) lines.push_back(s.substr(start));
  return lines;
}

void ReplaceAll(std::string& content, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = content.find(from); at != std::string::npos;
       at = content.find(from, at + to.size())) {
    content.replace(at, from.size(), to);
  }
}

// Runs an operation of the document; an exception (out of memory while building the pages) ends that
// operation without leaving the writer.
template <typename Operation>
void Guarded(Operation operation) {
  try {
    operation();
  } catch (...) {
  }
}

// The content streams of a document's pages: the page being drawn in memory, the finished ones in a
// scratch file once one is given, so that a report of many thousand pages does not fill the memory.
class PageStore {
 public:
  PageStore() = default;
  ~PageStore() {
    if (scratch_ >= 0) ::close(scratch_);
  }
  PageStore(const PageStore&) = delete;
  PageStore& operator=(const PageStore&) = delete;

  // Finished pages go to a scratch file in the folder from now on; where it takes none, they stay here.
  void KeepIn(const std::filesystem::path& folder) {
    if (scratch_ < 0) scratch_ = platform::OpenScratchFile(folder);
  }

  void Open(std::string start) {
    if (count_ > 0) Finish();
    current_ = std::move(start);
    ++count_;
  }
  std::string& Current() { return current_; }
  std::size_t Count() const { return count_; }

  // The content of a page, the current one included; false when it cannot be read back.
  bool Read(std::size_t page, std::string& content) const {
    if (page + 1 == count_) {
      content = current_;
      return true;
    }
    // The pages finished before there was a scratch file stayed in memory.
    if (page < kept_.size()) {
      content = kept_[page];
      return true;
    }
    const auto [offset, length] = spooled_[page - kept_.size()];
    content.resize(length);
    std::size_t got = 0;
    while (got < length) {
      const ssize_t read =
          ::pread(scratch_, content.data() + got, length - got, static_cast<off_t>(offset + got));
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) return false;
      got += static_cast<std::size_t>(read);
    }
    return !failed_;
  }

 private:
  void Finish() {
    if (scratch_ < 0) {
      kept_.push_back(std::move(current_));
      return;
    }
    spooled_.emplace_back(spooledBytes_, current_.size());
    std::string_view rest = current_;
    while (!rest.empty() && !failed_) {
      const ssize_t written = ::pwrite(scratch_, rest.data(), rest.size(), static_cast<off_t>(spooledBytes_));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) failed_ = true;
      if (written > 0) {
        rest.remove_prefix(static_cast<std::size_t>(written));
        spooledBytes_ += static_cast<std::size_t>(written);
      }
    }
  }

  int scratch_ = -1;
  std::string current_;
  std::size_t count_ = 0;
  std::vector<std::string> kept_;                             // the finished pages before a scratch file
  std::vector<std::pair<std::size_t, std::size_t>> spooled_;  // offset and length of each in the file
  std::size_t spooledBytes_ = 0;
  bool failed_ = false;  // a finished page did not reach the scratch file
};

const FontFace& DefaultFace() {
  static const FontFace face = *BuiltInFace("helvetica", false, false);
  return face;
}

}  // namespace

struct PdfDocument::State {
  struct FontChoice {
    std::string family;  // normalised
    StyleFlags style;
    double sizePoints = 12;
    std::optional<std::size_t> face;
  };
  struct Colour {
    int red = 0, green = 0, blue = 0;
  };

  double scale = kPointsPerMillimetre;  // points per user unit
  double widthPoints = 0, heightPoints = 0;
  double width = 0, height = 0;
  double leftMargin = 0, topMargin = 0, rightMargin = 0, breakMargin = 0, cellMargin = 0, lineWidth = 0;

  PageStore pages;
  bool pageOpen = false;
  bool inCallback = false;
  double x = 0, y = 0, lastHeight = 0;
  double bodyTop = 0;  // where the header left the cursor on the current page

  FontChoice font;
  Colour fill;
  std::vector<FontFace> faces;
  std::vector<std::array<bool, 256>> usedBytes;  // per face, the bytes its texts show
  std::map<std::string, std::size_t> faceByKey;
  std::vector<PdfImage> images;
  std::map<std::string, std::size_t> imageByFile;
  std::vector<PdfOutlineEntry> outline;
  std::string alias;
  std::function<void()> header, footer;

  State(std::string_view orientation, std::string_view unit, std::string_view size) {
    scale = PointsPerUnit(unit);
    auto [w, h] = PageSizePoints(size);
    if (!orientation.empty() && (orientation[0] == 'L' || orientation[0] == 'l')) std::swap(w, h);
    widthPoints = w, heightPoints = h;
    width = w / scale, height = h / scale;
    leftMargin = topMargin = rightMargin = kMarginPoints / scale;
    breakMargin = 2 * leftMargin;
    cellMargin = leftMargin / 10;
    lineWidth = kLineWidthPoints / scale;
  }

  const FontFace& Face() const { return font.face ? faces[*font.face] : DefaultFace(); }
  double FontSize() const { return font.sizePoints / scale; }
  double TextWidth(std::string_view text) const {
    return static_cast<double>(Face().Width(text)) * font.sizePoints / 1000.0 / scale;
  }

  // Points from the left and from the bottom edge, as the content stream counts them.
  std::string At(double ux, double uy) const {
    return PdfNumber(ux * scale) + " " + PdfNumber((height - uy) * scale);
  }

  void Out(const std::string& operators) { pages.Current() += operators; }

  void RunCallback(const std::function<void()>& callback) {
    if (!callback) return;
    inCallback = true;
    try {
      callback();
    } catch (...) {
      // A failing header or footer leaves its page as far as it got; the document goes on.
    }
    inCallback = false;
  }

  void SelectFont(std::string_view family, std::string_view style, double sizePoints) {
    std::string name = family.empty() ? font.family : NormalisedFamily(family);
    if (name.empty()) name = "helvetica";
    const StyleFlags flags = ParseStyle(style);
    const std::string key = name + (flags.bold ? "|B" : "|") + (flags.italic ? "I" : "");
    auto known = faceByKey.find(key);
    if (known == faceByKey.end())
      known = faceByKey.emplace(key, AddFace(ResolveFace(name, flags.bold, flags.italic))).first;
    font = {name, flags, sizePoints, known->second};
  }

  // The position of the face, added once even when several family names resolve to it.
  std::size_t AddFace(FontFace face) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].baseName == face.baseName && faces[i].embedded.has_value() == face.embedded.has_value())
        return i;
    }
    faces.push_back(std::move(face));
    usedBytes.emplace_back();
    return faces.size() - 1;
  }

  void EnsureFont() {
    if (!font.face) SelectFont(font.family, "", font.sizePoints);
  }

  void EnsurePage() {
    if (!pageOpen) AddPage();
  }

  void ClosePage() {
    if (!pageOpen) return;
    RunCallback(footer);
    pageOpen = false;
  }

  void AddPage() {
    if (inCallback) return;  // a header or footer cannot start pages of its own
    const FontChoice keptFont = font;
    const Colour keptFill = fill;
    ClosePage();
    pages.Open(PdfNumber(lineWidth * scale) + " w\n");
    pageOpen = true;
    x = leftMargin, y = topMargin;
    // The body goes on in its own font and colour whatever the footer and header select.
    font = keptFont, fill = keptFill;
    RunCallback(header);
    font = keptFont, fill = keptFill;
    bodyTop = y;
  }

  double PageBreakTrigger() const { return height - breakMargin; }

  void Cell(double w, double h, std::string_view text, int border, int lineMode, std::string_view align,
            bool filled) {
    EnsurePage();
    if (!inCallback && y + h > PageBreakTrigger()) {  // automatic page breaks are always on
      const double keptX = x;
      AddPage();
      x = keptX;
    }
    if (w == 0) w = width - rightMargin - x;
    if (filled || border != 0) DrawFrame(w, h, filled, border != 0);
    if (!text.empty()) DrawText(w, h, text, align);
    lastHeight = h;
    if (lineMode == 1) {
      x = leftMargin, y += h;
    } else if (lineMode == 2) {
      y += h;
    } else {
      x += w;
    }
  }

  void DrawFrame(double w, double h, bool filled, bool framed) {
    std::string operators = "q ";
    if (filled) {
      operators += PdfNumber(fill.red / 255.0) + " " + PdfNumber(fill.green / 255.0) + " " +
                   PdfNumber(fill.blue / 255.0) + " rg ";
    }
    operators += At(x, y) + " " + PdfNumber(w * scale) + " " + PdfNumber(-h * scale) + " re ";
    operators += filled && framed ? "B" : filled ? "f" : "S";
    Out(operators + " Q\n");
  }

  void DrawText(double w, double h, std::string_view text, std::string_view align) {
    EnsureFont();
    const double textWidth = TextWidth(text);
    double textX = x + cellMargin;
    if (!align.empty() && (align[0] == 'R' || align[0] == 'r')) textX = x + w - cellMargin - textWidth;
    if (!align.empty() && (align[0] == 'C' || align[0] == 'c')) textX = x + (w - textWidth) / 2;
    const double baseline = y + h / 2 + 0.3 * FontSize();
    NoteBytes(*font.face, text);
    std::string operators = "BT " + FontResourceName(*font.face) + " " + PdfNumber(font.sizePoints) + " Tf " +
                            At(textX, baseline) + " Td " + PdfLiteralString(text) + " Tj ET\n";
    if (font.style.underline) {
      const double top = baseline - kUnderlinePosition / 1000.0 * FontSize();
      operators += At(textX, top) + " " + PdfNumber(textWidth * scale) + " " +
                   PdfNumber(-kUnderlineThickness / 1000.0 * font.sizePoints) + " re f\n";
    }
    Out(operators);
  }

  // The page count that replaces the alias is shown in the same face.
  void NoteBytes(std::size_t face, std::string_view text) {
    std::array<bool, 256>& used = usedBytes[face];
    for (const char c : text) used[static_cast<unsigned char>(c)] = true;
    if (!alias.empty() && text.find(alias) != std::string_view::npos) {
      for (char digit = '0'; digit <= '9'; ++digit) used[static_cast<unsigned char>(digit)] = true;
    }
  }

  // The faces as the file embeds them: an installed face holds only the glyphs of the bytes shown.
  std::vector<FontFace> EmbeddedFaces() const {
    std::vector<FontFace> embedded = faces;
    for (std::size_t i = 0; i < embedded.size(); ++i) {
      FontFace& face = embedded[i];
      if (!face.embedded) continue;
      std::optional<std::string> subset = SubsetTrueType(face.embedded->fontFile, usedBytes[i]);
      if (!subset) continue;  // a file the subsetter cannot read goes in whole
      face.embedded->fontFile = std::move(*subset);
      face.baseName = SubsetTag(usedBytes[i]) + "+" + face.baseName;
    }
    return embedded;
  }

  void MultiCell(double w, double lineHeight, std::string_view text) {
    EnsurePage();
    EnsureFont();
    if (w == 0) w = width - rightMargin - x;
    const double maxWidth = (w - 2 * cellMargin) * scale * 1000.0 / font.sizePoints;
    for (const std::string& line : WrapLines(text, Face(), maxWidth))
      Cell(w, lineHeight, line, 0, 2, "L", false);
    x = leftMargin;
  }

  // The lines of a cell's text: the text itself when it fits the usable width on one line.
  std::vector<std::string> CellLines(double w, std::string_view text) const {
    const double usable = w - 2 * cellMargin;
    if (usable <= 0 || (text.find('\n') == std::string_view::npos && TextWidth(text) <= usable))
      return {std::string(text)};
    return WrapLines(text, Face(), usable * scale * 1000.0 / font.sizePoints);
  }

  void Row(const std::vector<RowCell>& cells, double h, double lineHeight) {
    EnsurePage();
    EnsureFont();
    std::vector<double> widths;
    std::vector<std::vector<std::string>> lines;
    std::size_t count = 1;  // lines of the row
    double right = x;
    for (const RowCell& cell : cells) {
      widths.push_back(cell.width == 0 ? width - rightMargin - right : cell.width);
      right += widths.back();
      lines.push_back(CellLines(widths.back(), cell.text));
      count = std::max(count, lines.back().size());
    }
    if (count == 1) {  // the plain cells, exactly as they are drawn one by one
      for (const RowCell& cell : cells) Cell(cell.width, h, cell.text, cell.border, 0, cell.align, cell.fill);
      return;
    }
    const auto rowHeight = [&](std::size_t n) { return h + static_cast<double>(n - 1) * lineHeight; };
    const double left = x;
    // The whole row goes to the next page, unless this page holds nothing yet that a new one would not.
    if (!inCallback && y + rowHeight(count) > PageBreakTrigger() && y > bodyTop) {
      AddPage();
      x = left;
    }
    for (std::size_t first = 0;;) {
      // As many lines as fit here, at least one, so that a row taller than a page still ends.
      std::size_t part = count - first;
      while (!inCallback && part > 1 && y + rowHeight(part) > PageBreakTrigger()) --part;
      DrawRowPart(cells, widths, lines, first, part, h, lineHeight);
      first += part;
      if (first >= count) {
        y += static_cast<double>(part - 1) * lineHeight;
        x = right;
        lastHeight = h;
        return;
      }
      AddPage();
      x = left;
    }
  }

  // Lines first .. first + part - 1 of every cell, each cell framed and filled over the part's height.
  void DrawRowPart(const std::vector<RowCell>& cells, const std::vector<double>& widths,
                   const std::vector<std::vector<std::string>>& lines, std::size_t first, std::size_t part,
                   double h, double lineHeight) {
    const double left = x, top = y;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const RowCell& cell = cells[i];
      if (cell.fill || cell.border != 0)
        DrawFrame(widths[i], h + static_cast<double>(part - 1) * lineHeight, cell.fill, cell.border != 0);
      for (std::size_t line = first; line < first + part && line < lines[i].size(); ++line) {
        y = top + static_cast<double>(line - first) * lineHeight;
        if (!lines[i][line].empty()) DrawText(widths[i], h, lines[i][line], cell.align);
      }
      y = top;
      x += widths[i];
    }
    x = left;
  }

  bool Image(const std::filesystem::path& file, double ix, double iy, double w, double h) {
    const std::optional<std::size_t> index = LoadImage(file);
    if (!index) return false;
    const PdfImage& image = images[*index];
    if (w <= 0 && h <= 0) w = image.width / scale;  // one pixel per point
    if (h <= 0) h = w * image.height / image.width;
    if (w <= 0) w = h * image.width / image.height;
    EnsurePage();
    Out("q " + PdfNumber(w * scale) + " 0 0 " + PdfNumber(h * scale) + " " + At(ix, iy + h) + " cm " +
        ImageResourceName(*index) + " Do Q\n");
    return true;
  }

  // The same file placed again (the logo of every page header) is stored once.
  std::optional<std::size_t> LoadImage(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    if (const auto known = imageByFile.find(key); known != imageByFile.end()) return known->second;
    std::optional<PdfImage> image = LoadImageFile(file);
    if (!image) return std::nullopt;
    images.push_back(std::move(*image));
    imageByFile.emplace(key, images.size() - 1);
    return images.size() - 1;
  }

  bool Save(const std::filesystem::path& target) {
    if (inCallback) return false;  // the page a header or footer draws on cannot be closed from inside
    EnsurePage();
    ClosePage();
    // The pages stay as drawn, with the alias, so that a document saved again still counts right.
    const std::string count = std::to_string(pages.Count());
    PdfFileContents contents;
    contents.pageWidthPoints = widthPoints;
    contents.pageHeightPoints = heightPoints;
    contents.pageCount = pages.Count();
    contents.pageContent = [&](std::size_t page, std::string& content) {
      if (!pages.Read(page, content)) return false;
      ReplaceAll(content, EscapedStringBytes(alias), count);
      return true;
    };
    const std::vector<FontFace> embedded = EmbeddedFaces();
    contents.fonts = embedded;
    contents.images = images;
    contents.outline = outline;
    contents.producer = "Veldmark";
    contents.created = std::time(nullptr);
    platform::FileReplacement file(target);
    return WritePdfFile(contents, [&](std::string_view bytes) { return file.Write(bytes); }) && file.Commit();
  }
};

PdfDocument::PdfDocument(std::string_view orientation, std::string_view unit, std::string_view size)
    : state_(std::make_unique<State>(orientation, unit, size)) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::SetHeader(std::function<void()> header) {
  state_->header = std::move(header);
}

void PdfDocument::SetFooter(std::function<void()> footer) {
  state_->footer = std::move(footer);
}

void PdfDocument::AliasNumberOfPages(std::string alias) {
  state_->alias = std::move(alias);
}

void PdfDocument::AddPage() {
  Guarded([&] { state_->AddPage(); });
}

void PdfDocument::SetFont(std::string_view family, std::string_view style, double sizeInPoints) {
  Guarded([&] { state_->SelectFont(family, style, sizeInPoints); });
}

void PdfDocument::SetFillColour(int red, int green, int blue) {
  state_->fill = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
}

void PdfDocument::Cell(double width, double height, std::string_view text, int border, int lineMode,
                       std::string_view align, bool fill) {
  Guarded([&] { state_->Cell(width, height, text, border, lineMode, align, fill); });
}

void PdfDocument::MultiCell(double width, double lineHeight, std::string_view text) {
  Guarded([&] { state_->MultiCell(width, lineHeight, text); });
}

void PdfDocument::Row(const std::vector<RowCell>& cells, double height, double lineHeight) {
  Guarded([&] { state_->Row(cells, height, lineHeight); });
}

void PdfDocument::LineBreak(double height) {
  state_->x = state_->leftMargin;
  state_->y += height < 0 ? state_->lastHeight : height;
}

void PdfDocument::SetY(double y) {
  state_->x = state_->leftMargin;
  state_->y = y >= 0 ? y : state_->height + y;
}

int PdfDocument::PageNumber() const {
  return static_cast<int>(state_->pages.Count());
}

bool PdfDocument::Image(const std::filesystem::path& file, double x, double y, double width, double height) {
  try {
    return state_->Image(file, x, y, width, height);
  } catch (...) {
    return false;
  }
}

void PdfDocument::Bookmark(std::string_view title, int level, double y) {
  const double at = y < 0 ? state_->y : y;
  const double fromBottom = (state_->height - at) * state_->scale;
  Guarded([&] {
    state_->outline.push_back({std::string(title), level, std::max(PageNumber(), 1), fromBottom});
  });
}

bool PdfDocument::Save(const std::filesystem::path& file) {
  try {
    return state_->Save(file);
  } catch (...) {
    return false;
  }
}

void PdfDocument::KeepPagesIn(const std::filesystem::path& folder) {
  state_->pages.KeepIn(folder);
}

double PdfDocument::X() const {
  return state_->x;
}

double PdfDocument::Y() const {
  return state_->y;
}

double PdfDocument::PageWidth() const {
  return state_->width;
}

double PdfDocument::PageHeight() const {
  return state_->height;
}

double PdfDocument::TextWidth(std::string_view text) const {
  return state_->TextWidth(text);
}

}  // namespace vmk::reports
