// Cuts a TrueType file down to the glyphs of the bytes a document uses. Every read of the input is
// bounds-checked: a damaged file gives no subset, so the caller falls back to embedding it whole.
#include "reports/truetype_subset.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "text/cp1252.h"

namespace vmk::reports {
namespace {

constexpr std::uint32_t Tag(const char (&name)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr std::uint32_t kChecksumTarget = 0xB1B0AFBA;
// Offsets of the fields the subset changes.
constexpr std::size_t kHeadChecksumAdjustment = 8;
constexpr std::size_t kHeadIndexToLocFormat = 50;
constexpr std::size_t kHheaNumberOfHMetrics = 34;
constexpr std::size_t kMaxpNumGlyphs = 4;
// Real faces nest components two or three levels deep; anything deeper is treated as damage.
constexpr int kMaxComponentDepth = 32;
// Tables taken over unchanged when the face has them.
constexpr std::uint32_t kCopiedTables[] = {Tag("OS/2"), Tag("cvt "), Tag("fpgm"), Tag("name"), Tag("prep")};

// Whether count bytes start at `at`; counts from the file may be as large as 32 bits allow.
bool Has(std::string_view bytes, std::uint64_t at, std::uint64_t count) {
  return at <= bytes.size() && count <= bytes.size() - at;
}

// Big-endian reads; past the end they give 0, so a missed check cannot read out of bounds.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
  if (!Has(bytes, at, 2)) return 0;
  return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                    static_cast<unsigned char>(bytes[at + 1]));
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
  if (!Has(bytes, at, 4)) return 0;
  return (static_cast<std::uint32_t>(U16(bytes, at)) << 16) | U16(bytes, at + 2);
}

void PutU16(std::string& out, std::uint32_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value & 0xFFFF);
}

// Overwrites a field of a table the subset built or copied; `at` lies inside it by construction.
void SetU16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<char>(value & 0xFF);
}

void SetU32(std::string& out, std::size_t at, std::uint32_t value) {
  SetU16(out, at, value >> 16);
  SetU16(out, at + 2, value & 0xFFFF);
}

// The sum of the big-endian 32-bit words of the bytes, the last word padded with zeros.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word = (word << 8) | (at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

using TableMap = std::map<std::uint32_t, std::string_view>;

// The tables of the file by tag; nothing unless it is a TrueType file whose every table lies inside it.
std::optional<TableMap> ReadTableDirectory(std::string_view file) {
  const std::uint32_t version = U32(file, 0);
  if (version != 0x00010000 && version != Tag("true")) return std::nullopt;
  const std::uint16_t count = U16(file, 4);
  if (count == 0 || !Has(file, 12, 16ull * count)) return std::nullopt;
  TableMap tables;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 12 + 16 * i;
    const std::uint32_t offset = U32(file, entry + 8);
    const std::uint32_t length = U32(file, entry + 12);
    if (!Has(file, offset, length)) return std::nullopt;
    tables.emplace(U32(file, entry), file.substr(offset, length));
  }
  return tables;
}

std::string_view TableOf(const TableMap& tables, std::uint32_t tag) {
  const auto found = tables.find(tag);
  return found == tables.end() ? std::string_view() : found->second;
}

// The glyph descriptions of the original file, located through loca.
class GlyphSource {
 public:
  static std::optional<GlyphSource> Open(std::string_view head, std::string_view maxp, std::string_view loca,
                                         std::string_view glyf) {
    const std::uint16_t count = U16(maxp, kMaxpNumGlyphs);
    const std::uint16_t format = U16(head, kHeadIndexToLocFormat);
    if (count == 0 || format > 1) return std::nullopt;
    const bool longOffsets = format == 1;
    if (!Has(loca, 0, (count + 1ull) * (longOffsets ? 4 : 2))) return std::nullopt;
    return GlyphSource(loca, glyf, longOffsets, count);
  }

  std::uint16_t count() const { return count_; }

  // The description of one glyph (empty for a glyph without outline); nothing when loca places it
  // backwards or outside glyf, or when it is too short for a glyph header.
  std::optional<std::string_view> Glyph(std::uint16_t id) const {
    if (id >= count_) return std::nullopt;
    const std::uint64_t start = Offset(id);
    const std::uint64_t end = Offset(id + 1);
    if (start > end || !Has(glyf_, start, end - start)) return std::nullopt;
    if (end - start > 0 && end - start < 10) return std::nullopt;
    return glyf_.substr(start, end - start);
  }

