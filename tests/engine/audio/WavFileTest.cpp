/*
 * Builds small WAV files byte by byte in memory and checks what the WavFile parser makes of them.
 * The helpers nest: sample and format fields become chunk bodies, chunks get a header and padding,
 * and a RIFF header wraps the result with sizes that are right unless a test overrides them. Valid
 * files must give the expected samples, broken ones an error that names the file and the fault. A
 * seeded run of random damage and a round trip through the encoder and the disk complete the
 * checks.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include "support/TempDirectory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

// Low byte first, and anything above 16 bits is dropped. The braces build a string of exactly two
// characters, so zero bytes are kept.
std::string Le16(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// The defaults describe valid 16-bit mono PCM, so a test states only the field it changes. The two
// optional fields are derived in FmtBody unless set. Setters return the object for chaining, by
// way of the comma operator.
struct FmtFields {
  std::uint32_t tag = 1;
  std::uint32_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint32_t bits = 16;
  std::optional<std::uint32_t> blockAlign;
  std::optional<std::uint32_t> byteRate;

  FmtFields& Tag(std::uint32_t v) { return tag = v, *this; }
  FmtFields& Channels(std::uint32_t v) { return channels = v, *this; }
  FmtFields& Rate(std::uint32_t v) { return rate = v, *this; }
  FmtFields& Bits(std::uint32_t v) { return bits = v, *this; }
  FmtFields& Align(std::uint32_t v) { return blockAlign = v, *this; }
  FmtFields& ByteRate(std::uint32_t v) { return byteRate = v, *this; }
};

std::string FmtBody(const FmtFields& f) {
  // Derived fields follow the others: mono at 16 bits gives 1 * 16 / 8 = 2 bytes a frame and 22050
  // * 2 = 44100 bytes a second. An overridden block align also feeds the byte rate, so Align(4)
  // leaves those two in agreement.
  const std::uint32_t align = f.blockAlign.value_or(f.channels * f.bits / 8);
  return Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.byteRate.value_or(f.rate * align)) +
         Le16(align) + Le16(f.bits);
}

// A chunk with its real size unless `claimed` says otherwise; padded to an even size.
std::string Chunk(const std::string& id, const std::string& body,
                  std::optional<std::uint32_t> claimed = {}) {
  // The size field leaves out the padding byte: a body of "odd" is recorded as 3 bytes but takes
  // up 4. A claimed size changes only the header, not the bytes that follow.
  std::string out = id + Le32(claimed.value_or(static_cast<std::uint32_t>(body.size()))) + body;
  if (body.size() % 2 != 0) out.push_back('\0');
  return out;
}

std::string Riff(const std::string& chunks, std::optional<std::uint32_t> claimed = {}) {
  // The RIFF size counts the "WAVE" tag, hence the 4, but not the 8 bytes of "RIFF" and the size
  // itself.
  return "RIFF" + Le32(claimed.value_or(static_cast<std::uint32_t>(chunks.size() + 4))) + "WAVE" +
         chunks;
}

std::string Samples(std::initializer_list<std::int16_t> values) {
  std::string out;
  // Negative values become two's complement: -1000 is 64536, or 0xFC18, stored as 18 FC.
  for (std::int16_t v : values) out += Le16(static_cast<std::uint16_t>(v));
  return out;
}

// 52 bytes in all: 12 of RIFF header, 24 of format chunk, 8 of data header and 8 of samples. The
// bad cases below cut and patch this file by position.
std::string GoodMono() {
  return Riff(Chunk("fmt ", FmtBody(FmtFields())) +
              Chunk("data", Samples({0, 1000, -1000, 32767})));
}

TEST(WavFileTest, ReadsMonoSamplesAndLength) {
  auto clip = WavFile::Parse(GoodMono(), "Tick", "Tick.wav");
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  EXPECT_EQ((*clip)->Name(), "Tick");
  EXPECT_EQ((*clip)->SampleRate(), 22050);
  EXPECT_EQ((*clip)->Channels(), 1);
  EXPECT_EQ((*clip)->Samples(), (std::vector<std::int16_t>{0, 1000, -1000, 32767}));
  EXPECT_DOUBLE_EQ((*clip)->Length(), 4.0 / 22050.0);
}

TEST(WavFileTest, ReadsStereoAndSkipsUnknownChunksWithTheirPadding) {
  const FmtFields stereo = FmtFields().Channels(2).Rate(44100);
  // The three-byte LIST body forces a padding byte; a parser that forgot it would look for the
  // data chunk one byte early.
  const std::string file = Riff(Chunk("fmt ", FmtBody(stereo)) + Chunk("LIST", "odd") +
                                Chunk("data", Samples({1, 2, 3, 4, 5, 6})) + Chunk("id3 ", "x"));
  auto clip = WavFile::Parse(file, "Stereo", "Stereo.wav");
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  EXPECT_EQ((*clip)->Channels(), 2);
  EXPECT_EQ((*clip)->Frames(), 3u);
  // Frame 2, channel 1 is interleaved sample 2 * 2 + 1 = 5, the value 6, scaled by 32768.
  EXPECT_FLOAT_EQ((*clip)->SampleAt(2, 1), 6.0f / 32768.0f);
}

TEST(WavFileTest, ReadsTheExtensibleHeaderOfPcm) {
  std::string fmt = FmtBody(FmtFields().Tag(0xFFFE));
  // The extension size, 22, counts what follows it: 2 + 4 + 16 bytes.
  fmt += Le16(22) + Le16(16) + Le32(4);      // cbSize, valid bits, channel mask
  // The real format tag is the first two bytes of the GUID. The other 14 are filler, so the file
  // is accepted only if the parser goes by the tag.
  fmt += Le16(1) + std::string(14, '\x01');  // sub-format GUID: PCM
  auto clip =
      WavFile::Parse(Riff(Chunk("fmt ", fmt) + Chunk("data", Samples({7, 8}))), "X", "x.wav");
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  EXPECT_EQ((*clip)->Frames(), 2u);
}

TEST(WavFileTest, EncodedClipsReadBackTheSame) {
  // Both ends of the 16-bit range are included, so a sign or clamping error would show.
  const AudioClip stereo("Round", 32000, 2, {-32768, 32767, 5, -5, 100, 200});
  const std::string bytes = WavFile::Encode(stereo);
  // 44 bytes of headers, then six samples of two bytes.
  EXPECT_EQ(bytes.size(), 44u + 12u);
  auto back = WavFile::Parse(bytes, "Round", "Round.wav");
  ASSERT_TRUE(back.Ok()) << back.ErrorMessage();
  EXPECT_EQ((*back)->SampleRate(), 32000);
  EXPECT_EQ((*back)->Channels(), 2);
  EXPECT_EQ((*back)->Samples(), stereo.Samples());
}

// The bytes are a std::string because they contain zeros. The message is a fragment expected
// somewhere in the error, and the name becomes part of the test's name, so it must be unique and
// alphanumeric.
struct BadFile {
  const char* name;
  std::string bytes;
  const char* message;
};

// GoogleTest picks this up to show the case's name in place of the raw contents.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class WavFileBadTest : public testing::TestWithParam<BadFile> {};

TEST_P(WavFileBadTest, IsRefusedWithAMessageNamingTheFile) {
  auto clip = WavFile::Parse(GetParam().bytes, "Bad", "sound/Bad.wav");
  ASSERT_FALSE(clip.Ok());
  EXPECT_NE(clip.ErrorMessage().find("sound/Bad.wav: "), std::string::npos);
  EXPECT_NE(clip.ErrorMessage().find(GetParam().message), std::string::npos) << clip.ErrorMessage();
}

// Four bytes of samples, a whole number of frames in mono, so that the format chunk placed before
// it is what gets refused.
const std::string kData = Chunk("data", Samples({1, 2}));

// Sizes in the messages follow from the layout. GoodMono's RIFF size of 44 plus 8 makes 52, and
// the huge one gives 4294967295 + 8 = 4294967303, a sum that needs more than 32 bits. Cases cut
// inside Riff() keep a correct RIFF size, so the chunk checks are reached: 14 bytes of a format
// chunk leave 6 after its header, and a stray "dat" starts at 12 + 24 = 36. HalfFrameOfData holds
// 6 bytes where stereo frames take 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFileBadTest,
    testing::Values(
        BadFile{"Empty", "", "too short for a RIFF header"},
        BadFile{"NotRiff", "RIFX" + GoodMono().substr(4), "no RIFF/WAVE header"},
        BadFile{"NotWave", GoodMono().replace(8, 4, "AVI "), "no RIFF/WAVE header"},
        BadFile{"TruncatedFile", GoodMono().substr(0, 30), "claims 52 bytes but the file has 30"},
        BadFile{"TruncatedHeader", Riff(Chunk("fmt ", FmtBody(FmtFields())).substr(0, 14)),
                "chunk 'fmt ' claims 16 bytes but only 6 remain"},
        BadFile{"HalfAChunkHeader", Riff(Chunk("fmt ", FmtBody(FmtFields())) + "dat"),
                "chunk header at byte 36 is truncated"},
        BadFile{"DataLargerThanTheFile",
                Riff(Chunk("fmt ", FmtBody(FmtFields())) + Chunk("data", Samples({1, 2}), 1000)),
                "chunk 'data' claims 1000 bytes but only 4 remain"},
        BadFile{
            "HugeDataSize",
            Riff(Chunk("fmt ", FmtBody(FmtFields())) + Chunk("data", Samples({1, 2}), 0xFFFFFFFFu)),
            "claims 4294967295 bytes"},
        BadFile{"HugeRiffSize", Riff(Chunk("fmt ", FmtBody(FmtFields())) + kData, 0xFFFFFFFFu),
                "the RIFF header claims 4294967303 bytes"},
        BadFile{"ZeroChannels",
                Riff(Chunk("fmt ", FmtBody(FmtFields().Channels(0))) + kData, std::nullopt),
                "zero channels"},
        BadFile{"ThreeChannels", Riff(Chunk("fmt ", FmtBody(FmtFields().Channels(3))) + kData),
                "3 channels"},
        BadFile{"EightBit", Riff(Chunk("fmt ", FmtBody(FmtFields().Bits(8))) + kData),
                "8 bits per sample"},
        BadFile{"FloatSamples", Riff(Chunk("fmt ", FmtBody(FmtFields().Tag(3).Bits(32))) + kData),
                "format 3 is not PCM"},
        BadFile{"ZeroSampleRate", Riff(Chunk("fmt ", FmtBody(FmtFields().Rate(0))) + kData),
                "sample rate 0 Hz"},
        BadFile{"HugeSampleRate",
                Riff(Chunk("fmt ", FmtBody(FmtFields().Rate(0xFFFFFFFFu))) + kData),
                "sample rate 4294967295 Hz"},
        BadFile{"BlockAlignMismatch", Riff(Chunk("fmt ", FmtBody(FmtFields().Align(4))) + kData),
                "block align 4"},
        BadFile{"ByteRateMismatch", Riff(Chunk("fmt ", FmtBody(FmtFields().ByteRate(7))) + kData),
                "byte rate 7"},
        BadFile{"ShortFmt", Riff(Chunk("fmt ", FmtBody(FmtFields()).substr(0, 14)) + kData),
                "fewer than the 16"},
        BadFile{"TruncatedExtensibleFmt",
                Riff(Chunk("fmt ", FmtBody(FmtFields().Tag(0xFFFE))) + kData),
                "extensible 'fmt ' chunk is truncated"},
        BadFile{"HalfFrameOfData",
                Riff(Chunk("fmt ", FmtBody(FmtFields().Channels(2))) +
                     Chunk("data", Samples({1, 2, 3}))),
                "not a whole number of 4-byte frames"},
        BadFile{"DataBeforeFmt", Riff(kData + Chunk("fmt ", FmtBody(FmtFields()))),
                "'data' chunk comes before the 'fmt ' chunk"},
        BadFile{"NoData", Riff(Chunk("fmt ", FmtBody(FmtFields()))), "no 'data' chunk"},
        BadFile{"NoFmt", Riff(Chunk("LIST", "abcd")), "no 'fmt ' chunk"},
        BadFile{
            "TwoFmt",
            Riff(Chunk("fmt ", FmtBody(FmtFields())) + Chunk("fmt ", FmtBody(FmtFields())) + kData),
            "two 'fmt ' chunks"},
        BadFile{"TwoData", Riff(Chunk("fmt ", FmtBody(FmtFields())) + kData + kData),
                "two 'data' chunks"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Every prefix and thousands of byte flips of a valid file: each is read or refused,
// and whatever is read stays within the bytes that were there.
TEST(WavFileTest, HostileBytesAreReadOrRefusedNeverOverrun) {
  const std::string good =
      Riff(Chunk("fmt ", FmtBody(FmtFields().Channels(2))) + Chunk("LIST", "xyz") +
           Chunk("data", Samples({1, 2, 3, 4, 5, 6, 7, 8})));
  // The full length is left out because that file is valid; a shorter one has fewer bytes than its
  // RIFF header claims, or no whole header.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(WavFile::Parse(good.substr(0, n), "P", "p.wav").Ok()) << "prefix " << n;
  }
  // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      // A draw may hit the same position twice or write the value already there, so some rounds
      // can leave the file valid.
      bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
    }
    auto clip = WavFile::Parse(bytes, "F", "f.wav");
    if (clip.Ok()) {
      // Two bytes per sample: a clip with more than the input could hold would mean a claimed size
      // was believed.
      EXPECT_LE((*clip)->Samples().size() * 2, bytes.size());
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(clip.ErrorMessage().rfind("f.wav: ", 0), 0u) << clip.ErrorMessage();
    }
  }
}

TEST(WavFileTest, LoadNamesTheClipAfterTheFileAndReportsAMissingOne) {
  const test::TempDirectory temp("wav");
  const auto& dir = temp.Path();
  const auto path = dir / "SoundBeep.wav";
  {
    // The inner scope closes the stream, so the bytes are on disk before Load opens the file.
    // Binary mode prevents newline translation.
    std::ofstream out(path, std::ios::binary);
    out << GoodMono();
  }
  auto clip = WavFile::Load(path.string());
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  EXPECT_EQ((*clip)->Name(), "SoundBeep");

  // A file that cannot be opened must come back as an error result carrying its name, like a
  // malformed one.
  auto missing = WavFile::Load((dir / "Missing.wav").string());
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.ErrorMessage().find("Missing.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
