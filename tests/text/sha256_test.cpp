// SHA-256 against the FIPS 180-2 examples, and messages whose padding falls on either side of a block end.
#include "text/sha256.h"

#include <gtest/gtest.h>

namespace vmk::text {
namespace {

TEST(Sha256, StandardExamples) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"one million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // a byte above 0x7F (Windows-1252 "ü") counts as the byte it is, not as a negative char
      {"high byte",
       "Veldmark Pr\xFC"
       "fprotokoll",
       "f675e9133982ed6873b83e4c4f859ba1763be1f5216f2d488dc91605af91810d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.name;
}

// 55 bytes leave just room for the length in the last block, 56 to 63 need a block more, 64 is a whole
// block followed by a padding block alone.
TEST(Sha256, PaddingAtTheBlockEnds) {
  const std::pair<std::size_t, const char*> cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
  };
  for (const auto& [length, digest] : cases) EXPECT_EQ(Sha256Hex(std::string(length, 'a')), digest) << length;
}

}  // namespace
}  // namespace vmk::text