 private:
  GlyphSource(std::string_view loca, std::string_view glyf, bool longOffsets, std::uint16_t count)
      : loca_(loca), glyf_(glyf), longOffsets_(longOffsets), count_(count) {}

  std::uint64_t Offset(std::size_t entry) const {
    return longOffsets_ ? U32(loca_, 4 * entry) : 2ull * U16(loca_, 2 * entry);
  }

  std::string_view loca_;
  std::string_view glyf_;
  bool longOffsets_;
  std::uint16_t count_;
};

bool IsComposite(std::string_view glyph) {
  return glyph.size() >= 10 && (U16(glyph, 0) & 0x8000) != 0;
}

// Calls visit with the offset of each component's glyph index in a composite glyph, stopping when it
// returns false. False also when the component records run past the glyph.
template <typename Visit>
bool ForEachComponent(std::string_view glyph, Visit&& visit) {
  constexpr std::uint16_t kArgsAreWords = 0x0001, kScale = 0x0008, kMoreComponents = 0x0020,
                          kXYScale = 0x0040, kTwoByTwo = 0x0080;
  std::size_t at = 10;
  for (;;) {
    if (!Has(glyph, at, 4)) return false;
    const std::uint16_t flags = U16(glyph, at);
    std::size_t next = at + 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
    if ((flags & kScale) != 0) {
      next += 2;
    } else if ((flags & kXYScale) != 0) {
      next += 4;
    } else if ((flags & kTwoByTwo) != 0) {
      next += 8;
    }
    if (next > glyph.size() || !visit(at + 2)) return false;
    if ((flags & kMoreComponents) == 0) return true;
    at = next;
  }
}

// The glyphs a subset needs: those asked for and, recursively, the components of composites.
class GlyphClosure {
 public:
  explicit GlyphClosure(const GlyphSource& source) : source_(source), state_(source.count(), kUnseen) {}

  // False when the glyph or one of its components cannot be read, or the components nest in a loop.
  bool Add(std::uint16_t id, int depth = 0) {
    if (id >= state_.size() || depth > kMaxComponentDepth) return false;
    if (state_[id] != kUnseen) return state_[id] == kDone;
    const auto glyph = source_.Glyph(id);
    if (!glyph) return false;
    state_[id] = kOpen;
    if (IsComposite(*glyph) &&
        !ForEachComponent(*glyph, [&](std::size_t at) { return Add(U16(*glyph, at), depth + 1); })) {
      return false;
    }
    state_[id] = kDone;
    return true;
  }

  // The glyphs added, in ascending order of their ids.
  std::vector<std::uint16_t> Kept() const {
    std::vector<std::uint16_t> kept;
    for (std::size_t id = 0; id < state_.size(); ++id) {
      if (state_[id] == kDone) kept.push_back(static_cast<std::uint16_t>(id));
    }
    return kept;
  }

 private:
  enum State : std::uint8_t { kUnseen, kOpen, kDone };
  const GlyphSource& source_;
  std::vector<State> state_;
};

