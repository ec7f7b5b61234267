/*
 * Serialises a document into PDF bytes in a single forward pass. ObjectLayout first fixes every
 * object number from the counts of pages, fonts, images and outline entries, so an object can
 * refer to one written later. PdfOutput buffers the bytes, records each object's offset and passes
 * pieces to the caller's write function. WritePdfFile runs the section writers one after another,
 * and Finish builds the cross-reference table and trailer from the recorded offsets. A failed page
 * or write makes the result false: the remaining objects are still laid out, but nothing more
 * reaches write.
 */
#include "reports/pdf_file_writer.h"

#include <algorithm>
#include <cstdio>

#include "reports/pdf_syntax.h"

namespace vmk::reports {
namespace {

// An indirect reference to generation 0 of an object; 7 gives "7 0 R".
std::string Ref(int object) {
  return std::to_string(object) + " 0 R";
}

// Object numbers of the file, in the order the objects are written.
class ObjectLayout {
 public:
  // Pages take objects 1 to 2n as page and content pairs, so with 3 pages the page tree is 7 and
  // the resources 8. A first embedded font then holds 9 to 11, and the next font starts at 12.
  explicit ObjectLayout(const PdfFileContents& contents) {
    const int pages = static_cast<int>(contents.pageCount);
    pagesRoot_ = 2 * pages + 1;
    resources_ = pagesRoot_ + 1;
    int next = resources_ + 1;
    for (const FontFace& font : contents.fonts) {
      fonts_.push_back(next);
      next += font.embedded ? 3 : 1;  // an embedded face adds its descriptor and font file
    }
    // Each image is one stream object.
    for (std::size_t i = 0; i < contents.images.size(); ++i) images_.push_back(next++);
    // The outline root is followed by one object per entry. Without an outline, outlineRoot_ stays
    // 0 and nothing is reserved.
    if (!contents.outline.empty()) {
      outlineRoot_ = next;
      next += 1 + static_cast<int>(contents.outline.size());
    }
    info_ = next++;
    catalog_ = next++;
    // One past the last number, which counts object 0. It is the entry count of the
    // cross-reference table and the trailer's /Size.
    size_ = next;
  }

  // Static because page numbers depend only on the index: page 0 is object 1 and its content
  // stream is object 2.
  static int Page(std::size_t index) { return 2 * static_cast<int>(index) + 1; }
  static int Content(std::size_t index) { return Page(index) + 1; }
  int PagesRoot() const { return pagesRoot_; }
  int Resources() const { return resources_; }
  // The first of the font's objects. For an embedded face, the descriptor and font file follow at
  // +1 and +2, as WriteEmbeddedTrueType writes them.
  int Font(std::size_t index) const { return fonts_[index]; }
  int Image(std::size_t index) const { return images_[index]; }
  int OutlineRoot() const { return outlineRoot_; }
  int OutlineEntry(std::size_t index) const { return outlineRoot_ + 1 + static_cast<int>(index); }
  int Info() const { return info_; }
  int Catalog() const { return catalog_; }
  int Size() const { return size_; }

 private:
  int pagesRoot_ = 0, resources_ = 0, outlineRoot_ = 0, info_ = 0, catalog_ = 0, size_ = 0;
  std::vector<int> fonts_, images_;
};

// The bytes of the file, handed on in pieces of about a megabyte, with the offset of every object for the
// cross-reference table.
class PdfOutput {
 public:
  // offsets_ has one slot per object number, so Begin can index it directly. Slot 0 is never set
  // and becomes the free head entry of the table.
  PdfOutput(int size, const std::function<bool(std::string_view)>& write)
      : offsets_(static_cast<std::size_t>(size), 0), write_(write) {
    // The comment of bytes above 127 marks the file as binary for transfer programs.
    Append("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n");
  }

  void Object(int number, std::string_view body) {
    Begin(number);
    Append(body);
    Append("\nendobj\n");
  }

  // The /Length is the byte size of data as given, placed after the caller's entries. It gets a
  // leading space only when there are entries, so empty entries with 12 bytes of data give
  // "<</Length 12>>".
  void Stream(int number, std::string_view dictionaryEntries, std::string_view data) {
    Begin(number);
    Append("<<");
    Append(dictionaryEntries);
    Append((dictionaryEntries.empty() ? "/Length " : " /Length ") + std::to_string(data.size()) +
           ">>\nstream\n");
    Append(data);
    Append("\nendstream\nendobj\n");
  }

  // A part that could not be had spoils the file.
  void Fail() { failed_ = true; }

