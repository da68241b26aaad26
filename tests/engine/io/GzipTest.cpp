/*
 * Holds two gzip implementations to the same behaviour: round trips, header and trailer, damaged
 * input, output limits and joined members. A GzipCodec bundles the functions of one
 * implementation, and the parameterized tests reach them through the fixture, so each runs once
 * per codec. The remaining tests cross the two codecs or feed the portable reader headers built by
 * hand. Random data comes from fixed seeds, so a failure can be repeated.
 */
#include "engine/io/Gzip.h"

#include "engine/io/PortableGzip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// The standard fixes the sequence of mt19937, so size and seed determine the bytes on every
// platform. Such data hardly compresses, which keeps the compressed form about as long as the
// input.
Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// The desktop's gzip (zlib) and the browser build's (stb's deflate, our inflate) keep one
// contract; every case runs against both.
struct GzipCodec {
  std::string name;
  Result<Bytes> (*compress)(std::span<const uint8_t>);
  // The second argument is the largest output allowed, counted over all members of the input.
  Result<Bytes> (*decompress)(std::span<const uint8_t>, size_t);
};

const GzipCodec kZlib{"Zlib", GzipCompress, GzipDecompress};
const GzipCodec kPortable{"Portable", PortableGzipCompress, PortableGzipDecompress};

// A function that returns a value cannot use ASSERT, so a failure is recorded here and the caller
// goes on with empty bytes.
Bytes CompressWith(const GzipCodec& codec, const Bytes& data) {
  auto gz = codec.compress(data);
  EXPECT_TRUE(gz) << gz.ErrorMessage();
  return gz ? *gz : Bytes{};
}

class GzipTest : public testing::TestWithParam<GzipCodec> {
 protected:
  Bytes Compress(const Bytes& data) const { return CompressWith(GetParam(), data); }
  // Hides the free function of the same name inside the parameterized tests. An unqualified
  // GzipDecompress there reaches the codec under test, not always zlib.
  Result<Bytes> GzipDecompress(std::span<const uint8_t> input, size_t maxOutputBytes) const {
    return GetParam().decompress(input, maxOutputBytes);
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_P(GzipTest, RoundTripsAcrossChunkBoundaries) {
  // Covers empty input and the sizes just below, at and just above 4096. The size also serves as
  // the output limit, so each round trip runs with no room to spare.
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 3u * 4096u, 200000u}) {
    SCOPED_TRACE(size);
    const Bytes data = RandomBytes(size, static_cast<uint32_t>(size));
    const Bytes gz = Compress(data);
    auto back = GzipDecompress(gz, size);
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_EQ(*back, data);
  }
}

TEST_P(GzipTest, WritesAStandardGzipHeader) {
  const Bytes gz = Compress(Bytes(1000, 'a'));
  // A gzip member has 10 bytes of fixed header and 8 of trailer, which the indexing below relies
  // on.
  ASSERT_GE(gz.size(), 18u);
  EXPECT_EQ(gz[0], 0x1f);
  EXPECT_EQ(gz[1], 0x8b);
  EXPECT_EQ(gz[2], 8);  // deflate
  EXPECT_LT(gz.size(), 100u);
  // Trailer: the input size, little-endian.
  EXPECT_EQ(gz[gz.size() - 4] | (gz[gz.size() - 3] << 8), 1000);
}