// The Unicode subtable of a font's character map (format 4 or 12).
class UnicodeMap {
 public:
  static std::optional<UnicodeMap> Find(std::string_view cmap) {
    const std::uint16_t count = U16(cmap, 2);
    if (!Has(cmap, 4, 8ull * count)) return std::nullopt;
    std::optional<UnicodeMap> best;
    int bestRank = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t platform = U16(cmap, 4 + 8 * i);
      const std::uint16_t encoding = U16(cmap, 6 + 8 * i);
      const std::uint32_t offset = U32(cmap, 8 + 8 * i);
      // Windows Unicode subtables first, then the Unicode platform's.
      const int rank = platform == 3 && (encoding == 1 || encoding == 10) ? 2 : platform == 0 ? 1 : 0;
      if (rank <= bestRank || !Has(cmap, offset, 0)) continue;
      std::optional<UnicodeMap> candidate = Open(cmap.substr(offset));
      if (candidate) best = candidate, bestRank = rank;
    }
    return best;
  }

  // The glyph of a code point, 0 when the subtable has none.
  std::uint16_t GlyphOf(char32_t cp) const { return format_ == 4 ? GlyphOfFormat4(cp) : GlyphOfFormat12(cp); }

 private:
  UnicodeMap(std::string_view subtable, std::uint16_t format) : subtable_(subtable), format_(format) {}

  // The subtable runs to the end of the cmap table at most; its own length field is not trusted, some
  // fonts state it wrongly.
  static std::optional<UnicodeMap> Open(std::string_view subtable) {
    const std::uint16_t format = U16(subtable, 0);
    if (format == 4 && Has(subtable, 14, 4ull * U16(subtable, 6) + 2)) return UnicodeMap(subtable, 4);
    if (format == 12 && Has(subtable, 16, 12ull * U32(subtable, 12))) return UnicodeMap(subtable, 12);
    return std::nullopt;
  }

  std::uint16_t GlyphOfFormat4(char32_t cp) const {
    if (cp > 0xFFFF) return 0;
    const std::size_t doubleCount = U16(subtable_, 6);
    for (std::size_t seg = 0; 2 * seg < doubleCount; ++seg) {
      const std::size_t endAt = 14 + 2 * seg;
      if (cp > U16(subtable_, endAt)) continue;
      const std::size_t startAt = endAt + doubleCount + 2;
      const std::size_t deltaAt = startAt + doubleCount;
      const std::size_t rangeAt = deltaAt + doubleCount;
      const std::uint16_t start = U16(subtable_, startAt);
      if (cp < start) return 0;
      const std::uint16_t delta = U16(subtable_, deltaAt);
      const std::uint16_t range = U16(subtable_, rangeAt);
      if (range == 0) return static_cast<std::uint16_t>(cp + delta);
      const std::uint16_t glyph = U16(subtable_, rangeAt + range + 2 * (cp - start));
      return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
    }
    return 0;
  }

  std::uint16_t GlyphOfFormat12(char32_t cp) const {
    const std::uint32_t groups = U32(subtable_, 12);
    for (std::size_t group = 0; group < groups; ++group) {
      const std::size_t at = 16 + 12 * group;
      const std::uint32_t first = U32(subtable_, at);
      const std::uint32_t last = U32(subtable_, at + 4);
      if (cp < first || cp > last) continue;
      const std::uint64_t glyph = U32(subtable_, at + 8) + static_cast<std::uint64_t>(cp - first);
      return glyph > 0xFFFF ? 0 : static_cast<std::uint16_t>(glyph);
    }
    return 0;
  }

  std::string_view subtable_;
  std::uint16_t format_;
};

// A (3,1) character map with one format 4 subtable; a segment for each run of consecutive code points
// whose glyphs are consecutive too.
std::string BuildCharMap(std::vector<std::pair<char32_t, std::uint16_t>> mapping) {
  std::sort(mapping.begin(), mapping.end());
  struct Segment {
    std::uint32_t first, last, delta;
  };
  std::vector<Segment> segments;
  for (const auto& [cp, glyph] : mapping) {
    if (!segments.empty() && segments.back().last + 1 == cp &&
        static_cast<std::uint16_t>(cp + segments.back().delta) == glyph) {
      segments.back().last = cp;
    } else {
      segments.push_back({cp, cp, static_cast<std::uint16_t>(glyph - cp)});
    }
  }
  segments.push_back({0xFFFF, 0xFFFF, 1});  // the closing segment every format 4 subtable ends with
  const auto count = static_cast<std::uint32_t>(segments.size());
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;

  std::string cmap;
  PutU16(cmap, 0);   // version
  PutU16(cmap, 1);   // one subtable
  PutU16(cmap, 3);   // Windows
  PutU16(cmap, 1);   // Unicode BMP
  PutU32(cmap, 12);  // offset of the subtable
  PutU16(cmap, 4);
  PutU16(cmap, 16 + 8 * count);  // length
  PutU16(cmap, 0);               // language
  PutU16(cmap, 2 * count);
  PutU16(cmap, 2 * power);
  PutU16(cmap, log2);
  PutU16(cmap, 2 * count - 2 * power);
  for (const Segment& s : segments) PutU16(cmap, s.last);
  PutU16(cmap, 0);  // reserved
  for (const Segment& s : segments) PutU16(cmap, s.first);
  for (const Segment& s : segments) PutU16(cmap, s.delta);
  for (std::size_t i = 0; i < segments.size(); ++i) PutU16(cmap, 0);  // no glyph index arrays
  return cmap;
}

