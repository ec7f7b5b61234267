/*
 * Finds one named entry in a pack and writes it to a file, copied as is or decoded from BriefLZ
 * blocks. Extract checks the signature, then walks the entry headers front to back through
 * PackInput, whose count of bytes left caps every size read from the pack. A matching entry goes
 * to ExtractEntry, which sets the write bound from the maximum and the free space and picks
 * copying or decoding. TargetFile counts the bytes written against that bound and deletes a file
 * that was opened but never completed; ExtractPackEntry turns an exception into WriteFailed.
 */
#include "screening/pack_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "screening/brieflz.h"

namespace vmk::screening {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSignatureSize = 4;
constexpr std::size_t kEntryHeaderSizeV1 = 24;
constexpr std::size_t kEntryHeaderSizeV2 = 18;
constexpr std::size_t kStreamHeaderSize = 24;
constexpr std::uint64_t kMaxBlockSize = std::uint64_t{256} << 20;
constexpr std::size_t kCopyChunkSize = 64 * 1024;
// Free space an extraction leaves untouched, so that it never fills the disk to its last byte.
constexpr std::uint64_t kFreeSpaceMargin = std::uint64_t{64} << 20;

// Little-endian: bytes 34 12 (hex) give 0x1234; LoadU64 reads eight bytes in the same order.
std::uint16_t LoadU16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint64_t LoadU64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// The pack, read front to back; the remaining byte count bounds every size taken from it.
class PackInput {
 public:
  bool Open(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    // The size is taken once at opening, and Remaining() relies on it, so reads are checked
    // against the file without asking the stream.
    size_ = fs::file_size(path, error);
    if (error) return false;
    in_.open(path, std::ios::binary);
    return in_.is_open();
  }

  std::uint64_t Remaining() const { return size_ - position_; }

  bool Read(unsigned char* data, std::uint64_t count) {
    // A count larger than what is left fails before reading, so an oversized size field in the
    // pack stops here.
    if (count > Remaining()) return false;
    in_.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count));
    if (static_cast<std::uint64_t>(in_.gcount()) != count) return false;
    position_ += count;
    return true;
  }

  bool Skip(std::uint64_t count) {
    if (count > Remaining()) return false;
    position_ += count;
    // Seeks to the absolute position kept here, so the stream and position_ stay in step.
    in_.seekg(static_cast<std::streamoff>(position_));
    return static_cast<bool>(in_);
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// The most the entry may unpack to in the target's folder. A folder whose free space cannot be read
// leaves the maximum as it is: writing there fails by itself.
std::uint64_t UnpackedSizeBound(const fs::path& target, std::uint64_t maximum) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  if (error) return maximum;
  // E.g. 100 MiB available leaves 36 MiB usable; 64 MiB or less leaves 0, so only an empty entry
  // still fits.
  const std::uint64_t usable = space.available > kFreeSpaceMargin ? space.available - kFreeSpaceMargin : 0;
  return std::min(maximum, usable);
}

// The file being extracted, holding at most `limit` bytes. It is removed again unless the extraction
// reached Complete().
class TargetFile {
 public:
  TargetFile(const fs::path& path, std::uint64_t limit) : path_(path), limit_(limit) {}
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;
  ~TargetFile() {
    if (!opened_ || complete_) return;
    out_.close();
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  bool Open() {
    out_.open(path_, std::ios::binary | std::ios::trunc);
    opened_ = out_.is_open();
    return opened_;
  }

  // Counts every byte, so no stream outgrows the bound whatever its headers claim.
  PackError Write(const unsigned char* data, std::size_t count) {
    // This check runs before every write, so written_ never exceeds limit_ and the subtraction
    // cannot wrap.
    if (count > limit_ - written_) return PackError::TooLarge;
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
    written_ += count;
    return out_ ? PackError::None : PackError::WriteFailed;
  }

  bool Complete() {
    out_.close();
    // Closing flushes the buffered bytes, so a write error may first show here; only a clean close
    // keeps the file.
    complete_ = !out_.fail();
    return complete_;
  }

 private:
  fs::path path_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  std::ofstream out_;
  bool opened_ = false;
  bool complete_ = false;
};

PackError CopyPlainEntry(PackInput& in, std::uint64_t size, TargetFile& out) {
  if (!out.Open()) return PackError::WriteFailed;
  // At most 64 KiB, smaller for a smaller entry; a size of 0 gives no buffer, skips the loop and
  // leaves an empty file.
  std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyChunkSize)));
  for (std::uint64_t left = size; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    if (!in.Read(chunk.data(), count)) return PackError::Truncated;
    if (const PackError error = out.Write(chunk.data(), count); error != PackError::None) return error;
    left -= count;
  }
  return out.Complete() ? PackError::None : PackError::WriteFailed;
}

