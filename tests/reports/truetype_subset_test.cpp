// Subsets of installed TrueType faces: read back with FreeType glyph by glyph against the original,
// checked table by table for the layout PDF readers rely on, and damaged files refused without a crash.
#include "reports/truetype_subset.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp1252.h"

namespace vmk::reports {
namespace {

// Tests that need an installed face skip when its file is missing under this folder.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// A line of a screening report with every letter, digit and the usual punctuation: 94 characters.
constexpr const char* kGermanReport =
    "Prüfbericht über Sanktionslisten vom 03.04.2024, 14:35 Uhr – Gebühr: 1.250,00 € (inkl. 19 % MwSt.); "
    "Größe & Maße „Äpfel“, Öl/Übersicht? Ja! #7 *vorläufig* [ABCDEFGHIJKLMNOPQRSTUVWXYZ] jqxyz=+'\"<>@_";

// The whole file as raw bytes; Font calls it only for a path that exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The code points of a UTF-8 text, each once, and the Windows-1252 bytes that stand for them.
struct UsedText {
  // Distinct code points, so characters repeated in a text count once.
  std::set<char32_t> codePoints;
  // Indexed by Windows-1252 byte, the form in which SubsetTrueType takes the wanted characters.
  std::array<bool, 256> bytes{};
};

UsedText Used(std::string_view utf8) {
  UsedText used;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t cp = 0;
    // EXPECT_TRUE turns malformed UTF-8 into a test failure.
    EXPECT_TRUE(text::NextUtf8(utf8, at, cp));
    std::string one;
    text::AppendUtf8(one, cp);
    used.codePoints.insert(cp);
    // Each code point is re-encoded alone and converted, and the first byte of the result is
    // flagged: ä becomes byte 0xE4.
    used.bytes[static_cast<unsigned char>(text::Utf8ToCp1252(one)[0])] = true;
  }
  return used;
}

// --- Reading the font files: big-endian fields and the table directory ---------------------------------

std::uint32_t Get(const std::string& bytes, std::size_t at, int size) {
  // Big-endian, as TrueType stores its fields: bytes 00 01 00 00 read at size 4 give 0x00010000.
  // bytes.at throws for a field past the end instead of reading beyond it.
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

void Put(std::string& bytes, std::size_t at, int size, std::uint32_t value) {
  // The inverse of Get: the lowest byte goes last, and exactly size bytes are written, so a value
  // too large for size loses its high bytes.
  for (int i = size - 1; i >= 0; --i, value >>= 8) bytes.at(at + i) = static_cast<char>(value & 0xFF);
}

struct TableEntry {
  // Kept so that damage can patch a table's directory entry rather than the table itself.
  std::size_t entryAt;  // position of the directory entry
  std::uint32_t checksum, offset, length;
};

std::map<std::string, TableEntry> Directory(const std::string& file) {
  std::map<std::string, TableEntry> tables;
  // numTables is the 16-bit field at offset 4. The 16-byte entries start at offset 12 and hold
  // tag, checksum, offset and length in that order.
  for (std::size_t i = 0, count = Get(file, 4, 2); i < count; ++i) {
    const std::size_t at = 12 + 16 * i;
    // Keyed by tag in a std::map, so iteration runs in tag byte order and a repeated tag keeps
    // only its last entry.
    tables[file.substr(at, 4)] = {at, Get(file, at + 4, 4), Get(file, at + 8, 4), Get(file, at + 12, 4)};
  }
  return tables;
}

std::uint32_t Checksum(const std::string& bytes) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Bytes are summed as big-endian 32-bit words with wraparound, and a trailing partial word
    // counts as if padded with zeros: 01 02 03 04 05 gives 0x01020304 + 0x05000000.
    sum += static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << (8 * (3 - at % 4));
  }
  return sum;
}

// The tags of the tables in the order of the directory, each followed by a comma.
std::string TableTags(const std::string& file) {
  std::string tags;
  // The map's order is byte order, where capitals sort before lowercase letters and a blank before
  // letters; for a sorted directory this is also directory order.
  for (const auto& entry : Directory(file)) tags += entry.first + ",";
  return tags;
}

