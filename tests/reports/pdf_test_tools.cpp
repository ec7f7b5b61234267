/*
 * Gives the PDF tests two kinds of help: reading a saved PDF back through poppler's command-line
 * tools, and building small image files byte by byte for the writer to embed. RunCommand runs
 * every external tool through the shell. Quoted escapes each path it is given, and MissingTools
 * reports which tools are absent so a caller can check before use. PageText, PageWords and
 * RenderedPage each read one page as text, as word boxes in millimetres, or as RGB pixels. PngFile
 * chains FilteredRows, ZlibStored and Chunk, while the JPEG helpers return fixed or header-only
 * byte strings.
 */
#include "pdf_test_tools.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>

#include "support/test_support.h"

namespace vmk::reports::testing {
namespace {

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // Bitwise CRC-32 with the reflected polynomial: the mask is all ones when the low bit is set
    // and zero otherwise, so there is no branch per bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    // Both sums are reduced modulo 65521 at every byte, so they never overflow 16 bits before
    // being packed into the result.
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void AppendBigEndian(std::string& out, std::uint32_t value, int bytes) {
  // Writes the low `bytes` bytes of value, most significant first; with bytes 2 and value 0x1234
  // it appends 0x12 then 0x34.
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(std::string_view data) {
  std::string out = "\x78\x01";
  // A do-while, so empty data still emits one final stored block of length zero. 70000 bytes
  // become a 65535-byte block, then a final 4465-byte block.
  do {
    const std::size_t length = std::min<std::size_t>(data.size(), 65535);
    // The header byte is 1 only on the block that takes the rest of the data, which marks the
    // final block; stored blocks need no other bits.
    out += static_cast<char>(length == data.size() ? 1 : 0);
    out += static_cast<char>(length & 0xFF), out += static_cast<char>(length >> 8);
    // The length is followed by its one's complement, both little-endian, as stored deflate blocks
    // require.
    out += static_cast<char>(~length & 0xFF), out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(data.substr(0, length));
    data.remove_prefix(length);
  } while (!data.empty());
  AppendBigEndian(out, Adler32(out.substr(2)), 4);
  return out;
}

std::string Chunk(std::string_view type, std::string_view data) {
  std::string chunk;
  // The length field counts only the data, while the CRC covers the type and the data together.
  AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()), 4);
  std::string typed = std::string(type) + std::string(data);
  chunk += typed;
  AppendBigEndian(chunk, Crc32(typed), 4);
  return chunk;
}

std::string FilteredRows(const PngPicture& picture) {
  const int samples = picture.colourType == 2 ? 3 : 1;
  // Bytes per pixel for the Sub filter, at least 1 so that sub-byte depths still look one byte
  // back. Colour type 2 at depth 8 gives 3, and depth 1 gives 0, raised to 1.
  const std::size_t pixelBytes = static_cast<std::size_t>(std::max(1, samples * picture.bitDepth / 8));
  std::string filtered;
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    const std::string& row = picture.rows[r];
    // Odd rows use the Up filter (type 2) and even rows the Sub filter (type 1). Row 0 is always
    // Sub, so rows[r - 1] is never read before the first row.
    const bool up = r % 2 == 1;
    filtered += static_cast<char>(up ? 2 : 1);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int before = up ? static_cast<unsigned char>(picture.rows[r - 1][i])
                            : (i >= pixelBytes ? static_cast<unsigned char>(row[i - pixelBytes]) : 0);
      // Differences wrap modulo 256, which is how PNG decoders undo the filter.
      filtered += static_cast<char>((static_cast<unsigned char>(row[i]) - before) & 0xFF);
    }
  }
  return filtered;
}

}  // namespace

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // Stderr is merged into the captured output so a tool's error messages appear in result.output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  // A command killed by a signal reports -1 rather than an exit code.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  // Single-quote shell quoting: each embedded quote closes the string, adds an escaped quote and
  // reopens it, so a'b becomes 'a'\''b'.
  for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string MissingTools(std::initializer_list<const char*> programs) {
  std::string missing;
  for (const char* program : programs) {
    // command -v exits non-zero when the program is not on the PATH. Each missing name is added
    // with a leading blank, so an empty result means every tool was found.
    if (RunCommand(std::string("command -v ") + program + " >/dev/null").status != 0)
      missing += std::string(" ") + program;
  }
  return missing;
}

std::string PageText(const std::filesystem::path& pdf, int page) {
  const std::string number = std::to_string(page);
  // The -layout option keeps the horizontal placement of text, and the final "-" sends the text to
  // standard output.
  return RunCommand("pdftotext -layout -enc UTF-8 -f " + number + " -l " + number + " " + Quoted(pdf) + " -")
      .output;
}