  // The table starts at the current byte count, which startxref repeats. Each entry is exactly 20
  // bytes: a ten-digit offset, generation 00000, "n" and a space plus newline.
  bool Finish(int root, int info) {
    const std::size_t xref = written_;
    Append("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char entry[32];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      // Offsets are zero-padded to ten digits; the 32-byte buffer holds the 20-byte entry and its
      // terminator.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[i]);
      Append(entry);
    }
    Append("trailer\n<</Size " + std::to_string(offsets_.size()) + " /Root " + Ref(root) + " /Info " +
           Ref(info) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    Flush();
    return !failed_;
  }

 private:
  static constexpr std::size_t kPiece = 1 << 20;

  // The offset is taken before the "N 0 obj" line, so the table points at the object header
  // itself.
  void Begin(int number) {
    offsets_[static_cast<std::size_t>(number)] = written_;
    Append(std::to_string(number) + " 0 obj\n");
  }

  // written_ counts every byte, whether flushed or not, so the recorded offsets are absolute
  // positions in the file.
  void Append(std::string_view bytes) {
    buffer_.append(bytes);
    written_ += bytes.size();
    if (buffer_.size() >= kPiece) Flush();
  }

  void Flush() {
    // After the first failure, write_ is no longer called, but the buffer is still cleared, so
    // memory stays bounded at about one piece.
    if (!failed_ && !buffer_.empty() && !write_(buffer_)) failed_ = true;
    buffer_.clear();
  }

  std::vector<std::size_t> offsets_;
  const std::function<bool(std::string_view)>& write_;
  std::string buffer_;
  std::size_t written_ = 0;
  bool failed_ = false;
};

// A single content string is reused and cleared for each page, so only one page's content is held
// at a time. Every page shares the one resources object.
void WritePages(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  const std::string mediaBox =
      "[0 0 " + PdfNumber(contents.pageWidthPoints) + " " + PdfNumber(contents.pageHeightPoints) + "]";
  std::string content;
  for (std::size_t i = 0; i < contents.pageCount; ++i) {
    out.Object(ObjectLayout::Page(i), "<</Type /Page /Parent " + Ref(layout.PagesRoot()) + " /MediaBox " +
                                          mediaBox + " /Resources " + Ref(layout.Resources()) +
                                          " /Contents " + Ref(ObjectLayout::Content(i)) + ">>");
    content.clear();
    // A page that cannot be had still gets its stream written, so every reserved number has an
    // object and an offset.
    if (!contents.pageContent(i, content)) out.Fail();
    out.Stream(ObjectLayout::Content(i), "", content);
  }
  std::string kids;
  for (std::size_t i = 0; i < contents.pageCount; ++i) {
    kids += (i == 0 ? "" : " ") + Ref(ObjectLayout::Page(i));
  }
  // The page tree is written after its pages; its number was fixed beforehand by the layout.
  out.Object(layout.PagesRoot(),
             "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.pageCount) + ">>");
}

void WriteResources(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  std::string body = "<</ProcSet [/PDF /Text /ImageB /ImageC /ImageI]";
  if (!contents.fonts.empty()) {
    body += " /Font <<";
    for (std::size_t i = 0; i < contents.fonts.size(); ++i) {
      // The names and objects are paired in the same index order that WriteFonts follows, so
      // content streams using /F1 reach the first font.
      body += (i == 0 ? "" : " ") + FontResourceName(i) + " " + Ref(layout.Font(i));
    }
    body += ">>";
  }
  if (!contents.images.empty()) {
    body += " /XObject <<";
    for (std::size_t i = 0; i < contents.images.size(); ++i) {
      body += (i == 0 ? "" : " ") + ImageResourceName(i) + " " + Ref(layout.Image(i));
    }
    body += ">>";
  }
  out.Object(layout.Resources(), body + ">>");
}

// 224 widths for the codes 32 to 255, matching /FirstChar and /LastChar. A newline follows each
// code whose low four bits are 15 (47, 63, …), so each line holds 16 widths.
std::string WidthsArray(const FontFace& font) {
  std::string widths = "[";
  for (int code = 32; code < 256; ++code) {
    widths += std::to_string(font.widths[static_cast<std::size_t>(code)]);
    widths += (code % 16 == 15) ? "\n" : " ";
  }
  return widths + "]";
}

// Writes three consecutive objects: the font dictionary, its descriptor at object + 1, and the
// FontFile2 stream at object + 2.
void WriteEmbeddedTrueType(PdfOutput& out, const FontFace& font, int object) {
  const EmbeddedTrueType& face = *font.embedded;
  out.Object(object, "<</Type /Font /Subtype /TrueType /BaseFont /" + font.baseName +
                         " /FirstChar 32 /LastChar 255 /Widths " + WidthsArray(font) + " /FontDescriptor " +
                         Ref(object + 1) + " /Encoding /WinAnsiEncoding>>");
  const auto& box = face.boundingBox;
  out.Object(object + 1, "<</Type /FontDescriptor /FontName /" + font.baseName + " /Flags " +
                             std::to_string(face.flags) + " /FontBBox [" + std::to_string(box[0]) + " " +
                             std::to_string(box[1]) + " " + std::to_string(box[2]) + " " +
                             std::to_string(box[3]) + "] /ItalicAngle " + PdfNumber(face.italicAngle) +
                             " /Ascent " + std::to_string(face.ascent) + " /Descent " +
                             std::to_string(face.descent) + " /CapHeight " + std::to_string(face.capHeight) +
                             " /StemV " + std::to_string(face.stemV) + " /MissingWidth " +
                             std::to_string(face.missingWidth) + " /FontFile2 " + Ref(object + 2) + ">>");
  // /Length1 is the size of the font program. The stream is not filtered, so it equals the
  // /Length.
  out.Stream(object + 2, "/Length1 " + std::to_string(face.fontFile.size()), face.fontFile);
}

void WriteFonts(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  for (std::size_t i = 0; i < contents.fonts.size(); ++i) {
    const FontFace& font = contents.fonts[i];
    if (font.embedded) {
      WriteEmbeddedTrueType(out, font, layout.Font(i));
    } else {
      // A face that is not embedded is named only by its base name; the WinAnsi encoding is added
      // just when the face asks for it.
      out.Object(layout.Font(i), "<</Type /Font /Subtype /Type1 /BaseFont /" + font.baseName +
                                     (font.winAnsi ? " /Encoding /WinAnsiEncoding" : "") + ">>");
    }
  }
}

// Two uppercase hex digits per byte, high nibble first, for the palette's hex string.
std::string HexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

std::string ColourSpaceOf(const PdfImage& image) {
  switch (image.colourSpace) {
    case ImageColourSpace::Gray:
      return "/DeviceGray";
    case ImageColourSpace::Cmyk:
      return "/DeviceCMYK";
    case ImageColourSpace::Indexed:
      // The maximum index is the count of RGB triples minus one: a 48-byte palette holds 16
      // colours, which gives 15.
      return "[/Indexed /DeviceRGB " + std::to_string(image.palette.size() / 3 - 1) + " <" +
             HexBytes(image.palette) + ">]";
    case ImageColourSpace::Rgb:
      break;
  }
  // Rgb, and any value the switch does not name, fall through to DeviceRGB.
  return "/DeviceRGB";
}

void WriteImages(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  for (std::size_t i = 0; i < contents.images.size(); ++i) {
    const PdfImage& image = contents.images[i];
    std::string entries = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                          " /Height " + std::to_string(image.height) + " /ColorSpace " +
                          ColourSpaceOf(image) + " /BitsPerComponent " +
                          std::to_string(image.bitsPerComponent);
    if (image.filter == ImageFilter::Dct) {
      entries += " /Filter /DCTDecode";
      // The Decode array flips each of the four components, for JPEG data stored with CMYK
      // inverted.
      if (image.invertedCmyk) entries += " /Decode [1 0 1 0 1 0 1 0]";
    } else {
      // The PNG predictors decode row by row, so the parameters give the components per pixel,
      // their bit depth and the row width in pixels.
      entries += " /Filter /FlateDecode /DecodeParms <</Predictor 15 /Colors " +
                 std::to_string(image.colours) + " /BitsPerComponent " +
                 std::to_string(image.bitsPerComponent) + " /Columns " + std::to_string(image.width) + ">>";
    }
    out.Stream(layout.Image(i), entries, image.data);
  }
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Parent, siblings and children of each outline entry; the last node stands for the outline root.
struct OutlineNode {
  // Indices into the vector LinkOutline returns; kNone marks a missing link.
  std::size_t parent = kNone, prev = kNone, next = kNone, first = kNone, last = kNone;
  int descendants = 0;
};

// Builds the tree from a flat, document-ordered list of levels. For example, levels 0, 1, 1, 0
// make entries 1 and 2 children of 0 with 1.next = 2, and 3 the root sibling after 0. The root
// then counts 4 descendants and entry 0 counts 2.
std::vector<OutlineNode> LinkOutline(std::span<const PdfOutlineEntry> entries) {
  const std::size_t root = entries.size();
  std::vector<OutlineNode> nodes(root + 1);
  std::vector<std::size_t> path;  // the latest entry of each level, from level 0 down
  for (std::size_t i = 0; i < root; ++i) {
    // A level more than one below the previous entry hangs directly under that entry.
    const auto level =
        static_cast<std::size_t>(std::clamp(entries[i].level, 0, static_cast<int>(path.size())));
    OutlineNode& node = nodes[i];
    node.parent = level == 0 ? root : path[level - 1];
    node.prev = level < path.size() ? path[level] : kNone;
    if (node.prev != kNone) nodes[node.prev].next = i;
    OutlineNode& parent = nodes[node.parent];
    if (parent.first == kNone) parent.first = i;
    parent.last = i;
    // Walks from the parent up to the root, whose parent is kNone. Each ancestor's count therefore
    // covers all descendants, not just its children.
    for (std::size_t up = node.parent; up != kNone; up = nodes[up].parent) ++nodes[up].descendants;
    // Drops the deeper levels so that a later entry at this level becomes a sibling of this one,
    // not of an older entry.
    path.resize(level);
    path.push_back(i);
  }
  return nodes;
}

void WriteOutline(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  if (contents.outline.empty()) return;
  const std::vector<OutlineNode> nodes = LinkOutline(contents.outline);
  // The node index equal to the entry count is the root that LinkOutline appends.
  const auto ref = [&](std::size_t node) {
    return Ref(node == contents.outline.size() ? layout.OutlineRoot() : layout.OutlineEntry(node));
  };
  const OutlineNode& root = nodes.back();
  out.Object(layout.OutlineRoot(), "<</Type /Outlines /First " + ref(root.first) + " /Last " +
                                       ref(root.last) + " /Count " + std::to_string(root.descendants) + ">>");
  const int pages = static_cast<int>(contents.pageCount);
  for (std::size_t i = 0; i < contents.outline.size(); ++i) {
    const PdfOutlineEntry& entry = contents.outline[i];
    const OutlineNode& node = nodes[i];
    std::string body = "<</Title " + PdfUtf16String(entry.title) + " /Parent " + ref(node.parent);
    if (node.prev != kNone) body += " /Prev " + ref(node.prev);
    if (node.next != kNone) body += " /Next " + ref(node.next);
    if (node.first != kNone) {
      body += " /First " + ref(node.first) + " /Last " + ref(node.last) + " /Count " +
              std::to_string(node.descendants);
    }
    // Page numbers outside the document go to the first or last page: page 0 becomes page 1, and
    // page 99 of 5 becomes index 4, object 9.
    const auto page = static_cast<std::size_t>(std::clamp(entry.page, 1, pages) - 1);
    // /XYZ with left 0 and top yPoints; the null zoom keeps the viewer's current zoom.
    body += " /Dest [" + Ref(ObjectLayout::Page(page)) + " /XYZ 0 " + PdfNumber(entry.yPoints) + " null]>>";
    out.Object(layout.OutlineEntry(i), body);
  }
}

void WriteInfoAndCatalog(PdfOutput& out, const PdfFileContents& contents, const ObjectLayout& layout) {
  out.Object(layout.Info(), "<</Producer " + PdfLiteralString(contents.producer) + " /CreationDate " +
                                PdfLiteralString(PdfDate(contents.created)) + ">>");
  // The document opens on the first page, fitted to the window width.
  std::string catalog = "<</Type /Catalog /Pages " + Ref(layout.PagesRoot()) + " /OpenAction [" +
                        Ref(ObjectLayout::Page(0)) + " /FitH null] /PageLayout /OneColumn";
  // The outline panel is shown only when there are outline entries.
  if (!contents.outline.empty())
    catalog += " /Outlines " + Ref(layout.OutlineRoot()) + " /PageMode /UseOutlines";
  out.Object(layout.Catalog(), catalog + ">>");
}

}  // namespace

// A 0-based index gives a 1-based name: 0 gives "/F1".
std::string FontResourceName(std::size_t index) {
  return "/F" + std::to_string(index + 1);
}

std::string ImageResourceName(std::size_t index) {
  return "/I" + std::to_string(index + 1);
}

// The numbers are fixed before anything is written, so the call order sets only the byte order of
// the objects in the file. Every reserved number is written by exactly one of these calls.
bool WritePdfFile(const PdfFileContents& contents, const std::function<bool(std::string_view)>& write) {
  const ObjectLayout layout(contents);
  PdfOutput out(layout.Size(), write);
  WritePages(out, contents, layout);
  WriteResources(out, contents, layout);
  WriteFonts(out, contents, layout);
  WriteImages(out, contents, layout);
  WriteOutline(out, contents, layout);
  WriteInfoAndCatalog(out, contents, layout);
  return out.Finish(layout.Catalog(), layout.Info());
}

}  // namespace vmk::reports