// The first fault of a subset's layout, "" when there is none.
std::string LayoutFault(const std::string& file) {
  // 0x00010000 is the version of a file with TrueType outlines; OTTO files and anything shorter
  // than the 12-byte header fail here.
  if (file.size() < 12 || Get(file, 0, 4) != 0x00010000) return "not a TrueType file";
  const std::uint32_t count = Get(file, 4, 2);
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  if (Get(file, 6, 2) != 16 * power || Get(file, 8, 2) != log2 || Get(file, 10, 2) != 16 * (count - power))
    return "search fields of the directory";
  std::string previousTag;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string tag = file.substr(12 + 16 * i, 4);
    // Tags must rise strictly, which also rules out duplicates.
    if (!previousTag.empty() && tag <= previousTag) return "directory not sorted at " + tag;
    previousTag = tag;
  }
  for (const auto& [tag, entry] : Directory(file)) {
    // Each table must start on a 4-byte boundary and end inside the file.
    if (entry.offset % 4 != 0 || entry.offset + entry.length > file.size()) return "place of " + tag;
    std::string table = file.substr(entry.offset, entry.length);
    // head's checkSumAdjustment at offset 8 counts as zero in head's own checksum, as TrueType
    // defines it.
    if (tag == "head") Put(table, 8, 4, 0);
    if (Checksum(table) != entry.checksum) return "checksum of " + tag;
  }
  // With checkSumAdjustment set correctly, the whole file sums to 0xB1B0AFBA.
  if (Checksum(file) != 0xB1B0AFBA) return "checksum adjustment";
  const auto tables = Directory(file);
  const auto field = [&](const char* tag, std::size_t at, int size) {
    return Get(file, tables.at(tag).offset + at, size);
  };
  // maxp's numGlyphs sits at offset 4, and hhea's numberOfHMetrics at offset 34.
  const std::uint32_t glyphs = field("maxp", 4, 2);
  const std::uint32_t metrics = field("hhea", 34, 2);
  // indexToLocFormat at head offset 50: 1 means 4-byte entries, otherwise 2 bytes. loca holds one
  // entry more than there are glyphs, so 10 glyphs in the long format need 44 bytes.
  if (tables.at("loca").length != (glyphs + 1) * (field("head", 50, 2) == 1 ? 4 : 2)) return "loca length";
  // Each of the first metrics glyphs has a 4-byte advance and side bearing; every later glyph has
  // only a 2-byte side bearing.
  if (metrics == 0 || tables.at("hmtx").length != 4 * metrics + 2 * (glyphs - metrics)) return "hmtx length";
  // Version 3 carries no glyph names, so the table is just its 32-byte header.
  if (field("post", 0, 4) != 0x00030000 || tables.at("post").length != 32) return "post not version 3";
  // One encoding record, platform 3 encoding 1, whose subtable at offset 12, right after that
  // record, must be format 4.
  if (field("cmap", 2, 2) != 1 || field("cmap", 4, 4) != 0x00030001 || field("cmap", 12, 2) != 4)
    return "cmap not a single (3,1) format 4 subtable";
  return "";
}

// --- FreeType --------------------------------------------------------------------------------------------

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

FT_Library Library() {
  // One FreeType library for the whole test run, made on first use and released at program exit; a
  // failed init is a test failure.
  static const std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter> library = [] {
    FT_Library raw = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&raw), 0);
    return std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>(raw);
  }();
  return library.get();
}

// A face over the bytes, which must outlive it; null when FreeType cannot open them.
FacePtr OpenFace(const std::string& bytes) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
    return nullptr;
  }
  return FacePtr(face);
}

// A glyph's outline in font units with its advance width; components resolved.
struct Shape {
  std::vector<std::pair<long, long>> points;
  std::vector<int> tags;
  std::vector<int> contourEnds;
  long advance = 0;
  bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.contourEnds.size() << " contours, " << shape.points.size() << " points, advance "
       << shape.advance;
}

Shape ShapeOf(FT_Face face, FT_UInt glyph) {
  Shape shape;
  // FT_LOAD_NO_SCALE keeps font units, so shapes from two faces with the same unitsPerEm compare
  // exactly; a composite loads with its components merged into one outline.
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << "glyph " << glyph;
  const FT_Outline& outline = face->glyph->outline;
  for (int i = 0; i < outline.n_points; ++i) {
    shape.points.emplace_back(outline.points[i].x, outline.points[i].y);
    // Only the low two tag bits, on the curve and the curve's order, take part in the comparison.
    shape.tags.push_back(outline.tags[i] & 3);
  }
  shape.contourEnds.assign(outline.contours, outline.contours + outline.n_contours);
  // Unscaled, horiAdvance is the advance width in font units.
  shape.advance = face->glyph->metrics.horiAdvance;
  return shape;
}

