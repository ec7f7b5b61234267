// Reads one entry out of the database pack (signature "1zlp" or "2zlp") into a file, plain or
// decoded from its BriefLZ stream. Every size in the pack is checked against the file and the stream,
// and the unpacked size against a bound, since a pack of a few bytes can decode to gigabytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vmk::screening {

enum class PackError {
  None,
  CannotOpenPack,
  BadSignature,
  EntryMissing,
  Truncated,
  BadStream,
  SizeMismatch,
  WriteFailed,
  TooLarge
};

// The most an entry may unpack to; the database is a fraction of it.
inline constexpr std::uint64_t kMaxUnpackedSize = std::uint64_t{1} << 30;

// Writes the entry named exactly `entryName` (case-sensitive) to `target`, replacing a file there.
// On any failure the target is removed again, so it exists only after a complete extraction. An entry
// larger than kMaxUnpackedSize, or than the free space of the target's folder less a margin, is
// TooLarge: a declared size is refused before anything is written, and the bytes written are counted
// against the bound as well.
PackError ExtractPackEntry(const std::filesystem::path& pack, std::string_view entryName,
                           const std::filesystem::path& target);
// The same with another maximum in place of kMaxUnpackedSize; the free space still bounds it.
PackError ExtractPackEntry(const std::filesystem::path& pack, std::string_view entryName,
                           const std::filesystem::path& target, std::uint64_t maxUnpackedSize);

// Short English text of an error, for the diagnostic log.
const char* PackErrorText(PackError error);

}  // namespace vmk::screening
