// Subsets of TrueType font files for embedding: only the glyphs of the Windows-1252 bytes a document
// shows, renumbered, with a small Unicode character map, and the tag that names such a subset.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vmk::reports {

// The Unicode code point a Windows-1252 byte stands for (0 for the five unassigned bytes).
char32_t Cp1252CodePoint(unsigned char byte);

// A font file holding only the glyphs of the given Windows-1252 bytes, plus .notdef and the components of
// composite glyphs; nothing when the file cannot be read as TrueType (then the caller embeds the whole
// file). The subset keeps head, hhea, maxp, OS/2, name, cvt, fpgm and prep, rebuilds glyf, loca and hmtx
// for the kept glyphs, has a post table without glyph names and a (3,1) character map of the used
// bytes' code points; every other table is left out.
std::optional<std::string> SubsetTrueType(std::string_view fontFile, const std::array<bool, 256>& usedBytes);

// The six capital letters that prefix a subset's PostScript name ("ABCDEF+DejaVuSans"): the same for the
// same bytes used, different (almost always) for different ones.
std::string SubsetTag(const std::array<bool, 256>& usedBytes);

}  // namespace vmk::reports