// The components of a composite glyph, none for a simple one.
std::vector<FT_UInt> ComponentsOf(FT_Face face, FT_UInt glyph) {
  std::vector<FT_UInt> components;
  // FT_LOAD_NO_RECURSE leaves a composite unresolved, so its subglyphs can be listed.
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
  if (face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE) return components;
  for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
    FT_Int index = 0;
    FT_UInt flags = 0;
    FT_Int arg1 = 0, arg2 = 0;
    FT_Matrix transform{};
    EXPECT_EQ(FT_Get_SubGlyph_Info(face->glyph, i, &index, &flags, &arg1, &arg2, &transform), 0);
    // Component indices come in the order the composite lists them; tests compare old and new
    // lists position by position.
    components.push_back(static_cast<FT_UInt>(index));
  }
  return components;
}

// .notdef, the glyphs of the code points and their components, as FreeType reads the original.
std::set<FT_UInt> GlyphsNeeded(FT_Face face, const std::set<char32_t>& codePoints) {
  // .notdef is in from the start, so a code point the face lacks, which maps to glyph 0, adds
  // nothing.
  std::set<FT_UInt> needed{0};
  std::vector<FT_UInt> pending;
  for (const char32_t cp : codePoints) pending.push_back(FT_Get_Char_Index(face, cp));
  while (!pending.empty()) {
    const FT_UInt glyph = pending.back();
    pending.pop_back();
    // insert fails for a glyph already seen, so a shared component is counted once and a cyclic
    // composite does not loop.
    if (!needed.insert(glyph).second) continue;
    for (const FT_UInt component : ComponentsOf(face, glyph)) pending.push_back(component);
  }
  return needed;
}

class DejaVuSubset : public ::testing::Test {
 protected:
  static std::string Font(const char* name) {
    const std::string path = std::string(kDejaVuFolder) + name;
    // An empty result stands for a missing font, on which the tests skip.
    return std::filesystem::exists(path) ? ReadFile(path) : std::string();
  }
};

TEST_F(DejaVuSubset, GermanReportKeepsExactlyItsGlyphsInAFractionOfTheSize) {
  const UsedText used = Used(kGermanReport);
  // kGermanReport repeats many characters; 94 is its count of distinct code points.
  ASSERT_EQ(used.codePoints.size(), 94u);
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    const std::string original = Font(name);
    if (original.empty()) GTEST_SKIP() << "DejaVu fonts missing";
    const auto subset = SubsetTrueType(original, used.bytes);
    ASSERT_TRUE(subset.has_value());
    EXPECT_EQ(LayoutFault(*subset), "");
    // The subset keeps these 13 tables, listed in tag byte order.
    EXPECT_EQ(TableTags(*subset), "OS/2,cmap,cvt ,fpgm,glyf,head,hhea,hmtx,loca,maxp,name,post,prep,");
    EXPECT_LT(subset->size(), 40u * 1024);
    // The subset must be under 40 KiB and more than 15 times smaller than the original face.
    EXPECT_LT(subset->size() * 15, original.size());

    const FacePtr from = OpenFace(original);
    const FacePtr face = OpenFace(*subset);
    ASSERT_TRUE(from && face);
    // Selecting the Unicode map fails unless the subset has a Unicode character map.
    ASSERT_EQ(FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE), 0);
    // The subset holds exactly the needed glyphs: .notdef, one per code point, and the components
    // those reach in the original.
    EXPECT_EQ(face->num_glyphs, static_cast<FT_Long>(GlyphsNeeded(from.get(), used.codePoints).size()));
    EXPECT_EQ(face->units_per_EM, from->units_per_EM);
    EXPECT_EQ(ShapeOf(face.get(), 0), ShapeOf(from.get(), 0));  // .notdef stays first
    for (const char32_t cp : used.codePoints) {
      SCOPED_TRACE(static_cast<unsigned>(cp));
      const FT_UInt glyph = FT_Get_Char_Index(face.get(), cp);
      ASSERT_NE(glyph, 0u);
      // Glyph numbers may differ between the two files, so each side looks the character up in its
      // own face.
      EXPECT_EQ(ShapeOf(face.get(), glyph), ShapeOf(from.get(), FT_Get_Char_Index(from.get(), cp)));
    }
    // Characters of the face that the text does not use are gone from the character map.
    const char32_t unusedCharacters[] = {U'~', U'ÿ', U'Ç', U'å', U'Ä' + 1};
    // Each of these is a Windows-1252 character absent from the text; U'Ä' + 1 is Å.
    for (const char32_t unused : unusedCharacters) {
      EXPECT_EQ(FT_Get_Char_Index(face.get(), unused), 0u) << static_cast<unsigned>(unused);
    }
  }
}