TEST_P(GzipTest, ReadsFilesOfTheReferenceWriter) {
  const std::string dir = std::string(RAILBOOK_FIXTURES_DIR) + "/replay/";
  auto read = [&](const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    // A lambda that returns a value cannot use ASSERT, so a missing fixture is recorded here and
    // then read as empty.
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Each recording has its expected content beside it: "small.dat" has to unpack to exactly the
  // bytes of "small.dat.raw".
  for (const char* name : {"small", "empty", "drag", "four"}) {
    auto raw = GzipDecompress(read(std::string(name) + ".dat"), 1 << 20);
    ASSERT_TRUE(raw) << name << ": " << raw.ErrorMessage();
    EXPECT_EQ(*raw, read(std::string(name) + ".dat.raw")) << name;
  }
}

TEST_P(GzipTest, RejectsDataThatIsNotGzip) {
  const Bytes data = RandomBytes(500, 7);
  struct Case {
    std::string name;
    Bytes input;
  };
  // Starts from valid output and changes two bytes, so the magic is all that is wrong. The method
  // case below does the same with the third byte, where 8 is the only value for deflate.
  Bytes zlibStream = Compress(data);
  zlibStream[0] = 0x78;  // a zlib header where the gzip magic belongs
  zlibStream[1] = 0x9c;
  Bytes badMethod = Compress(data);
  badMethod[2] = 7;
  for (const Case& c : std::vector<Case>{{"empty", {}},
                                         {"one byte", {0x1f}},
                                         {"text", Bytes{'h', 'e', 'l', 'l', 'o', '!'}},
                                         {"zlib", zlibStream},
                                         {"method", badMethod}}) {
    auto result = GzipDecompress(c.input, 1 << 20);
    ASSERT_FALSE(result) << c.name;
    EXPECT_TRUE(Contains(result.ErrorMessage(), "gzip: ")) << result.ErrorMessage();
  }
  EXPECT_TRUE(Contains(GzipDecompress(zlibStream, 1 << 20).ErrorMessage(), "not gzip data"));
}

TEST_P(GzipTest, RejectsEveryTruncation) {
  const Bytes gz = Compress(RandomBytes(10000, 3));
  // Tries each proper prefix, so the cut falls in the header, the deflate data and the trailer in
  // turn.
  for (size_t length = 0; length < gz.size(); ++length) {
    auto result = GzipDecompress(
        Bytes(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(length)), 1 << 20);
    ASSERT_FALSE(result) << "length " << length;
    // With fewer than two bytes the magic is incomplete and the input may be called something
    // else. From there on the message has to say that it is truncated.
    if (length >= 2) {
      EXPECT_TRUE(Contains(result.ErrorMessage(), "truncated")) << result.ErrorMessage();
    }
  }
}

TEST_P(GzipTest, RejectsBadChecksumAndLength) {
  const Bytes data = RandomBytes(5000, 11);
  Bytes badCrc = Compress(data);
  // The last 8 bytes are the CRC-32 and then the length, both little-endian, so this is the lowest
  // byte of the checksum.
  badCrc[badCrc.size() - 8] ^= 0x01;
  auto crc = GzipDecompress(badCrc, 1 << 20);
  ASSERT_FALSE(crc);
  EXPECT_TRUE(Contains(crc.ErrorMessage(), "incorrect data check")) << crc.ErrorMessage();

  Bytes badLength = Compress(data);
  // This is the highest byte of the length. Flipping its lowest bit adds 16777216, so the trailer
  // claims 16782216 bytes where 5000 were unpacked, while the checksum still agrees.
  badLength[badLength.size() - 1] ^= 0x01;
  auto length = GzipDecompress(badLength, 1 << 20);
  ASSERT_FALSE(length);
  EXPECT_TRUE(Contains(length.ErrorMessage(), "incorrect length check")) << length.ErrorMessage();
}

TEST_P(GzipTest, FlipsNeverGiveWrongData) {
  const Bytes data = RandomBytes(2000, 5);
  const Bytes gz = Compress(data);
  // Bytes 4 to 9 (time stamp, flags, OS) and padding bits are free; any other flip must
  // be caught by the deflate decoder or the checksum.
  size_t rejected = 0;
  for (size_t pos = 10; pos < gz.size(); ++pos) {
    for (uint8_t mask : {0x01, 0x10, 0x80}) {
      Bytes flipped = gz;
      flipped[pos] ^= mask;
      auto result = GzipDecompress(flipped, 1 << 20);
      // A flip may go unnoticed only if the output is still exactly the original data.
      if (result) {
        EXPECT_EQ(*result, data) << "flip at " << pos;
      } else {
        ++rejected;
      }
    }
  }
  // Three flips are tried per position, so this allows at most 9 of them to be accepted. Without
  // the bound, a decoder that ignored damage to the trailer could pass.
  EXPECT_GT(rejected, 3 * (gz.size() - 10) - 10);
}

TEST_P(GzipTest, StopsAtTheOutputLimit) {
  const Bytes zeros(10 << 20, 0);
  // zlib packs it tightest; stb's fixed codes need a few times more.
  const Bytes bomb = CompressWith(kZlib, zeros);
  ASSERT_LT(bomb.size(), 20000u);  // 10 MiB packs into a few KiB
  // The data unpacks to 10485760 bytes, ten times this limit, so decoding has to end with an error
  // and not with shortened output.
  auto limited = GzipDecompress(bomb, 1 << 20);
  ASSERT_FALSE(limited);
  EXPECT_TRUE(Contains(limited.ErrorMessage(), "exceeds the limit of 1048576 bytes"))
      << limited.ErrorMessage();

  auto exact = GzipDecompress(bomb, zeros.size());
  ASSERT_TRUE(exact) << exact.ErrorMessage();
  EXPECT_EQ(exact->size(), zeros.size());
  // One byte less than the output is refused, while the exact size passed above. The next two
  // lines show the same edge at a limit of 0, which only empty data fits.
  EXPECT_FALSE(GzipDecompress(bomb, zeros.size() - 1));
  EXPECT_FALSE(GzipDecompress(Compress(Bytes{1}), 0));
  EXPECT_TRUE(GzipDecompress(Compress(Bytes{}), 0));
}

TEST_P(GzipTest, ConcatenatedMembersGiveTheConcatenation) {
  const Bytes a = RandomBytes(3000, 1);
  const Bytes b = RandomBytes(6000, 2);
  Bytes both = Compress(a);
  const Bytes second = Compress(b);
  both.insert(both.end(), second.begin(), second.end());
  auto result = GzipDecompress(both, 1 << 20);
  ASSERT_TRUE(result) << result.ErrorMessage();
  // The members unpack to 3000 and 6000 bytes in their order in the file. At a limit of 8999 each
  // would fit alone, but together they do not.
  Bytes expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(*result, expected);

  // The limit counts all members together.
  EXPECT_FALSE(GzipDecompress(both, expected.size() - 1));
}

TEST_P(GzipTest, RejectsBytesAfterTheMember) {
  const Bytes gz = Compress(RandomBytes(100, 9));
  // Zero padding is refused as well, and so are tails that begin like another member but break
  // off: half of the magic, and a header cut after four bytes.
  for (Bytes tail : {Bytes{0}, Bytes{0x1f}, Bytes(16, 0), Bytes{0x1f, 0x8b, 8, 0}}) {
    Bytes withTail = gz;
    withTail.insert(withTail.end(), tail.begin(), tail.end());
    auto result = GzipDecompress(withTail, 1 << 20);
    ASSERT_FALSE(result) << tail.size();
  }
  // The reported position is where the first surplus byte stands, which equals the length of the
  // intact member.
  Bytes garbage = gz;
  garbage.push_back('x');
  EXPECT_TRUE(
      Contains(GzipDecompress(garbage, 1 << 20).ErrorMessage(),
               "trailing bytes after the gzip member at byte " + std::to_string(gz.size())));
}

// Recordings written in the browser are read on the desktop, and the other way round.
TEST(GzipCodecsTest, EachReadsWhatTheOtherWrites) {
  std::string text;
  // The number starts over after 97 lines, so the text repeats at a distance of many lines and not
  // just within one. That makes the reader copy from far back in its output.
  for (int i = 0; i < 3000; ++i) text += "frame " + std::to_string(i % 97) + " finger 0 Moved\n";
  const std::vector<std::pair<std::string, Bytes>> inputs = {
      {"empty", {}},
      {"one byte", {42}},
      {"random", RandomBytes(70000, 21)},
      {"repetitive text", Bytes(text.begin(), text.end())},
      {"zeros", Bytes(300000, 0)}};
  for (const auto& [name, data] : inputs) {
    // Both directions are run for each input, and the exact size is the limit.
    for (const auto& [writer, reader] :
         {std::pair(kZlib, kPortable), std::pair(kPortable, kZlib)}) {
      SCOPED_TRACE(name + ": " + writer.name + " to " + reader.name);
      auto back = reader.decompress(CompressWith(writer, data), data.size());
      ASSERT_TRUE(back) << back.ErrorMessage();
      EXPECT_EQ(*back, data);
    }
  }
}

TEST(GzipCodecsTest, PortableReaderTakesTheOptionalHeaderFields) {
  const Bytes data = RandomBytes(300, 4);
  const Bytes plain = CompressWith(kZlib, data);
  // FEXTRA (2 bytes), FNAME and FCOMMENT between the fixed header and the deflate data.
  Bytes fields(plain.begin(), plain.begin() + 10);
  // Sets the three flag bits, 0x1C together, that announce the fields inserted below.
  fields[3] = 0x04 | 0x08 | 0x10;
  // In the order gzip prescribes: a two-byte little-endian length of 2 with "xy", then the name
  // "a.dat" and the comment "hi", each ended by a zero.
  const Bytes extra = {2, 0, 'x', 'y', 'a', '.', 'd', 'a', 't', 0, 'h', 'i', 0};
  fields.insert(fields.end(), extra.begin(), extra.end());
  // The deflate data and trailer follow unchanged. The checksum and length cover only the unpacked
  // data, so the longer header does not invalidate them.
  fields.insert(fields.end(), plain.begin() + 10, plain.end());
  auto back = PortableGzipDecompress(fields, data.size());
  ASSERT_TRUE(back) << back.ErrorMessage();
  EXPECT_EQ(*back, data);

  Bytes reserved = plain;
  // This flag bit is reserved. It could announce a field the reader does not know how to skip, so
  // the input has to be refused.
  reserved[3] = 0x20;
  EXPECT_FALSE(PortableGzipDecompress(reserved, data.size()));
}

INSTANTIATE_TEST_SUITE_P(Codecs, GzipTest, testing::Values(kZlib, kPortable),
                         [](const testing::TestParamInfo<GzipCodec>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace engine