struct GlyphTables {
  std::string glyf;
  std::string loca;
  bool longOffsets = false;
};

// The kept glyphs' descriptions one after another at 4-byte boundaries, with composite components
// pointing at the new ids; loca in the short form whenever the offsets fit it.
GlyphTables BuildGlyphTables(const GlyphSource& source, const std::vector<std::uint16_t>& kept,
                             const std::vector<std::uint16_t>& newIds) {
  GlyphTables tables;
  std::vector<std::uint32_t> offsets;
  for (const std::uint16_t id : kept) {
    offsets.push_back(static_cast<std::uint32_t>(tables.glyf.size()));
    const std::string_view glyph = source.Glyph(id).value_or(std::string_view());
    const std::size_t start = tables.glyf.size();
    tables.glyf += glyph;
    if (IsComposite(glyph)) {
      ForEachComponent(glyph, [&](std::size_t at) {
        SetU16(tables.glyf, start + at, newIds[U16(glyph, at)]);
        return true;
      });
    }
    tables.glyf.append((4 - tables.glyf.size() % 4) % 4, '\0');
  }
  offsets.push_back(static_cast<std::uint32_t>(tables.glyf.size()));
  tables.longOffsets = tables.glyf.size() > 2 * 0xFFFFull;
  for (const std::uint32_t offset : offsets) {
    if (tables.longOffsets) {
      PutU32(tables.loca, offset);
    } else {
      PutU16(tables.loca, offset / 2);
    }
  }
  return tables;
}

// hmtx for the kept glyphs and the number of its full metrics: glyphs at the end that share the last
// advance width keep only their left side bearing, as in the original. Nothing when hmtx is too short
// for the count hhea states.
std::optional<std::pair<std::string, std::uint16_t>> BuildMetrics(std::string_view hmtx,
                                                                  std::uint16_t metricsCount,
                                                                  std::uint16_t glyphCount,
                                                                  const std::vector<std::uint16_t>& kept) {
  if (metricsCount == 0 || metricsCount > glyphCount || !Has(hmtx, 0, 4ull * metricsCount))
    return std::nullopt;
  std::vector<std::uint16_t> advances;
  std::vector<std::uint16_t> bearings;
  for (const std::uint16_t id : kept) {
    advances.push_back(U16(hmtx, 4 * std::min<std::size_t>(id, metricsCount - 1)));
    // A bearing missing from a short table reads as 0, as FreeType takes it.
    bearings.push_back(id < metricsCount ? U16(hmtx, 4 * id + 2)
                                         : U16(hmtx, 4 * metricsCount + 2 * (id - metricsCount)));
  }
  std::size_t full = advances.size();
  while (full > 1 && advances[full - 1] == advances[full - 2]) --full;
  std::string table;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    if (i < full) PutU16(table, advances[i]);
    PutU16(table, bearings[i]);
  }
  return std::make_pair(std::move(table), static_cast<std::uint16_t>(full));
}

// post version 3: the face's italic angle, underline and pitch without any glyph names.
std::string PostWithoutNames(std::string_view post) {
  std::string table(32, '\0');
  if (Has(post, 0, 16)) table.replace(0, 16, post.substr(0, 16));
  SetU32(table, 0, 0x00030000);
  return table;
}

// The font file: a table directory sorted by tag, each table at a 4-byte boundary with its checksum,
// and head's adjustment making the whole file sum to the magic number.
std::string AssembleFont(std::uint32_t version, const std::map<std::uint32_t, std::string>& tables) {
  const auto count = static_cast<std::uint32_t>(tables.size());
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  std::string file;
  PutU32(file, version);
  PutU16(file, count);
  PutU16(file, 16 * power);
  PutU16(file, log2);
  PutU16(file, 16 * count - 16 * power);
  std::size_t offset = 12 + 16 * count;
  std::size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    if (tag == Tag("head")) headAt = offset;
    PutU32(file, tag);
    PutU32(file, Checksum(data));
    PutU32(file, static_cast<std::uint32_t>(offset));
    PutU32(file, static_cast<std::uint32_t>(data.size()));
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& entry : tables) {
    file += entry.second;
    file.append((4 - file.size() % 4) % 4, '\0');
  }
  SetU32(file, headAt + kHeadChecksumAdjustment, kChecksumTarget - Checksum(file));
  return file;
}

}  // namespace