TEST_F(DejaVuSubset, AccentedLettersKeepTheirComponentsAndOutlines) {
  const std::string original = Font("DejaVuSans.ttf");
  if (original.empty()) GTEST_SKIP() << "DejaVu fonts missing";
  // Both letters are composites in this face, which ASSERT_GE below requires.
  const UsedText used = Used("Äé");
  const auto subset = SubsetTrueType(original, used.bytes);
  ASSERT_TRUE(subset.has_value());
  EXPECT_EQ(LayoutFault(*subset), "");
  const FacePtr from = OpenFace(original);
  const FacePtr face = OpenFace(*subset);
  ASSERT_TRUE(from && face);
  // .notdef, the two letters and their bases and accents.
  EXPECT_EQ(face->num_glyphs, static_cast<FT_Long>(GlyphsNeeded(from.get(), used.codePoints).size()));
  // At least .notdef, the two letters and their two base letters; accents add more.
  EXPECT_GE(face->num_glyphs, 5);
  for (const char32_t cp : used.codePoints) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    const FT_UInt oldGlyph = FT_Get_Char_Index(from.get(), cp);
    const FT_UInt newGlyph = FT_Get_Char_Index(face.get(), cp);
    const std::vector<FT_UInt> oldParts = ComponentsOf(from.get(), oldGlyph);
    const std::vector<FT_UInt> newParts = ComponentsOf(face.get(), newGlyph);
    ASSERT_GE(oldParts.size(), 2u) << "expected a composite in the original";
    ASSERT_EQ(newParts.size(), oldParts.size());
    for (std::size_t i = 0; i < newParts.size(); ++i) {
      // Components are renumbered into the subset's own glyph range.
      EXPECT_LT(newParts[i], static_cast<FT_UInt>(face->num_glyphs));
      EXPECT_EQ(ShapeOf(face.get(), newParts[i]), ShapeOf(from.get(), oldParts[i]));
    }
    EXPECT_EQ(ShapeOf(face.get(), newGlyph), ShapeOf(from.get(), oldGlyph));
  }
  // The base letters are there as components only, not as characters.
  EXPECT_EQ(FT_Get_Char_Index(face.get(), 'A'), 0u);
  EXPECT_EQ(FT_Get_Char_Index(face.get(), 'e'), 0u);
}

