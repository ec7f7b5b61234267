/*
 * Tests BriefLzDecode against the publish-side encoder, against hand-built blocks and against
 * damaged input, then tests ExtractPackEntry on packs. A pack starts with the signature "1zlp" or
 * "2zlp". Each entry then has a little-endian 64-bit unpacked size, a 64-bit stored size, a 16-bit
 * name length, six filler bytes in "1zlp" only, the name, and the stored bytes. A compressed entry
 * stores a stream with its own header followed by encoded blocks. The RawPack and RawStream
 * helpers build packs byte by byte so that single fields can be damaged, and the tests check that
 * a failed extraction leaves no target file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "publish/brieflz_encoder.h"
#include "publish/pack_writer.h"
#include "screening/brieflz.h"
#include "screening/pack_check.h"
#include "screening/pack_reader.h"
#include "support/pack_fixture.h"

namespace vmk::screening {
namespace {

namespace fs = std::filesystem;
using publish::BriefLzEncode;
using publish::PackEntry;
using publish::PackSignature;
using publish::WritePack;
using Bytes = std::vector<unsigned char>;

std::string ToString(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The same seed always gives the same bytes, so failures repeat between runs. Only the low byte of
// each mt19937 output is kept.
Bytes RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

Bytes Repeated(std::string_view text, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// Random data, the same data again (far offsets) and a short pattern: over 64 KiB in all.
Bytes LargeMixedData() {
  // The copy of the 40000 random bytes can only be matched 40000 bytes back. The pattern adds 800
  // × 42 = 33600 bytes, for 113600 bytes in all.
  Bytes bytes = RandomBytes(40000, 7);
  const Bytes copy = bytes;
  bytes.insert(bytes.end(), copy.begin(), copy.end());
  const Bytes pattern = Repeated("EUGlobal;UNGlobalINDIV;Boe;USConsolidated\n", 800);
  bytes.insert(bytes.end(), pattern.begin(), pattern.end());
  return bytes;
}

// decoded is sized to the expected output length before the call; no separate length argument is
// passed. consumed receives the number of source bytes the decoder read.
bool Decode(const Bytes& source, std::size_t size, Bytes& decoded, std::size_t& consumed) {
  decoded.assign(size, 0);
  return BriefLzDecode(source, decoded, consumed);
}

// ---- block codec

TEST(BriefLzTest, EncodedBlocksDecodeToTheInputAndUseEveryByte) {
  const struct {
    const char* name;
    Bytes input;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"four equal bytes", Bytes(4, 'x')},
      {"random data, literals only", RandomBytes(1000, 1)},
      {"long run, offset 1", Bytes(5000, 'x')},
      {"repetitive text", Repeated("Muster GmbH; Beispielstr. 1; ", 300)},
      {"over 64 KiB with far repeats", LargeMixedData()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes encoded = BriefLzEncode(c.input);
    Bytes decoded;
    // The non-zero start value shows that the decoder writes consumed, even for the empty input.
    std::size_t consumed = 12345;
    ASSERT_TRUE(Decode(encoded, c.input.size(), decoded, consumed));
    EXPECT_EQ(decoded, c.input);
    // A tag word is written only where the decoder needs its first bit, so nothing is left over.
    EXPECT_EQ(consumed, encoded.size());
  }
}

TEST(BriefLzTest, EncoderUsesNearAndFarMatches) {
  // 5000 equal bytes can fit in under 100 bytes only through long matches at offset 1.
  EXPECT_LT(BriefLzEncode(Bytes(5000, 'x')).size(), 100u);
  Bytes twice = RandomBytes(40000, 3);
  const Bytes copy = twice;
  twice.insert(twice.end(), copy.begin(), copy.end());
  // The second half costs one match 40000 bytes back.
  EXPECT_LT(BriefLzEncode(twice).size(), BriefLzEncode(copy).size() + 20);
}

// Each case's own comment gives the tag bits behind its bytes. consumed must equal the source
// length, so no byte is left unread.
TEST(BriefLzTest, DecodesHandBuiltBlocks) {
  const struct {
    const char* name;
    Bytes source;
    std::string expected;
  } cases[] = {
      // 'A', a zero tag word with 16 literals, a second zero tag word with the last 3 literals.
      {"literals only", Bytes{'A', 0,   0,   'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                              'K', 'L', 'M', 'N', 'O', 'P', 'Q', 0,   0,   'R', 'S', 'T'},
       "ABCDEFGHIJKLMNOPQRST"},
      // Bits 0 0 1, length gamma "0 1 0 0" (4, length 6), offset gamma "0 0" (2), byte 2: offset 3.
      {"overlapping match", Bytes{'a', 0x00, 0x28, 'b', 'c', 0x02}, "abcabcabc"},
      // Bit 1, gammas "0 0" and "0 0", byte 0: length 4 at offset 1.
      {"run from one byte", Bytes{'a', 0x00, 0x80, 0x00}, "aaaaa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes decoded;
    std::size_t consumed = 0;
    ASSERT_TRUE(Decode(c.source, c.expected.size(), decoded, consumed));
    EXPECT_EQ(ToString(decoded), c.expected);
    EXPECT_EQ(consumed, c.source.size());
  }
}

// Each case must fail: the input ends early, a match reaches before the start of the output, or a
// match runs past the requested size.
TEST(BriefLzTest, RejectsDamagedBlocks) {
  Bytes runaway{'a'};
  runaway.insert(runaway.end(), 1000, 0xFF);  // all bits 1: a gamma number that never ends
  const struct {
    const char* name;
    Bytes source;
    std::size_t size;
  } cases[] = {
      {"no first byte", {}, 1},
      {"tag word cut", {'a', 0x00}, 2},
      {"literal missing", {'a', 0x00, 0x00}, 2},
      {"offset byte missing", {'a', 0x00, 0x80}, 5},
      {"offset 6 after one byte", {'a', 0x00, 0x80, 0x05}, 5},
      {"offset above 256 after one byte", {'a', 0x00, 0x90, 0x00}, 5},  // offset gamma "1 0" (3)
      {"match longer than the room left", {'a', 0x00, 0x28, 'b', 'c', 0x02}, 8},
      {"gamma number without end", runaway, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes decoded;
    std::size_t consumed = 0;
    EXPECT_FALSE(Decode(c.source, c.size, decoded, consumed));
  }
}

// Every proper prefix of a valid block fails, including the empty one, so the decoder needs every
// byte the encoder wrote.
TEST(BriefLzTest, RejectsEveryTruncationOfAValidBlock) {
  const Bytes input = Repeated("Kesto Sanktionsliste ", 40);
  const Bytes encoded = BriefLzEncode(input);
  for (std::size_t length = 0; length < encoded.size(); ++length) {
    const Bytes prefix(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(length));
    Bytes decoded;
    std::size_t consumed = 0;
    EXPECT_FALSE(Decode(prefix, input.size(), decoded, consumed)) << "prefix of " << length;
  }
}

// A damaged byte may still leave a valid block, for instance when it changes a literal. The test
// therefore only requires that a successful decode never claims more bytes than the source holds.
// The fixed seed makes all 20000 rounds the same on each run.
TEST(BriefLzTest, RandomlyDamagedBlocksFailCleanlyOrStayInBounds) {
  Bytes input = Repeated("Name;Vorname;Adresse;", 60);
  const Bytes noise = RandomBytes(300, 11);
  input.insert(input.end(), noise.begin(), noise.end());
  const Bytes encoded = BriefLzEncode(input);
  std::mt19937 random(99);
  for (int round = 0; round < 20000; ++round) {
    Bytes damaged = encoded;
    for (unsigned hits = 1 + random() % 3; hits > 0; --hits) {
      damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
    }
    Bytes decoded;
    std::size_t consumed = 0;
    if (Decode(damaged, input.size(), decoded, consumed)) {
      EXPECT_LE(consumed, damaged.size());
    }
  }
}

// ---- packs

void PutU16(std::string& out, std::uint16_t value) {
  // Low byte first, matching the little-endian size fields the reader expects.
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void PutU64(std::string& out, std::uint64_t value) {
  // Writes eight bytes, least significant first.
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Overwrites the eight bytes at offset at, so that a single size field of an otherwise intact pack
// can be falsified.
void PatchU64(std::string& out, std::size_t at, std::uint64_t value) {
  std::string bytes;
  PutU64(bytes, value);
  out.replace(at, 8, bytes);
}

// unpackedSize is written independently of stored, so a test can make the two disagree.
struct RawEntry {
  std::string name;
  std::uint64_t unpackedSize;
  std::string stored;
};

// A pack assembled byte by byte; "1zlp" headers get non-zero filler the reader must skip.
std::string RawPack(std::string_view signature, const std::vector<RawEntry>& entries) {
  std::string pack(signature);
  for (const RawEntry& entry : entries) {
    PutU64(pack, entry.unpackedSize);
    PutU64(pack, entry.stored.size());
    PutU16(pack, static_cast<std::uint16_t>(entry.name.size()));
    // A "1zlp" header is 8 + 8 + 2 + 6 = 24 bytes and a "2zlp" header is 18 bytes; the offsets
    // noted in the damage test depend on this.
    if (signature == "1zlp") pack += "\x7f\x7f\x7f\x7f\x7f\x7f";
    pack += entry.name;
    pack += entry.stored;
  }
  return pack;
}

// The stream header is a four-byte signature, four skipped bytes, the total size and the block
// size, 24 bytes in all. The blocks follow end to end with no length of their own.
std::string RawStream(std::uint64_t total, std::uint64_t blockSize, const std::vector<Bytes>& blocks,
                      std::string_view signature = "1zlb") {
  std::string stream(signature);
  stream += "????";  // unused by the reader
  PutU64(stream, total);
  PutU64(stream, blockSize);
  for (const Bytes& block : blocks) stream += ToString(block);
  return stream;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, which the size-bound test relies on for
  // absent targets.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& content) {
  // Truncates any earlier content, so each case starts from exactly the given bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The numbers i × 7919 mod 100000 vary from line to line, so the text compresses well without
// being a single repeat.
std::string DatabaseText(std::size_t rows) {
  std::string text;
  for (std::size_t i = 0; i < rows; ++i) {
    text += "INSERT INTO EUGlobal VALUES(" + std::to_string(i * 7919 % 100000) +
            ",'Muster','Max','MSTR','MSTR');\n";
  }
  return text;
}

class PackTest : public ::testing::Test {
 protected:
  // The directory name joins the test name with a random number, so repeated runs do not share
  // files. TearDown removes the directory and ignores any error.
  void SetUp() override {
    const std::string unique = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                               "-" + std::to_string(std::random_device{}());
    dir_ = fs::temp_directory_path() / ("vmk-pack-test-" + unique);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Pack() const { return dir_ / "KE2DB.pak"; }
  fs::path Target() const { return dir_ / "KESTO.adb"; }

  fs::path dir_;
};

// The writer's pack must extract exactly the wanted entry, for both signatures, stored and
// compressed entries, several block sizes, and a wanted entry placed after other entries.
// storedPlain says whether the content must appear verbatim in the pack file. Otherwise its first
// 200 bytes must be absent.
TEST_F(PackTest, WrittenPacksExtractTheWantedEntry) {
  const std::string database = DatabaseText(2000);
  const std::string randomData = ToString(RandomBytes(3000, 5));
  const std::string large = ToString(LargeMixedData());
  const struct {
    const char* name;
    PackSignature signature;
    std::vector<PackEntry> entries;
    std::uint64_t blockSize;
    std::string expected;
    bool storedPlain;
  } cases[] = {
      {"1zlp, stored", PackSignature::V1, {{"Kesto.pak", database, false}}, 1 << 20, database, true},
      {"2zlp, stored", PackSignature::V2, {{"Kesto.pak", database, false}}, 1 << 20, database, true},
      {"1zlp, compressed", PackSignature::V1, {{"Kesto.pak", database}}, 1 << 20, database, false},
      {"2zlp, many blocks", PackSignature::V2, {{"Kesto.pak", database}}, 1000, database, false},
      {"over 64 KiB, last block short", PackSignature::V1, {{"Kesto.pak", large}}, 50000, large, false},
      {"incompressible data stays plain",
       PackSignature::V2,
       {{"Kesto.pak", randomData}},
       1 << 20,
       randomData,
       true},
      {"empty entry", PackSignature::V1, {{"Kesto.pak", ""}}, 1 << 20, "", true},
      {"wanted entry last",
       PackSignature::V1,
       {{"kesto.pak", "wrong case " + database}, {"Readme.txt", "hello", false}, {"Kesto.pak", database}},
       4096,
       database,
       false},
      {"wanted entry last, 2zlp",
       PackSignature::V2,
       {{"Kesto.pa", database}, {"Kesto.pakx", "x"}, {"Kesto.pak", database, false}},
       4096,
       database,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WritePack(Pack(), c.signature, c.entries, c.blockSize));
    const std::string pack = ReadFile(Pack());
    EXPECT_EQ(pack.substr(0, 4), c.signature == PackSignature::V1 ? "1zlp" : "2zlp");
    if (c.storedPlain) {
      EXPECT_NE(pack.find(c.expected), std::string::npos);
    } else {
      EXPECT_EQ(pack.find(c.expected.substr(0, 200)), std::string::npos);
    }

    // The lookup is exact and case-sensitive: kesto.pak, Kesto.pa and Kesto.pakx come first and
    // are passed over, since extracting one of them would give different content.
    ASSERT_EQ(ExtractPackEntry(Pack(), "Kesto.pak", Target()), PackError::None);
    EXPECT_EQ(ReadFile(Target()), c.expected);
    // Removing the target lets the next case start without one.
    fs::remove(Target());
  }
}

TEST_F(PackTest, PackFromFileRoundTrips) {
  const std::string database = DatabaseText(5000);
  WriteFile(dir_ / "source.db", database);
  ASSERT_TRUE(
      publish::WritePackFromFile(Pack(), PackSignature::V1, "Kesto.pak", dir_ / "source.db", true, 65536));
  // The pack must come out under half the source size, so the entry was compressed.
  EXPECT_LT(fs::file_size(Pack()), database.size() / 2);
  ASSERT_EQ(ExtractPackEntry(Pack(), "Kesto.pak", Target()), PackError::None);
  EXPECT_EQ(ReadFile(Target()), database);

  // A missing source file makes the writer return false.
  EXPECT_FALSE(publish::WritePackFromFile(Pack(), PackSignature::V1, "Kesto.pak", dir_ / "missing.db", true));
}

// Block sizes of 0 and 256 MiB + 1 are the ones the reader rejects as BadStream below. The writer
// refuses them and leaves no pack file.
TEST_F(PackTest, WriterRejectsBlockSizesTheReaderWouldRefuse) {
  const std::vector<PackEntry> entries{{"Kesto.pak", "data"}};
  EXPECT_FALSE(WritePack(Pack(), PackSignature::V1, entries, 0));
  EXPECT_FALSE(WritePack(Pack(), PackSignature::V1, entries, (std::uint64_t{256} << 20) + 1));
  EXPECT_FALSE(fs::exists(Pack()));
}

TEST_F(PackTest, DamagedPacksFailAndLeaveNoTarget) {
  const Bytes content = Repeated("Muster GmbH;Beispielweg 2;", 100);
  const std::string wanted = RawStream(content.size(), 1 << 20, {BriefLzEncode(content)});
  const std::string good =
      RawPack("1zlp", {{"Readme.txt", 5, "hello"}, {"Kesto.pak", content.size(), wanted}});
  // Offsets into `good`: first entry header at 4, its name at 28, its data at 38; second entry at 43,
  // its name at 67, its stream at 76.
  ASSERT_EQ(good.substr(67, 9), "Kesto.pak");
  std::string storedTooLarge = good;
  // The second entry's stored size sits 8 bytes into its header. Raising it by one makes the entry
  // run one byte past the end of the file.
  PatchU64(storedTooLarge, 43 + 8, wanted.size() + 1);

  // The content is 26 × 100 = 2600 bytes, so the 1300-byte split matches the 1300-byte block size
  // below. Halving the second encoded block makes the stream end inside that block.
  const Bytes firstHalf(content.begin(), content.begin() + 1300);
  const Bytes secondHalf(content.begin() + 1300, content.end());
  Bytes secondCut = BriefLzEncode(secondHalf);
  secondCut.resize(secondCut.size() / 2);

  // The cut lengths 14, 31, 40, 60 and 70 fall in the regions listed above: the first header, the
  // first name, the first data, the wanted header and the wanted name. Each case names the
  // PackError it must yield.
  const struct {
    const char* name;
    std::string pack;
    PackError expected;
  } cases[] = {
      {"empty file", "", PackError::BadSignature},
      {"signature cut", "1zl", PackError::BadSignature},
      {"unknown signature", "3zlp" + good.substr(4), PackError::BadSignature},
      {"signature in capitals", "1ZLP" + good.substr(4), PackError::BadSignature},
      {"cut in the first header", good.substr(0, 14), PackError::Truncated},
      {"cut in the first name", good.substr(0, 31), PackError::Truncated},
      {"cut in the skipped data", good.substr(0, 40), PackError::Truncated},
      {"cut in the wanted header", good.substr(0, 60), PackError::Truncated},
      {"cut in the wanted name", good.substr(0, 70), PackError::Truncated},
      {"cut in the wanted data", good.substr(0, good.size() - 3), PackError::Truncated},
      {"stored size beyond the file", storedTooLarge, PackError::Truncated},
      {"no entries", "2zlp", PackError::EntryMissing},
      {"entry only in other case", RawPack("2zlp", {{"kesto.pak", 5, "hello"}}), PackError::EntryMissing},
      {"match before the start",
       RawPack("2zlp", {{"Kesto.pak", 5, RawStream(5, 1 << 20, {{'a', 0x00, 0x80, 0x05}})}}),
       PackError::BadStream},
      {"stream total disagrees", RawPack("1zlp", {{"Kesto.pak", content.size() - 1, wanted}}),
       PackError::SizeMismatch},
      {"stream signature wrong",
       RawPack("1zlp", {{"Kesto.pak", content.size(),
                         RawStream(content.size(), 1 << 20, {BriefLzEncode(content)}, "1zlB")}}),
       PackError::BadStream},
      {"stream header cut", RawPack("1zlp", {{"Kesto.pak", 100, wanted.substr(0, 20)}}),
       PackError::BadStream},
      {"block size zero", RawPack("1zlp", {{"Kesto.pak", content.size(), RawStream(content.size(), 0, {})}}),
       PackError::BadStream},
      {"block size above 256 MiB",
       RawPack("1zlp",
               {{"Kesto.pak", content.size(),
                 RawStream(content.size(), (std::uint64_t{256} << 20) + 1, {BriefLzEncode(content)})}}),
       PackError::BadStream},
      {"stream ends in the second block",
       RawPack("2zlp", {{"Kesto.pak", content.size(),
                         RawStream(content.size(), 1300, {BriefLzEncode(firstHalf), secondCut})}}),
       PackError::BadStream},
  };
  // Whatever the error, no target file may remain.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Pack(), c.pack);
    EXPECT_EQ(ExtractPackEntry(Pack(), "Kesto.pak", Target()), c.expected);
    EXPECT_FALSE(fs::exists(Target()));
  }

  // The intact pack, as a control for the offsets above.
  WriteFile(Pack(), good);
  ASSERT_EQ(ExtractPackEntry(Pack(), "Kesto.pak", Target()), PackError::None);
  EXPECT_EQ(ReadFile(Target()), ToString(content));
}

// kMaxUnpackedSize is the bound when no maximum is passed; a smaller bound can be given as a
// fourth argument. An entry of exactly the maximum extracts, and one byte more is TooLarge, for
// streams and stored entries alike.
TEST_F(PackTest, EntriesBeyondTheSizeBoundAreTooLargeAndLeaveNoTarget) {
  constexpr std::uint64_t kSmallMaximum = 100000;
  // Writes a pack with one stored entry of size bytes and returns the pack's bytes. Each case then
  // writes its own pack back to Pack() before extracting.
  const auto plainPack = [&](std::size_t size) {
    WritePack(Pack(), PackSignature::V1, {{"Kesto.pak", std::string(size, 'y'), false}});
    return ReadFile(Pack());
  };
  const struct {
    const char* name;
    std::string pack;
    std::uint64_t maximum;
    PackError expected;
    std::string unpacked;
  } cases[] = {
      // Some hundred bytes declaring, and decoding to, over 1 GiB: refused before anything is written.
      {"stream over 1 GiB", testing::RunLengthPack(kMaxUnpackedSize + 4096, std::uint64_t{256} << 20),
       kMaxUnpackedSize, PackError::TooLarge, ""},
      {"stream one byte over", testing::RunLengthPack(kSmallMaximum + 1, 60000), kSmallMaximum,
       PackError::TooLarge, ""},
      {"stream at the maximum", testing::RunLengthPack(kSmallMaximum, 60000), kSmallMaximum, PackError::None,
       std::string(kSmallMaximum, 'x')},
      {"plain entry one byte over", plainPack(kSmallMaximum + 1), kSmallMaximum, PackError::TooLarge, ""},
      {"plain entry at the maximum", plainPack(kSmallMaximum), kSmallMaximum, PackError::None,
       std::string(kSmallMaximum, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Pack(), c.pack);
    // The kMaxUnpackedSize case calls without a fourth argument, so the default bound itself is
    // tested.
    const PackError error = c.maximum == kMaxUnpackedSize
                                ? ExtractPackEntry(Pack(), "Kesto.pak", Target())
                                : ExtractPackEntry(Pack(), "Kesto.pak", Target(), c.maximum);
    EXPECT_EQ(error, c.expected) << PackErrorText(error);
    EXPECT_EQ(fs::exists(Target()), c.expected == PackError::None);
    // A refused entry leaves no file, and ReadFile then returns the empty string expected here.
    EXPECT_EQ(ReadFile(Target()), c.unpacked);
    fs::remove(Target());
  }

  // Downloaded, such a pack never replaces the installed one.
  const std::string installed = ReadFile(Pack());
  WriteFile(dir_ / "download.pak", cases[0].pack);
  // The oversized download must be refused and the installed file kept unchanged. The download
  // must also be removed, leaving exactly one file in the directory.
  EXPECT_FALSE(InstallCheckedPack(dir_ / "download.pak", Pack()));
  EXPECT_EQ(ReadFile(Pack()), installed);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A missing pack and a directory given as the pack both yield CannotOpenPack. A target inside a
// nonexistent directory yields WriteFailed, and that directory is not created.
TEST_F(PackTest, MissingPackAndUnwritableTarget) {
  EXPECT_EQ(ExtractPackEntry(dir_ / "missing.pak", "Kesto.pak", Target()), PackError::CannotOpenPack);
  EXPECT_EQ(ExtractPackEntry(dir_, "Kesto.pak", Target()), PackError::CannotOpenPack);
  EXPECT_FALSE(fs::exists(Target()));

  ASSERT_TRUE(WritePack(Pack(), PackSignature::V2, {{"Kesto.pak", DatabaseText(10)}}));
  EXPECT_EQ(ExtractPackEntry(Pack(), "Kesto.pak", dir_ / "no-such-dir" / "KESTO.adb"),
            PackError::WriteFailed);
  EXPECT_FALSE(fs::exists(dir_ / "no-such-dir"));
}

TEST_F(PackTest, RandomlyDamagedPacksFailCleanlyOrExtract) {
  // The 512-byte block size splits the 40-line entry into several blocks, so damage can land in
  // any of them.
  ASSERT_TRUE(WritePack(Pack(), PackSignature::V1,
                        {{"Readme.txt", "hello", false}, {"Kesto.pak", DatabaseText(40)}}, 512));
  const std::string good = ReadFile(Pack());
  std::mt19937 random(2024);
  // Every eighth round cuts the pack to a random length, and the other rounds change 1 to 4 bytes.
  // A change may still leave a valid pack, so the only rule checked is that a target exists
  // exactly when the result is None.
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = good;
    if (round % 8 == 0) {
      damaged.resize(random() % damaged.size());
    } else {
      for (unsigned hits = 1 + random() % 4; hits > 0; --hits) {
        damaged[random() % damaged.size()] = static_cast<char>(random());
      }
    }
    WriteFile(Pack(), damaged);
    const PackError error = ExtractPackEntry(Pack(), "Kesto.pak", Target());
    ASSERT_EQ(fs::exists(Target()), error == PackError::None)
        << "round " << round << ": " << PackErrorText(error);
    fs::remove(Target());
  }
}

}  // namespace
}  // namespace vmk::screening