char32_t Cp1252CodePoint(unsigned char byte) {
  const std::string utf8 = text::Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
  std::size_t at = 0;
  char32_t cp = 0;
  if (utf8.empty() || !text::NextUtf8(utf8, at, cp)) return 0;
  // The conversion passes the five unassigned bytes through as the C1 controls of the same value.
  return cp >= 0x80 && cp <= 0x9F ? 0 : cp;
}

std::optional<std::string> SubsetTrueType(std::string_view fontFile, const std::array<bool, 256>& usedBytes) {
  const auto tables = ReadTableDirectory(fontFile);
  if (!tables) return std::nullopt;
  const std::string_view head = TableOf(*tables, Tag("head"));
  const std::string_view hhea = TableOf(*tables, Tag("hhea"));
  const std::string_view maxp = TableOf(*tables, Tag("maxp"));
  if (head.size() < 54 || U32(head, 12) != kHeadMagic || hhea.size() < 36 || maxp.size() < 6) {
    return std::nullopt;
  }
  const auto source =
      GlyphSource::Open(head, maxp, TableOf(*tables, Tag("loca")), TableOf(*tables, Tag("glyf")));
  const auto unicode = UnicodeMap::Find(TableOf(*tables, Tag("cmap")));
  if (!source || !unicode) return std::nullopt;

  GlyphClosure closure(*source);
  if (!closure.Add(0)) return std::nullopt;
  std::vector<std::pair<char32_t, std::uint16_t>> mapping;
  for (std::size_t byte = 0; byte < usedBytes.size(); ++byte) {
    const char32_t cp = usedBytes[byte] ? Cp1252CodePoint(static_cast<unsigned char>(byte)) : 0;
    const std::uint16_t glyph = cp == 0 ? 0 : unicode->GlyphOf(cp);
    if (glyph == 0 || glyph >= source->count()) continue;  // shown as .notdef
    if (!closure.Add(glyph)) return std::nullopt;
    mapping.emplace_back(cp, glyph);
  }
  const std::vector<std::uint16_t> kept = closure.Kept();
  std::vector<std::uint16_t> newIds(source->count(), 0);
  for (std::size_t i = 0; i < kept.size(); ++i) newIds[kept[i]] = static_cast<std::uint16_t>(i);
  for (auto& entry : mapping) entry.second = newIds[entry.second];

  const auto metrics =
      BuildMetrics(TableOf(*tables, Tag("hmtx")), U16(hhea, kHheaNumberOfHMetrics), source->count(), kept);
  if (!metrics) return std::nullopt;
  GlyphTables glyphs = BuildGlyphTables(*source, kept, newIds);

  std::map<std::uint32_t, std::string> subset;
  for (const std::uint32_t tag : kCopiedTables) {
    const std::string_view table = TableOf(*tables, tag);
    if (!table.empty()) subset.emplace(tag, table);
  }
  std::string& newHead = subset[Tag("head")] = std::string(head);
  SetU32(newHead, kHeadChecksumAdjustment, 0);
  SetU16(newHead, kHeadIndexToLocFormat, glyphs.longOffsets ? 1 : 0);
  std::string& newHhea = subset[Tag("hhea")] = std::string(hhea);
  SetU16(newHhea, kHheaNumberOfHMetrics, metrics->second);
  std::string& newMaxp = subset[Tag("maxp")] = std::string(maxp);
  SetU16(newMaxp, kMaxpNumGlyphs, static_cast<std::uint32_t>(kept.size()));
  subset[Tag("hmtx")] = metrics->first;
  subset[Tag("glyf")] = std::move(glyphs.glyf);
  subset[Tag("loca")] = std::move(glyphs.loca);
  subset[Tag("cmap")] = BuildCharMap(std::move(mapping));
  subset[Tag("post")] = PostWithoutNames(TableOf(*tables, Tag("post")));
  return AssembleFont(U32(fontFile, 0), subset);
}

std::string SubsetTag(const std::array<bool, 256>& usedBytes) {
  // FNV-1a over the set as 32 bytes of bits, then a 64-bit finaliser so that every letter depends on
  // every byte.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::size_t at = 0; at < usedBytes.size(); at += 8) {
    unsigned bits = 0;
    for (std::size_t k = 0; k < 8; ++k) bits |= usedBytes[at + k] ? 1u << k : 0u;
    hash = (hash ^ bits) * 0x100000001B3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
}

}  // namespace vmk::reports