TEST_F(DejaVuSubset, BytesWithoutGlyphsLeaveOnlyNotdef) {
  const std::string original = Font("DejaVuSans.ttf");
  if (original.empty()) GTEST_SKIP() << "DejaVu fonts missing";
  std::array<bool, 256> unassigned{};
  // Byte 0 and the five bytes that Windows-1252 leaves unassigned; neither this set nor the empty
  // one selects any glyph.
  for (const int byte : {0x00, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) unassigned[byte] = true;
  for (const auto& bytes : {std::array<bool, 256>{}, unassigned}) {
    const auto subset = SubsetTrueType(original, bytes);
    ASSERT_TRUE(subset.has_value());
    EXPECT_EQ(LayoutFault(*subset), "");
    const FacePtr face = OpenFace(*subset);
    ASSERT_TRUE(face);
    // Only .notdef remains, and the file still passes every layout check.
    EXPECT_EQ(face->num_glyphs, 1);
  }
}

// Changes a copy of DejaVuSans.ttf: its directory, fields of its tables and its glyphs located by character.
class FontPatch {
 public:
  explicit FontPatch(std::string file) : file_(std::move(file)) {}

  std::string& file() { return file_; }
  // Reads the directory of the current bytes on every call, so a damage that changes the directory
  // sees its own change in later lookups.
  std::size_t TableAt(const char* tag) { return Directory(file_).at(tag).offset; }
  std::size_t EntryAt(const char* tag) { return Directory(file_).at(tag).entryAt; }
  // Uses face_, opened over the undamaged copy, so glyph numbers stay right after file_ is
  // damaged.
  FT_UInt GlyphOf(char32_t cp) const { return FT_Get_Char_Index(face_.get(), cp); }
  std::uint32_t GlyphCount() const { return static_cast<std::uint32_t>(face_->num_glyphs); }

  // The position of a glyph's loca entry; the file has long offsets.
  std::size_t LocaAt(FT_UInt glyph) { return TableAt("loca") + 4 * glyph; }
  // The position of a glyph's description.
  std::size_t GlyphAt(FT_UInt glyph) { return TableAt("glyf") + Get(file_, LocaAt(glyph), 4); }
  // The position of the glyph index of a composite's first component.
  std::size_t FirstComponentAt(FT_UInt glyph) { return GlyphAt(glyph) + 12; }

 private:
  std::string file_;
  // Members initialise in declaration order, so original_ copies file_ before any damage. face_
  // must come after original_, which it reads.
  std::string original_ = file_;  // the bytes face_ reads, kept as they were
  FacePtr face_ = OpenFace(original_);
};

TEST_F(DejaVuSubset, DamagedFilesGiveNoSubset) {
  const std::string original = Font("DejaVuSans.ttf");
  if (original.empty()) GTEST_SKIP() << "DejaVu fonts missing";
  // LocaAt reads 4-byte entries, so every case relies on indexToLocFormat 1 at head offset 50.
  ASSERT_EQ(Get(original, Directory(original).at("head").offset + 50, 2), 1u) << "expected long loca offsets";
  struct Case {
    const char* name;
    std::function<void(FontPatch&)> damage;
  };
  // Each damage hits one part of an otherwise valid face. The wrapping case sets loca's length to
  // 0xFFFFFFFF - offset + 16, so offset + length overflows 32 bits to 15. The last-glyph case
  // points one past the final glyph.
  const Case cases[] = {
      {"empty file", [](FontPatch& f) { f.file().clear(); }},
      {"header cut short", [](FontPatch& f) { f.file().resize(10); }},
      {"directory cut short", [](FontPatch& f) { f.file().resize(12 + 16 * 4); }},
      {"file cut in the middle", [](FontPatch& f) { f.file().resize(f.file().size() / 2); }},
      {"not a TrueType file", [](FontPatch& f) { Put(f.file(), 0, 4, 0x4F54544F); }},  // "OTTO"
      {"table past the end",
       [](FontPatch& f) { Put(f.file(), f.EntryAt("glyf") + 8, 4, f.file().size() - 8); }},
      {"table length wrapping around",
       [](FontPatch& f) { Put(f.file(), f.EntryAt("loca") + 12, 4, 0xFFFFFFFF - f.TableAt("loca") + 16); }},
      {"head without its magic number", [](FontPatch& f) { Put(f.file(), f.TableAt("head") + 12, 4, 0); }},
      {"unknown loca format", [](FontPatch& f) { Put(f.file(), f.TableAt("head") + 50, 2, 2); }},
      {"more glyphs than loca entries",
       [](FontPatch& f) { Put(f.file(), f.TableAt("maxp") + 4, 2, 0xFFFF); }},
      {"no metrics", [](FontPatch& f) { Put(f.file(), f.TableAt("hhea") + 34, 2, 0); }},
      {"no Unicode character map",
       [](FontPatch& f) {
         // Every encoding record's platform ID, at 4 + 8 i in cmap, becomes 7, so no record can be
         // the (3,1) map.
         for (std::size_t i = 0; i < Get(f.file(), f.TableAt("cmap") + 2, 2); ++i)
           Put(f.file(), f.TableAt("cmap") + 4 + 8 * i, 2, 7);
       }},
      {"glyph beyond glyf",
       [](FontPatch& f) {
         // glyf's length is read before the loca entries change.
         const std::uint32_t end = Directory(f.file()).at("glyf").length;
         // 'a' now starts 4 bytes past the end of glyf and ends 100 bytes past it.
         Put(f.file(), f.LocaAt(f.GlyphOf('a')), 4, end + 4);
         Put(f.file(), f.LocaAt(f.GlyphOf('a') + 1), 4, end + 100);
       }},
      {"loca running backwards",
       [](FontPatch& f) {
         // 'a' starts 4 bytes after its own end, so its length is negative.
         Put(f.file(), f.LocaAt(f.GlyphOf('a')), 4, Get(f.file(), f.LocaAt(f.GlyphOf('a') + 1), 4) + 4);
       }},
      {"glyph shorter than its header",
       [](FontPatch& f) {
         // 'a' becomes 4 bytes long, shorter than the 10-byte glyph header.
         Put(f.file(), f.LocaAt(f.GlyphOf('a') + 1), 4, Get(f.file(), f.LocaAt(f.GlyphOf('a')), 4) + 4);
       }},
      {"composite made of itself",
       [](FontPatch& f) { Put(f.file(), f.FirstComponentAt(f.GlyphOf(U'Ä')), 2, f.GlyphOf(U'Ä')); }},
      {"composites made of each other",
       [](FontPatch& f) {
         // Ä's first component becomes é and é's first becomes Ä, a cycle of two.
         Put(f.file(), f.FirstComponentAt(f.GlyphOf(U'Ä')), 2, f.GlyphOf(U'é'));
         Put(f.file(), f.FirstComponentAt(f.GlyphOf(U'é')), 2, f.GlyphOf(U'Ä'));
       }},
      {"component beyond the last glyph",
       [](FontPatch& f) { Put(f.file(), f.FirstComponentAt(f.GlyphOf(U'Ä')), 2, f.GlyphCount()); }},
      {"composite cut short",
       [](FontPatch& f) {
         // Ä keeps only 12 bytes: its header and the first component's flags, without that
         // component's glyph index.
         Put(f.file(), f.LocaAt(f.GlyphOf(U'Ä') + 1), 4, Get(f.file(), f.LocaAt(f.GlyphOf(U'Ä')), 4) + 12);
       }},
  };
  const UsedText used = Used(kGermanReport);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so damages never add up.
    FontPatch patch(original);
    c.damage(patch);
    EXPECT_FALSE(SubsetTrueType(patch.file(), used.bytes).has_value());
  }
}