std::vector<PlacedWord> PageWords(const std::filesystem::path& pdf, int page) {
  const std::string number = std::to_string(page);
  const std::string html =
      RunCommand("pdftotext -bbox -enc UTF-8 -f " + number + " -l " + number + " " + Quoted(pdf) + " -")
          .output;
  // The -bbox option emits HTML in which each word carries its box in points from the top left.
  // Those points are converted to millimetres, so 72 pt becomes 25.4 mm.
  const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  const double millimetresPerPoint = 25.4 / 72;
  std::vector<PlacedWord> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[5];
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""}, std::pair{"&apos;", "'"},
          std::pair{"&amp;", "&"}}) {
      // &amp; is decoded last so that a literal "&lt;" written as "&amp;lt;" ends as "&lt;" rather
      // than "<".
      for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
        text.replace(at, std::string_view(entity).size(), character);
    }
    words.push_back({text, std::stod((*it)[1]) * millimetresPerPoint,
                     std::stod((*it)[2]) * millimetresPerPoint, std::stod((*it)[3]) * millimetresPerPoint,
                     std::stod((*it)[4]) * millimetresPerPoint});
  }
  return words;
}

RenderedPage::RenderedPage(const std::filesystem::path& pdf, int page, int dotsPerInch) {
  const std::filesystem::path prefix = pdf.parent_path() / ("render-" + std::to_string(page));
  const std::string number = std::to_string(page);
  if (RunCommand("pdftoppm -r " + std::to_string(dotsPerInch) + " -f " + number + " -l " + number +
                 " -singlefile " + Quoted(pdf) + " " + Quoted(prefix))
          .status != 0) {
    return;
  }
  std::istringstream in(vmk::testing::ReadFile(prefix.string() + ".ppm"));
  std::string magic;
  int maximum = 0;
  in >> magic >> width_ >> height_ >> maximum;
  // Consumes the single whitespace byte between the PPM header and the binary pixels.
  in.get();
  rgb_.assign(static_cast<std::size_t>(width_ * height_ * 3), 0);
  in.read(reinterpret_cast<char*>(rgb_.data()), static_cast<std::streamsize>(rgb_.size()));
  // A wrong magic, a maximum other than 255 or a short read sets width_ to 0, so every At call
  // then falls outside the page.
  if (magic != "P6" || maximum != 255 || !in) width_ = 0;
  pixelsPerMillimetre_ = dotsPerInch / 25.4;
}

Rgb RenderedPage::At(double xMillimetres, double yMillimetres) const {
  const int x = static_cast<int>(xMillimetres * pixelsPerMillimetre_);
  const int y = static_cast<int>(yMillimetres * pixelsPerMillimetre_);
  // Outside the rendered page, or after a failed read, the colour is {-1, -1, -1}, which no real
  // pixel can have.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
  const std::size_t at = static_cast<std::size_t>((y * width_ + x) * 3);
  return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

std::string PngFile(const PngPicture& picture) {
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width), 4);
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height), 4);
  header += static_cast<char>(picture.bitDepth);
  header += static_cast<char>(picture.colourType);
  // Compression method and filter method, both 0 as PNG defines.
  header += std::string("\0\0", 2);
  header += static_cast<char>(picture.interlaced ? 1 : 0);
  std::string png = "\x89PNG\r\n\x1A\n" + Chunk("IHDR", header);
  if (!picture.palette.empty()) png += Chunk("PLTE", picture.palette);
  const std::string compressed = ZlibStored(FilteredRows(picture));
  // Two IDAT chunks, as large pictures have: the writer must join them.
  const std::size_t half = compressed.size() / 2;
  // The zlib stream is split in half across two IDAT chunks. Even an empty picture's stream is at
  // least 11 bytes, so both halves have data.
  png += Chunk("IDAT", compressed.substr(0, half)) + Chunk("IDAT", compressed.substr(half));
  return png + Chunk("IEND", "");
}

std::string RedJpeg() {
  static const unsigned char kBytes[] = {
      0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03,
      0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06, 0x08, 0x0c,
      0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b,
      0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14, 0x18, 0x12,
      0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05,
      0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
      0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
      0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
      0x14, 0x14, 0x14, 0x14, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00,
      0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xff, 0xc4, 0x00, 0x14, 0x10,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0xff, 0xc4, 0x00, 0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03,
      0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x81, 0x26, 0x4d, 0xc6, 0x03, 0xff, 0xd9};
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

std::string JpegHeaders(int components, int bits, bool adobeMarker) {
  // Starts with the SOI marker; the optional APP14 segment is inserted directly after it.
  std::string jpeg = "\xFF\xD8";
  if (adobeMarker)
    jpeg += std::string(
        "\xFF\xEE\x00\x0E"
        "Adobe\x00\x64\x00\x00\x00\x00\x02",
        16);
  std::string frame;
  frame += static_cast<char>(bits);
  AppendBigEndian(frame, 6, 2);   // height
  AppendBigEndian(frame, 10, 2);  // width
  frame += static_cast<char>(components);
  // Each component gets id c, sampling factors 1x1 and quantisation table 0.
  for (int c = 1; c <= components; ++c) frame += std::string{static_cast<char>(c), '\x11', '\x00'};
  jpeg += "\xFF\xC0";
  // The segment length counts its own two bytes: three components give a 15-byte frame and a
  // length of 17. No scan data follows before the EOI marker.
  AppendBigEndian(jpeg, static_cast<std::uint32_t>(frame.size() + 2), 2);
  return jpeg + frame + "\xFF\xD9";
}

}  // namespace vmk::reports::testing
