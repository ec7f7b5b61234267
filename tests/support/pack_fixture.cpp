#include "support/pack_fixture.h"

#include <algorithm>
#include <vector>

namespace vmk::testing {
namespace {

void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The decoder's gamma number: the bits of `value` (at least 2) after its leading 1, each followed by
// a bit telling whether another one follows.
void PutGamma(std::vector<bool>& bits, std::uint64_t value) {
  int top = 63;
  while ((value >> top) == 0) --top;
  for (int bit = top - 1; bit >= 0; --bit) {
    bits.push_back(((value >> bit) & 1) != 0);
    bits.push_back(bit > 0);
  }
}

}  // namespace

std::string RunBlock(std::uint64_t size) {
  std::vector<bool> bits{true};  // a match
  PutGamma(bits, size - 3);      // its length, size - 1, less 2
  PutGamma(bits, 2);             // offset high part 0
  std::string block = "x";
  // The tag words all come before the offset byte, since no byte is read while the bits are.
  for (std::size_t start = 0; start < bits.size(); start += 16) {
    unsigned word = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      word = (word << 1) | (start + i < bits.size() && bits[start + i] ? 1u : 0u);
    }
    PutLittleEndian(block, word, 2);
  }
  block.push_back('\0');  // offset low byte: offset 1
  return block;
}

std::string RunLengthPack(std::uint64_t size, std::uint64_t blockSize) {
  std::string stream = "1zlb????";
  PutLittleEndian(stream, size, 8);
  PutLittleEndian(stream, blockSize, 8);
  for (std::uint64_t left = size; left > 0; left -= std::min(left, blockSize)) {
    stream += RunBlock(std::min(left, blockSize));
  }
  const std::string name = "Kesto.pak";
  std::string pack = "2zlp";
  PutLittleEndian(pack, size, 8);
  PutLittleEndian(pack, stream.size(), 8);
  PutLittleEndian(pack, name.size(), 2);
  return pack + name + stream;
}

}  // namespace vmk::testing