// Random bytes written over the tables a subset reads, in a subset of DejaVuSans as the input: every
// result is either nothing or a well-formed file (the sanitizer build checks that nothing is read
// outside the input).
TEST_F(DejaVuSubset, CorruptedTablesGiveNothingOrAWellFormedSubset) {
  const std::string original = Font("DejaVuSans.ttf");
  if (original.empty()) GTEST_SKIP() << "DejaVu fonts missing";
  const auto input = SubsetTrueType(original, Used(kGermanReport).bytes);
  ASSERT_TRUE(input.has_value());
  // Random bytes land in the directory, 12 header bytes plus 16 per table, and in every table
  // except name.
  std::vector<std::pair<std::size_t, std::size_t>> regions{{0, 12 + 16 * Get(*input, 4, 2)}};
  for (const auto& [tag, entry] : Directory(*input)) {
    if (tag != "name") regions.emplace_back(entry.offset, entry.length);
  }
  // Every byte is asked for, so the subsetter reads as much of the damaged face as it can.
  std::array<bool, 256> everyByte;
  everyByte.fill(true);
  // A fixed seed gives every round the same damage on each run.
  std::mt19937 random(20240403);
  int subsets = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = *input;
    // One to three bytes per round, cycling with the round number.
    for (int hits = 1 + round % 3; hits > 0; --hits) {
      const auto& [offset, length] = regions[random() % regions.size()];
      damaged[offset + random() % length] = static_cast<char>(random());
    }
    // Every tenth round the file is also cut to a random length below its size.
    if (round % 10 == 0) damaged.resize(random() % damaged.size());
    const auto subset = SubsetTrueType(damaged, everyByte);
    if (!subset) continue;
    ++subsets;
    // A subset made from damaged input must still pass every layout check.
    ASSERT_EQ(LayoutFault(*subset), "") << "round " << round;
  }
  EXPECT_GT(subsets, 100);  // most single hits leave a readable face
}

// --- A synthetic face for what the installed ones do not show ------------------------------------------

