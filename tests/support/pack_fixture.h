// Database packs as a hostile server could send them: BriefLZ streams of a few bytes per block that
// decode to as much as a block may hold.
#pragma once

#include <cstdint>
#include <string>

namespace vmk::testing {

// A BriefLZ block decoding to `size` (at least 5) bytes "x": one literal, then one match at offset 1.
std::string RunBlock(std::uint64_t size);

// A "2zlp" pack whose only entry "Kesto.pak" is a "1zlb" stream of `size` bytes "x" in blocks of
// `blockSize` (the last block, if shorter, at least 5 bytes): some ten bytes per block, however large.
std::string RunLengthPack(std::uint64_t size, std::uint64_t blockSize);

}  // namespace vmk::testing