// A "1zlb" stream: signature, 4 unused bytes, total size, block size, then the blocks back to back.
PackError DecodeStreamEntry(PackInput& in, std::uint64_t unpackedSize, std::uint64_t storedSize,
                            TargetFile& out) {
  // The 24-byte header must fit at least: bytes 0 to 3 signature, 8 to 15 total size, 16 to 23
  // block size.
  if (storedSize < kStreamHeaderSize) return PackError::BadStream;
  // The stored size was checked against the pack's size, so this allocation is bounded by the file.
  std::vector<unsigned char> stream(static_cast<std::size_t>(storedSize));
  if (!in.Read(stream.data(), storedSize)) return PackError::Truncated;

  if (std::memcmp(stream.data(), "1zlb", kSignatureSize) != 0) return PackError::BadStream;
  const std::uint64_t totalSize = LoadU64(stream.data() + 8);
  const std::uint64_t blockSize = LoadU64(stream.data() + 16);
  // The stream's total must equal the size declared in the entry header, which ExtractEntry has
  // already checked against the bound.
  if (totalSize != unpackedSize) return PackError::SizeMismatch;
  // A block size of 0 with data to come would make each step write 0 bytes, and the loop below
  // would never end.
  if (blockSize > kMaxBlockSize || (blockSize == 0 && totalSize > 0)) return PackError::BadStream;

  if (!out.Open()) return PackError::WriteFailed;
  // One buffer for all blocks: e.g. 100 KiB in 64 KiB blocks gives a 64 KiB buffer, filled with 64
  // KiB and then 36 KiB.
  std::vector<unsigned char> block(static_cast<std::size_t>(std::min(blockSize, totalSize)));
  std::span<const unsigned char> rest = std::span<const unsigned char>(stream).subspan(kStreamHeaderSize);
  for (std::uint64_t left = totalSize; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min(left, blockSize));
    std::size_t consumed = 0;
    // Each block is decoded into exactly its own length, and rest then advances by the compressed
    // bytes the decoder reports as consumed.
    if (!BriefLzDecode(rest, std::span<unsigned char>(block).first(count), consumed)) {
      return PackError::BadStream;
    }
    rest = rest.subspan(consumed);
    if (const PackError error = out.Write(block.data(), count); error != PackError::None) return error;
    left -= count;
  }
  return out.Complete() ? PackError::None : PackError::WriteFailed;
}

PackError ExtractEntry(PackInput& in, std::uint64_t unpackedSize, std::uint64_t storedSize,
                       const fs::path& target, std::uint64_t maximum) {
  const std::uint64_t bound = UnpackedSizeBound(target, maximum);
  // Refused before the target is created, so a declared size over the bound writes nothing.
  if (unpackedSize > bound) return PackError::TooLarge;
  TargetFile out(target, bound);
  // Equal sizes mark a plain entry; a compressed stream never has the size of its content.
  return storedSize == unpackedSize ? CopyPlainEntry(in, storedSize, out)
                                    : DecodeStreamEntry(in, unpackedSize, storedSize, out);
}

PackError Extract(const fs::path& pack, std::string_view entryName, const fs::path& target,
                  std::uint64_t maximum) {
  PackInput in;
  if (!in.Open(pack)) return PackError::CannotOpenPack;

  unsigned char signature[kSignatureSize];
  if (!in.Read(signature, kSignatureSize)) return PackError::BadSignature;
  // The two signatures differ only in header length: 24 bytes for 1zlp, 18 for 2zlp.
  std::size_t headerSize = 0;
  if (std::memcmp(signature, "1zlp", kSignatureSize) == 0) {
    headerSize = kEntryHeaderSizeV1;
  } else if (std::memcmp(signature, "2zlp", kSignatureSize) == 0) {
    headerSize = kEntryHeaderSizeV2;
  } else {
    return PackError::BadSignature;
  }

  while (in.Remaining() > 0) {
    // Sized for the longer header; both layouts start with the unpacked size (bytes 0 to 7),
    // stored size (8 to 15) and name length (16 and 17), and nothing after these is read.
    unsigned char header[kEntryHeaderSizeV1];
    if (!in.Read(header, headerSize)) return PackError::Truncated;
    const std::uint64_t unpackedSize = LoadU64(header);
    const std::uint64_t storedSize = LoadU64(header + 8);
    std::string name(LoadU16(header + 16), '\0');
    if (!in.Read(reinterpret_cast<unsigned char*>(name.data()), name.size())) return PackError::Truncated;
    // Checked before either branch, so neither decoding nor skipping can run past the pack's end,
    // and the decode buffer is never larger than the file.
    if (storedSize > in.Remaining()) return PackError::Truncated;

    // The first entry with this exact name is used; later entries of the same name are never read.
    if (name == entryName) return ExtractEntry(in, unpackedSize, storedSize, target, maximum);
    if (!in.Skip(storedSize)) return PackError::Truncated;
  }
  // Reached when the headers end without a match, as for a pack that holds only its signature.
  return PackError::EntryMissing;
}

}  // namespace

PackError ExtractPackEntry(const fs::path& pack, std::string_view entryName, const fs::path& target) {
  return ExtractPackEntry(pack, entryName, target, kMaxUnpackedSize);
}

PackError ExtractPackEntry(const fs::path& pack, std::string_view entryName, const fs::path& target,
                           std::uint64_t maxUnpackedSize) {
  try {
    return Extract(pack, entryName, target, maxUnpackedSize);
  } catch (...) {
    // Only the buffers can throw (allocation); the target is already removed by then.
    return PackError::WriteFailed;
  }
}

const char* PackErrorText(PackError error) {
  switch (error) {
    case PackError::None:
      return "no error";
    case PackError::CannotOpenPack:
      return "cannot open the pack file";
    case PackError::BadSignature:
      return "the pack file has no valid signature";
    case PackError::EntryMissing:
      return "the entry is not in the pack";
    case PackError::Truncated:
      return "the pack file is truncated";
    case PackError::BadStream:
      return "the compressed data is damaged";
    case PackError::SizeMismatch:
      return "the compressed data disagrees with the entry size";
    case PackError::WriteFailed:
      return "cannot write the unpacked file";
    case PackError::TooLarge:
      return "the entry unpacks to more than the size limit or the free disk space";
  }
  // For a value outside the enumerators, which the switch does not cover.
  return "unknown pack error";
}

}  // namespace vmk::screening