// A simple glyph of one contour with the points in a staircase: three bytes a point.
std::string StaircaseGlyph(std::uint32_t points) {
  std::string glyph(12, '\0');
  // A 10-byte header of contour count and bounding box, then the 2-byte end point of the single
  // contour.
  Put(glyph, 0, 2, 1);  // one contour
  // xMax and yMax equal the point count, since each point steps one unit right and up, which puts
  // the last point at points, points.
  Put(glyph, 6, 2, points);
  Put(glyph, 8, 2, points);
  Put(glyph, 10, 2, points - 1);         // its last point
  glyph += std::string(2, '\0');         // no instructions
  // Flag 0x37: on the curve, x and y as one-byte deltas, both positive.
  glyph += std::string(points, '\x37');  // on the curve, x and y one byte each, positive
  // Then all x deltas and all y deltas, each 1, so 25000 points take 14 + 3 x 25000 = 75014 bytes.
  glyph += std::string(2 * points, '\x01');
  return glyph;
}

std::string Table(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
  std::string table;
  // Fields are appended in order, each written big-endian in its own size; sizes above 4 occur
  // here only for zeros.
  for (const auto& [value, size] : fields) {
    table += std::string(size, '\0');
    Put(table, table.size() - size, size, value);
  }
  return table;
}

// A face whose glyphs 1..n stand for 'A', 'B', ...; glyph 0 has no outline.
std::string SyntheticFace(const std::vector<std::string>& glyphs) {
  // Glyph 0 comes first and has no outline, hence one more than the glyphs given.
  const auto count = static_cast<std::uint32_t>(glyphs.size() + 1);
  std::map<std::string, std::string> tables;
  // head with unitsPerEm 1000, the 0x5F0F3CF5 magic number, a bounding box up to 25000, and
  // indexToLocFormat 1, so loca has 4-byte entries.
  tables["head"] = Table({{0x00010000, 4},
                          {0, 4},
                          {0, 4},
                          {0x5F0F3CF5, 4},
                          {0, 2},
                          {1000, 2},
                          {0, 8},
                          {0, 8},
                          {0, 2},
                          {0, 2},
                          {25000, 2},
                          {25000, 2},
                          {0, 2},
                          {8, 2},
                          {2, 2},
                          {1, 2},
                          {0, 2}});
  // hhea with numberOfHMetrics 1 in its last field, at offset 34, where LayoutFault reads it.
  tables["hhea"] = Table({{0x00010000, 4},
                          {800, 2},
                          {0, 2},
                          {0, 2},
                          {500, 2},
                          {0, 2},
                          {0, 2},
                          {500, 2},
                          {1, 2},
                          {0, 2},
                          {0, 2},
                          {0, 8},
                          {0, 2},
                          {1, 2}});
  // maxp 1.0 with numGlyphs equal to count and room for 40000 points in one contour.
  tables["maxp"] = Table({{0x00010000, 4},
                          {count, 2},
                          {40000, 2},
                          {1, 2},
                          {0, 2},
                          {0, 2},
                          {1, 2},
                          {1, 2},
                          {0, 2},
                          {0, 2},
                          {0, 2},
                          {0, 2},
                          {0, 2},
                          {0, 2},
                          {0, 2}});
  // One advance of 500 with side bearing 0, then a 2-byte side bearing for each further glyph,
  // matching numberOfHMetrics 1.
  tables["hmtx"] = Table({{500, 2}, {0, 2}}) + std::string(2 * glyphs.size(), '\0');
  // Long loca: glyph 0 starts and ends at 0, then each glyph appends its end offset. Three
  // staircases give 0, 0, 75014, 150028, 225042.
  tables["loca"] = Table({{0, 4}, {0, 4}});
  for (const std::string& glyph : glyphs) {
    tables["glyf"] += glyph;
    tables["loca"] += Table({{static_cast<std::uint32_t>(tables["glyf"].size()), 4}});
  }
  // A single (3,1) record pointing at offset 12, then a format 4 subtable of two segments. The
  // first runs from 'A' to the last letter with idDelta 1 - 'A' modulo 65536, so 'A' maps to glyph
  // 1; the second is the closing 0xFFFF segment.
  tables["cmap"] = Table({{0, 2},
                          {1, 2},
                          {3, 2},
                          {1, 2},
                          {12, 4},
                          {4, 2},
                          {32, 2},
                          {0, 2},
                          {4, 2},
                          {4, 2},
                          {1, 2},
                          {0, 2},
                          {'A' + count - 2, 2},
                          {0xFFFF, 2},
                          {0, 2},
                          {'A', 2},
                          {0xFFFF, 2},
                          {1 - 'A' + 0x10000, 2},
                          {1, 2},
                          {0, 2},
                          {0, 2}});
  // Version, table count and six zero bytes in place of the directory's search fields.
  std::string file = Table({{0x00010000, 4}, {static_cast<std::uint32_t>(tables.size()), 2}, {0, 6}});
  // Tables follow the directory back to back, in tag order because tables is a map; the entry
  // checksums are left at 0.
  std::size_t offset = 12 + 16 * tables.size();
  for (const auto& [tag, data] : tables) {
    file += tag + Table({{0, 4},
                         {static_cast<std::uint32_t>(offset), 4},
                         {static_cast<std::uint32_t>(data.size()), 4}});
    offset += data.size();
  }
  for (const auto& entry : tables) file += entry.second;
  return file;
}

TEST(SyntheticSubset, LargeGlyphsNeedLongLocaOffsets) {
  // Each glyph is 75014 bytes, and short loca offsets store half the offset in 16 bits, reaching
  // at most 131070.
  const std::string glyph = StaircaseGlyph(25000);
  const std::string font = SyntheticFace({glyph, glyph, glyph});
  struct Case {
    const char* text;
    std::uint32_t locaFormat;
  };
  // One glyph of 75014 bytes fits short offsets, giving format 0; two glyphs make 150028 bytes of
  // glyf and need format 1.
  for (const Case& c : {Case{"A", 0}, Case{"AC", 1}}) {
    SCOPED_TRACE(c.text);
    const auto subset = SubsetTrueType(font, Used(c.text).bytes);
    ASSERT_TRUE(subset.has_value());
    const auto tables = Directory(*subset);
    EXPECT_EQ(Get(*subset, tables.at("head").offset + 50, 2), c.locaFormat);
    const FacePtr from = OpenFace(font);
    const FacePtr face = OpenFace(*subset);
    ASSERT_TRUE(from && face);
    // .notdef plus one glyph per letter.
    EXPECT_EQ(face->num_glyphs, static_cast<FT_Long>(std::string(c.text).size() + 1));
    for (const char letter : std::string(c.text)) {
      const FT_UInt newGlyph = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(letter));
      ASSERT_NE(newGlyph, 0u);
      EXPECT_EQ(ShapeOf(face.get(), newGlyph).points.size(), 25000u);
      EXPECT_EQ(ShapeOf(face.get(), newGlyph), ShapeOf(from.get(), FT_Get_Char_Index(from.get(), letter)));
    }
  }
}

TEST(Cp1252CodePoint, HighBytesFollowTheCodePage) {
  const std::pair<unsigned char, char32_t> cases[] = {
      {'A', U'A'},  {0xE4, U'ä'}, {0xDF, U'ß'}, {0x80, U'€'}, {0x84, U'„'}, {0x96, U'–'},
      {0x9F, U'Ÿ'}, {0x81, 0},    {0x8D, 0},    {0x8F, 0},    {0x90, 0},    {0x9D, 0},
  };
  // The unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D give code point 0, while 0x80 and 0x84
  // give € and „ as the code page defines them.
  for (const auto& [byte, cp] : cases) EXPECT_EQ(Cp1252CodePoint(byte), cp) << "byte " << int{byte};
}

TEST(SubsetTag, SixCapitalsThatFollowTheBytesUsed) {
  const std::array<bool, 256> report = Used(kGermanReport).bytes;
  const std::string tag = SubsetTag(report);
  // A tag of six capitals; the same set of bytes gives the same tag again.
  ASSERT_EQ(tag.size(), 6u);
  for (const char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z') << tag;
  EXPECT_EQ(SubsetTag(Used(kGermanReport).bytes), tag);

  std::array<bool, 256> oneMore = report;
  oneMore['~'] = true;
  const std::array<bool, 256> sets[] = {report,          oneMore,          Used("A").bytes,
                                        Used("B").bytes, Used("AB").bytes, {}};
  std::set<std::string> tags;
  for (const auto& bytes : sets) tags.insert(SubsetTag(bytes));
  // Six different sets, including one with a single extra byte and the empty set, must give six
  // different tags.
  EXPECT_EQ(tags.size(), std::size(sets));
}

}  // namespace
}  // namespace vmk::reports
