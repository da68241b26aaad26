/*
 * Pins the replay byte format from two sides: stored recordings that the writer must reproduce
 * byte for byte, and hand-built messages that the reader must take or refuse. A recording is one
 * easy-mode flag message followed by one message per frame, so a ReplayReader is asked for the
 * flag first and then for the frames. The fixture tests compare the values in FixtureCases() with
 * the .dat (gzip) and .dat.raw files. The later parameterised tests each change a default
 * FrameLayout, turn it into bytes with Build() and read it through ReadOneFrame(), which makes
 * that default their shared baseline.
 */
#include "game/input/ReplayFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/io/Gzip.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;
using Frames = std::vector<std::vector<ReplayData>>;

// Values of the touchType byte. They are part of the stored bytes, so renumbering them would break
// the comparison with the reference files.
constexpr uint8_t kBegan = 0;
constexpr uint8_t kMoved = 1;
constexpr uint8_t kStationary = 2;
constexpr uint8_t kEnded = 3;

// Reads a whole file unchanged; binary mode keeps newline bytes from being translated on platforms
// that do so. A missing file is reported as a failure but still yields an empty vector, since an
// ASSERT cannot be used in a function that returns a value.
Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(RAILBOOK_FIXTURES_DIR) + "/replay/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing fixture " << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The recordings as the fixtures' README describes them.
struct FixtureCase {
  // Serves both as the file stem ("small" gives small.dat and small.dat.raw) and as the test name
  // suffix, so it must be unique and hold only characters GoogleTest allows in names.
  std::string name;
  bool easy;
  // One inner vector per frame message, with its samples in ascending finger order. It may be
  // empty, but no inner vector may be, because the reader refuses a frame with 0 samples.
  Frames frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the object's bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

// Builds 32 frames, numbered 10 to 41, of one finger dragging right. x grows by 5 a frame from 300
// and reaches 445 at frame 39; the min() holds it there for the stationary frame 40 and the ended
// frame 41.
Frames DragFrames() {
  Frames frames;
  for (int f = 10; f <= 41; ++f) {
    const uint8_t type = f == 10 ? kBegan : f <= 39 ? kMoved : f == 40 ? kStationary : kEnded;
    const float x = static_cast<float>(std::min(300 + 5 * (f - 10), 445));
    std::vector<ReplayData> frame = {{static_cast<uint16_t>(f), 0, type, x, 200.0f}};
    // A second finger taps during the drag: it begins in frame 20 and ends in frame 21, so these
    // two frames hold two samples.
    if (f == 20 || f == 21)
      frame.push_back({static_cast<uint16_t>(f), 1, f == 20 ? kBegan : kEnded, 900.0f, 500.0f});
    frames.push_back(frame);
  }
  return frames;
}

// Must match the stored files exactly. "small" skips finger 1, "empty" is a flag message with no
// frames, and "four" fills all four array slots, which leaves no null padding. The coordinates are
// exactly representable as floats, so comparing with == is sound.
std::vector<FixtureCase> FixtureCases() {
  return {
      {"small",
       false,
       {{{1, 0, kBegan, 640.5f, 360.25f}},
        {{2, 0, kMoved, 650.0f, 361.0f}, {2, 2, kBegan, 10.0f, 20.0f}}}},
      {"empty", true, {}},
      {"drag", false, DragFrames()},
      {"four",
       false,
       {{{7, 0, kBegan, 1, 2}, {7, 1, kBegan, 3, 4}, {7, 2, kBegan, 5, 6}, {7, 3, kBegan, 7, 8}}}},
  };
}

class ReplayFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(ReplayFixtureTest, GzipFileDecodesToTheDescribedRecording) {
  const FixtureCase& c = GetParam();
  auto decoded = DecodeRecording(ReadFixture(c.name + ".dat"));
  ASSERT_TRUE(decoded) << decoded.ErrorMessage();
  EXPECT_EQ(decoded->easy, c.easy);
  EXPECT_EQ(decoded->frames, c.frames);
}

// Compares the uncompressed form only: two gzip encoders may produce different bytes for the same
// content, so the compressed files are checked by decoding them instead.
TEST_P(ReplayFixtureTest, WriterReproducesTheReferenceBytes) {
  const FixtureCase& c = GetParam();
  EXPECT_EQ(EncodeRecordingRaw(c.easy, c.frames), ReadFixture(c.name + ".dat.raw"));
}

TEST_P(ReplayFixtureTest, OurGzipFileDecodesBack) {
  const FixtureCase& c = GetParam();
  auto gz = engine::GzipCompress(EncodeRecordingRaw(c.easy, c.frames));
  ASSERT_TRUE(gz) << gz.ErrorMessage();
  auto decoded = DecodeRecording(*gz);
  ASSERT_TRUE(decoded) << decoded.ErrorMessage();
  EXPECT_EQ(*decoded, (ReplayRecording{c.easy, c.frames}));
}

// Every prefix must either end exactly between messages (and give those messages) or fail
// cleanly in the message that was cut.
TEST_P(ReplayFixtureTest, EveryTruncationIsAPrefixOrAnError) {
  const FixtureCase& c = GetParam();
  const Bytes raw = ReadFixture(c.name + ".dat.raw");
  std::vector<size_t> boundaries;  // end offset of each message
  Bytes built;
  // Rebuilds the recording message by message to learn where each one ends. The offsets apply to
  // the fixture only because the ASSERT below proves both byte strings equal.
  WriteEasyFlagMessage(built, c.easy);
  boundaries.push_back(built.size());
  for (const auto& frame : c.frames) {
    WriteFrameMessage(built, frame);
    boundaries.push_back(built.size());
  }
  ASSERT_EQ(built, raw);

  for (size_t length = 0; length < raw.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    // Counts the messages that fit wholly in the prefix. The flag message is 53 bytes, so length
    // 52 gives 0, length 53 gives 1 and is a boundary, and length 60 gives 1 with a cut frame
    // after it.
    const size_t complete = static_cast<size_t>(
        std::upper_bound(boundaries.begin(), boundaries.end(), length) - boundaries.begin());
    const bool atBoundary = complete > 0 && boundaries[complete - 1] == length;
    ReplayReader reader(Bytes(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(length)));

    auto easy = reader.ReadEasyFlag();
    if (complete == 0) {
      ASSERT_FALSE(easy);
      // Length 0 lands here too: a flag message is mandatory, so an empty input counts as cut data
      // and not as a normal end.
      EXPECT_NE(easy.ErrorMessage().find("data ends inside"), std::string::npos)
          << easy.ErrorMessage();
      EXPECT_EQ(reader.Position(), 0u);
      continue;
    }
    ASSERT_TRUE(easy) << easy.ErrorMessage();
    EXPECT_EQ(*easy, c.easy);
    // The flag message is included in the count, hence complete - 1 frames to read.
    for (size_t i = 0; i + 1 < complete; ++i) {
      auto frame = reader.ReadFrame();
      ASSERT_TRUE(frame) << frame.ErrorMessage();
      EXPECT_EQ(*frame, c.frames[i]);
    }
    EXPECT_EQ(reader.AtEnd(), atBoundary);
    if (!atBoundary) {
      // A failed read must leave the position at the start of the message that was cut, not
      // somewhere inside it.
      const size_t before = reader.Position();
      auto cut = reader.ReadFrame();
      ASSERT_FALSE(cut);
      EXPECT_NE(cut.ErrorMessage().find("data ends inside"), std::string::npos)
          << cut.ErrorMessage();
      EXPECT_EQ(reader.Position(), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReplayFixtureTest, testing::ValuesIn(FixtureCases()),
                         [](const auto& info) { return info.param.name; });

// Ties the two stored forms of each recording together. Without it, the decode test on .dat and
// the writer test on .dat.raw could pass against different contents.
TEST(ReplayFormatTest, ReferenceGzipDecompressesToTheRawFixture) {
  for (const char* name : {"small", "empty", "drag", "four"}) {
    auto raw = engine::GzipDecompress(ReadFixture(std::string(name) + ".dat"), 1 << 20);
    ASSERT_TRUE(raw) << raw.ErrorMessage();
    EXPECT_EQ(*raw, ReadFixture(std::string(name) + ".dat.raw")) << name;
  }
}

// A flipped byte either breaks the message (an error) or lands in a value the format leaves
// free; then the decoded content re-encodes to the flipped or to the original bytes, which
// proves no damaged structure was silently accepted.
TEST(ReplayFormatTest, ByteFlipsAreRejectedOrDecodeConsistently) {
  const Bytes raw = ReadFixture("small.dat.raw");
  int accepted = 0;
  for (size_t pos = 0; pos < raw.size(); ++pos) {
    // Each single bit in turn, then all eight at once.
    for (uint8_t mask : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xff}) {
      Bytes flipped = raw;
      flipped[pos] ^= mask;
      auto decoded = DecodeRecordingRaw(flipped);
      if (!decoded) {
        // rfind with position 0 can match only at the very start, so this is a "starts with"
        // check.
        EXPECT_EQ(decoded.ErrorMessage().rfind("replay: ", 0), 0u) << decoded.ErrorMessage();
        EXPECT_NE(decoded.ErrorMessage().find(" at byte "), std::string::npos);
        continue;
      }
      ++accepted;
      const Bytes again = EncodeRecordingRaw(decoded->easy, decoded->frames);
      // Flipping bit 0 of the flag value at byte 51 turns easy on, and re-encoding gives the
      // flipped bytes. A flip in a field that the reader accepts but does not return, such as the
      // list version, re-encodes to the original.
      EXPECT_TRUE(again == flipped || again == raw) << "flip at " << pos << " mask " << int(mask);
    }
  }
  EXPECT_GT(accepted, 0);  // the sample values themselves are free
}

TEST(ReplayFormatTest, EasyFlagRoundTripsBothWays) {
  for (bool easy : {false, true}) {
    Bytes raw;
    WriteEasyFlagMessage(raw, easy);
    ReplayReader reader(raw);
    auto read = reader.ReadEasyFlag();
    ASSERT_TRUE(read) << read.ErrorMessage();
    EXPECT_EQ(*read, easy);
    EXPECT_TRUE(reader.AtEnd());
  }
}

// At an exact end the reader reports that no message is left, a different error from the "data
// ends inside" of a cut message. The 53 is the size of the flag message, the whole content of this
// fixture.
TEST(ReplayFormatTest, ReadingPastTheLastMessageFails) {
  ReplayReader reader(ReadFixture("empty.dat.raw"));
  ASSERT_TRUE(reader.ReadEasyFlag());
  EXPECT_TRUE(reader.AtEnd());
  auto frame = reader.ReadFrame();
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.ErrorMessage().find("no frame message left at byte 53"), std::string::npos)
      << frame.ErrorMessage();
}

// Both message kinds open with the same 17-byte header, so the mix-up shows only at the record
// after it. The reader must then go back to the message start, which lets the caller try the other
// kind.
TEST(ReplayFormatTest, MessageOfTheWrongKindIsAnErrorAndDoesNotMove) {
  Bytes raw;
  WriteFrameMessage(raw, std::vector<ReplayData>{{1, 0, kBegan, 1, 2}});
  ReplayReader frameFirst(raw);
  auto easy = frameFirst.ReadEasyFlag();
  ASSERT_FALSE(easy);
  EXPECT_NE(easy.ErrorMessage().find("found binary library (12)"), std::string::npos)
      << easy.ErrorMessage();
  EXPECT_EQ(frameFirst.Position(), 0u);
  EXPECT_TRUE(frameFirst.ReadFrame());  // the data itself is a good frame

  ReplayReader flagTwice(ReadFixture("small.dat.raw"));
  ASSERT_TRUE(flagTwice.ReadEasyFlag());
  // The message after the flag is a frame, so a second flag read has to fail.
  EXPECT_FALSE(flagTwice.ReadEasyFlag());
  ReplayReader frameForFlag(ReadFixture("empty.dat.raw"));
  auto notFrame = frameForFlag.ReadFrame();
  ASSERT_FALSE(notFrame);
  EXPECT_NE(notFrame.ErrorMessage().find("at byte 17"), std::string::npos)
      << notFrame.ErrorMessage();
}

TEST(ReplayFormatTest, TrailingBytesAfterTheLastMessageAreAnError) {
  // Three tails: one byte that matches the start of a header, a lone end-of-message byte, and 40
  // zeros, long enough to hold a full header.
  for (Bytes tail : {Bytes{0x00}, Bytes{0x0b}, Bytes(40, 0)}) {
    Bytes raw = ReadFixture("small.dat.raw");
    raw.insert(raw.end(), tail.begin(), tail.end());
    EXPECT_FALSE(DecodeRecordingRaw(raw));
    ReplayReader reader(raw);
    ASSERT_TRUE(reader.ReadEasyFlag());
    ASSERT_TRUE(reader.ReadFrame());
    ASSERT_TRUE(reader.ReadFrame());
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_FALSE(reader.ReadFrame());
    // The two frames of "small" end at byte 871, and the failed third read leaves the reader
    // there.
    EXPECT_EQ(reader.Position(), 871u);
  }
}

// Object ids run in order: list 1, library 2, array 3, then samples 4, 5 and 6. Three samples in a
// four-slot array leave one slot, written as the one-byte null 0x0a. The finger numbers 0, 1, 3
// also show that gaps are accepted.
TEST(ReplayFormatTest, ThreeSamplesPadTheArrayWithOneNullRecord) {
  const std::vector<ReplayData> three = {
      {5, 0, kMoved, 1, 1}, {5, 1, kMoved, 2, 2}, {5, 3, kBegan, 3, 3}};
  Bytes raw;
  WriteFrameMessage(raw, three);
  // Third reference (object 6), then a single ObjectNull, then the first sample record.
  const Bytes expected = {0x09, 0x06, 0, 0, 0, 0x0a, 0x05, 0x04, 0, 0, 0};
  EXPECT_NE(std::search(raw.begin(), raw.end(), expected.begin(), expected.end()), raw.end());
  ReplayReader reader(raw);
  auto frame = reader.ReadFrame();
  ASSERT_TRUE(frame) << frame.ErrorMessage();
  EXPECT_EQ(*frame, three);
}

// The writer does not check the sample count; that limit is enforced on reading. With five samples
// the last reference is object 8, which is why the null run is searched for right after 09 08.
TEST(ReplayFormatTest, LongerListsGrowTheArrayLikeTheReferenceList) {
  // Not a valid frame (at most four fingers), but written as the reference would.
  std::vector<ReplayData> five(5, ReplayData{1, 0, kBegan, 0, 0});
  Bytes raw;
  WriteFrameMessage(raw, five);
  // Capacity 8: length field 8 after kind 0 and rank 1, then three null slots as 0d 03.
  const Bytes arrayHead = {0x07, 0x03, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x08, 0, 0, 0};
  EXPECT_NE(std::search(raw.begin(), raw.end(), arrayHead.begin(), arrayHead.end()), raw.end());
  const Bytes nulls = {0x09, 0x08, 0, 0, 0, 0x0d, 0x03};
  EXPECT_NE(std::search(raw.begin(), raw.end(), nulls.begin(), nulls.end()), raw.end());
  ReplayReader reader(raw);
  auto frame = reader.ReadFrame();
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.ErrorMessage().find("holds 5 samples"), std::string::npos)
      << frame.ErrorMessage();
}

// ---- hand-built frame messages, to vary what the writer never varies ----

void PutI32(Bytes& out, int32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Writes the length in groups of seven bits, lowest first, with the high bit set on each byte that
// has another after it. A length of 300 gives ac 02: 300 | 0x80 cut to a byte is 0xac, and 300 >>
// 7 is 2. Lengths up to 127 take one byte.
void PutString(Bytes& out, const std::string& s) {
  size_t n = s.size();
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), s.begin(), s.end());
}

// Copies the bit pattern, so NaN and infinity reach the message unaltered.
void PutF32(Bytes& out, float f) { PutI32(out, std::bit_cast<int32_t>(f)); }

// Everything Build() writes that a test may want to vary. The defaults describe a valid frame: two
// samples in a four-slot array. Fields are not checked against each other, so a case that should
// stay valid has to change related ones together, such as length with nullRecords.
struct FrameLayout {
  std::vector<ReplayData> samples = {{2, 0, kMoved, 650, 361}, {2, 2, kBegan, 10, 20}};
  // Defining ids and the references to them are separate fields, so a case can make them disagree.
  // The root id in the header must equal the list id.
  int32_t rootId = 1, listId = 1, libraryId = 2, libraryRef = 2, arrayRef = 3, arrayId = 3;
  // Runs parallel to samples: the object id written for the sample at the same index.
  std::vector<int32_t> sampleIds = {4, 5};
  // Object references in slot order, which decides the order of the decoded samples. Together with
  // the null records they should fill exactly `length` slots.
  std::vector<int32_t> slotRefs = {4, 5};
  // size counts the slots in use and length the slots of the array, so length may be larger but
  // not smaller.
  int32_t size = 2, version = 2, length = 4, rank = 1;
  uint8_t arrayKind = 0, headerMajor = 1;
  // Raw record bytes placed after the references; 0d 02 is a run of two nulls, filling slots 2 and
  // 3.
  Bytes nullRecords = {0x0d, 0x02};
  // Indexes into samples and sampleIds in the order the records are written. Leaving one out or
  // repeating it gives a missing or a doubled object.
  std::vector<size_t> recordOrder = {0, 1};
  bool metadataEach = false;
  // Id of the record whose member table later records reuse. It has to name a record already
  // written, so it depends on recordOrder.
  int32_t metadataRef = 4;
  std::string libraryName = "Railbook, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  std::string listType =
      "System.Collections.Generic.List`1[[ReplayData, Railbook, Version=0.0.0.0, "
      "Culture=neutral, PublicKeyToken=null]]";
  std::vector<std::string> listMembers = {"_items", "_size", "_version"};
  Bytes listTypes = {0x04, 0x00, 0x00};
  std::string itemsType = "ReplayData[]";
  std::string sampleType = "ReplayData";
  std::vector<std::string> sampleMembers = {"frame", "touchIndex", "touchType", "positionX",
                                            "positionY"};
  // One type code per sample member, in member order: 14 for the 16-bit frame, 2 for the two
  // single bytes, 11 for the two floats.
  Bytes samplePrimitives = {0x0e, 0x02, 0x02, 0x0b, 0x0b};
  // Raw bytes put between the last sample record and the end marker.
  Bytes beforeEnd;
};

// Writes header, library, list, array, sample records and end marker in the order
// WriteFrameMessage uses, with no validation. The header is one byte and four integers, 17 bytes
// in all.
Bytes Build(const FrameLayout& s) {
  Bytes out = {0x00};
  PutI32(out, s.rootId);
  PutI32(out, -1);
  PutI32(out, s.headerMajor);
  PutI32(out, 0);
  out.push_back(0x0c);
  PutI32(out, s.libraryId);
  PutString(out, s.libraryName);
  out.push_back(0x04);
  PutI32(out, s.listId);
  PutString(out, s.listType);
  PutI32(out, static_cast<int32_t>(s.listMembers.size()));
  for (const auto& m : s.listMembers) PutString(out, m);
  out.insert(out.end(), s.listTypes.begin(), s.listTypes.end());
  PutString(out, s.itemsType);
  PutI32(out, s.libraryRef);
  // Type codes of _size and _version, both four-byte integers. _items is a class array, so its
  // type information is the name and library id just written.
  out.push_back(0x08);
  out.push_back(0x08);
  out.push_back(0x09);
  PutI32(out, s.arrayRef);
  PutI32(out, s.size);
  PutI32(out, s.version);
  out.push_back(0x07);
  PutI32(out, s.arrayId);
  out.push_back(s.arrayKind);
  PutI32(out, s.rank);
  PutI32(out, s.length);
  out.push_back(0x04);
  PutString(out, s.sampleType);
  PutI32(out, s.libraryRef);
  // Each reference takes one slot, and the sample objects follow after the array.
  for (int32_t ref : s.slotRefs) {
    out.push_back(0x09);
    PutI32(out, ref);
  }
  out.insert(out.end(), s.nullRecords.begin(), s.nullRecords.end());
  bool first = true;
  // "First" means first written, not index 0. That record (0x05) spells out the member table;
  // later ones (0x01) give only their own id and the id of the record that holds the table, unless
  // metadataEach repeats it.
  for (size_t index : s.recordOrder) {
    const ReplayData& d = s.samples[index];
    if (first || s.metadataEach) {
      out.push_back(0x05);
      PutI32(out, s.sampleIds[index]);
      PutString(out, s.sampleType);
      PutI32(out, static_cast<int32_t>(s.sampleMembers.size()));
      for (const auto& m : s.sampleMembers) PutString(out, m);
      // One zero per member marks it as primitive; the primitive codes follow as a second list.
      for (size_t i = 0; i < s.samplePrimitives.size(); ++i) out.push_back(0x00);
      out.insert(out.end(), s.samplePrimitives.begin(), s.samplePrimitives.end());
      PutI32(out, s.libraryRef);
    } else {
      out.push_back(0x01);
      PutI32(out, s.sampleIds[index]);
      PutI32(out, s.metadataRef);
    }
    first = false;
    out.push_back(static_cast<uint8_t>(d.frame));
    out.push_back(static_cast<uint8_t>(d.frame >> 8));
    out.push_back(d.touchIndex);
    out.push_back(d.touchType);
    PutF32(out, d.positionX);
    PutF32(out, d.positionY);
  }
  out.insert(out.end(), s.beforeEnd.begin(), s.beforeEnd.end());
  out.push_back(0x0b);
  return out;
}

// A successful read must also use up all the bytes, so leftovers fail the calling test. On failure
// the error is passed on for the caller to inspect.
engine::Result<std::vector<ReplayData>> ReadOneFrame(const Bytes& bytes) {
  ReplayReader reader(bytes);
  auto frame = reader.ReadFrame();
  if (frame) {
    EXPECT_TRUE(reader.AtEnd());
  }
  return frame;
}

// Anchors all the hand-built cases: because the default layout equals the writer's output, a
// rejection further down comes from the change that case made and not from a slip in Build().
TEST(ReplayFormatTest, HandBuiltDefaultMatchesTheWriter) {
  const FrameLayout layout;
  Bytes written;
  WriteFrameMessage(written, layout.samples);
  EXPECT_EQ(Build(layout), written);
}

// The change is a plain function pointer, so its lambda cannot capture; it works only on the fresh
// layout passed in.
struct VariantCase {
  std::string name;
  void (*change)(FrameLayout&);
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class ReplayLenientTest : public testing::TestWithParam<VariantCase> {};

// Compares with the samples of an untouched layout, so a variant may change how the frame is
// encoded but not its sample values.
TEST_P(ReplayLenientTest, DecodesToTheSameSamples) {
  FrameLayout layout;
  GetParam().change(layout);
  auto frame = ReadOneFrame(Build(layout));
  ASSERT_TRUE(frame) << frame.ErrorMessage();
  EXPECT_EQ(*frame, FrameLayout().samples);
}

// Encodings that differ from the writer's yet mean the same. Ids may be any consistent positive
// numbers, the capacity may be larger or exact, and the list version is ignored.
INSTANTIATE_TEST_SUITE_P(Variants, ReplayLenientTest,
                         testing::ValuesIn(std::vector<VariantCase>{
                             {"OtherIds",
                              [](FrameLayout& s) {
                                s.rootId = s.listId = 40;
                                s.libraryId = s.libraryRef = 7;
                                s.arrayRef = s.arrayId = 41;
                                // Sample ids need not be consecutive or ascending.
                                s.sampleIds = s.slotRefs = {90, 12};
                                s.metadataRef = 90;
                              }},
                             {"NoPadding",
                              [](FrameLayout& s) {
                                s.length = 2;
                                s.nullRecords = {};
                              }},
                             {"SingleNulls",
                              [](FrameLayout& s) {
                                s.nullRecords = {0x0a, 0x0a};
                              }},
                             {"LargeCapacityNullMultiple",
                              [](FrameLayout& s) {
                                // 4096 slots minus 2 references leave 4094 nulls, 0x0ffe, stored
                                // low byte first in the four-byte form of the run.
                                s.length = 4096;
                                s.nullRecords = {0x0e, 0xfe, 0x0f, 0, 0};
                              }},
                             {"MixedNullRecords",
                              [](FrameLayout& s) {
                                // 300 slots minus 2 references leave 298 nulls, given in all three
                                // forms: 1 + 255 + 42.
                                s.length = 300;
                                s.nullRecords = {0x0a, 0x0d, 0xff, 0x0e, 0x2a, 0, 0, 0};
                              }},
                             {"SamplesInOtherRecordOrder",
                              [](FrameLayout& s) {
                                // Object 5 is written first and so holds the member table, which
                                // is why metadataRef moves to 5. The slots still say 4, 5, so the
                                // decoded order does not change.
                                s.recordOrder = {1, 0};
                                s.metadataRef = 5;
                              }},
                             {"MetadataRepeated", [](FrameLayout& s) { s.metadataEach = true; }},
                             {"OtherVersion", [](FrameLayout& s) { s.version = 17; }},
                         }),
                         [](const auto& info) { return info.param.name; });

struct BadCase {
  std::string name;
  void (*change)(FrameLayout&);
  std::string error;  // a fragment the message must contain
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ReplayStrictTest : public testing::TestWithParam<BadCase> {};

// Checks for the expected reason as well as the failure; otherwise a case could pass by tripping
// over some other check.
TEST_P(ReplayStrictTest, IsRejectedWithAClearMessage) {
  FrameLayout layout;
  GetParam().change(layout);
  auto frame = ReadOneFrame(Build(layout));
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.ErrorMessage().find(GetParam().error), std::string::npos) << frame.ErrorMessage();
  EXPECT_NE(frame.ErrorMessage().find(" at byte "), std::string::npos) << frame.ErrorMessage();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case breaks one rule and names the error that rule gives, which also fixes which check
// comes first: FiveSamples leaves the array at four slots, yet the complaint must be about the
// sample count. Huge and negative sizes must be refused from the number itself, as no data of that
// size follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayStrictTest,
    testing::ValuesIn(std::vector<BadCase>{
        {"OtherLibrary", [](FrameLayout& s) { s.libraryName = "Other, Version=1.0.0.0"; },
         "library name should be"},
        {"OtherListType", [](FrameLayout& s) { s.listType = "System.Collections.ArrayList"; },
         "list class name"},
        {"RootIsNotTheList", [](FrameLayout& s) { s.rootId = 9; }, "not the root id"},
        {"FutureFormat", [](FrameLayout& s) { s.headerMajor = 2; }, "format major version"},
        {"ListMemberRenamed", [](FrameLayout& s) { s.listMembers[1] = "_count"; },
         "list member name should be \"_size\""},
        {"ListMemberMissing", [](FrameLayout& s) { s.listMembers.pop_back(); },
         "list member count"},
        {"ItemsNotAClass", [](FrameLayout& s) { s.listTypes[0] = 0x05; }, "_items member type"},
        {"ItemsOtherArrayType", [](FrameLayout& s) { s.itemsType = "Object[]"; },
         "_items class name"},
        {"ItemsUnknownLibrary", [](FrameLayout& s) { s.libraryRef = 5; }, "_items library id 5"},
        {"ItemsReferToList", [](FrameLayout& s) { s.arrayRef = 1; }, "refers to the list itself"},
        {"EmptyList", [](FrameLayout& s) { s.size = 0; }, "holds 0 samples"},
        {"FiveSamples", [](FrameLayout& s) { s.size = 5; }, "holds 5 samples"},
        {"NegativeSize", [](FrameLayout& s) { s.size = -1; }, "holds -1 samples"},
        {"HugeSize", [](FrameLayout& s) { s.size = 0x7fffffff; }, "holds 2147483647 samples"},
        {"ArrayShorterThanSize", [](FrameLayout& s) { s.length = 1; }, "array length 1"},
        {"HugeArray", [](FrameLayout& s) { s.length = 0x7fffffff; }, "array length 2147483647"},
        {"NegativeArray", [](FrameLayout& s) { s.length = -4; }, "array length -4"},
        {"ArrayIdNotReferenced", [](FrameLayout& s) { s.arrayId = 8; }, "array object id 8"},
        {"TwoDimensional", [](FrameLayout& s) { s.rank = 2; }, "array rank"},
        {"JaggedArrayKind", [](FrameLayout& s) { s.arrayKind = 1; }, "array kind"},
        {"ElementTypeOther", [](FrameLayout& s) { s.sampleType = "Other"; },
         "array element class name"},
        {"NullSampleInsideCount",
         [](FrameLayout& s) {
           // One reference and three nulls still fill four slots, so the only fault is that slot 1
           // lies within the count of 2.
           s.slotRefs = {4};
           s.nullRecords = {0x0d, 0x03};
         },
         "array slot 1 is null"},
        {"ReferencePastCount",
         [](FrameLayout& s) {
           // Three references and one null fill the array exactly; slot 2 is wrong only because
           // the list count is 2.
           s.slotRefs = {4, 5, 5};
           s.nullRecords = {0x0a};
         },
         "array slot 2 is past the list count"},
        {"NullRunOverruns",
         [](FrameLayout& s) {
           // Two slots are left after the references, one fewer than the run.
           s.nullRecords = {0x0d, 0x03};
         },
         "null run of 3 overruns"},
        {"HugeNullRun",
         [](FrameLayout& s) {
           // Adding this run to a slot index in 32 bits would overflow, so the case covers the
           // limit check at its extreme.
           s.nullRecords = {0x0e, 0xff, 0xff, 0xff, 0x7f};
         },
         "null run of 2147483647 overruns"},
        {"NegativeNullRun",
         [](FrameLayout& s) {
           // The count is signed: four 0xff bytes read as -1.
           s.nullRecords = {0x0e, 0xff, 0xff, 0xff, 0xff};
         },
         "null run of -1"},
        {"ZeroNullRun",
         [](FrameLayout& s) {
           // The run of 2 that follows would fill the array correctly, so the empty run alone has
           // to be the error.
           s.nullRecords = {0x0d, 0x00, 0x0d, 0x02};
         },
         "null run of 0"},
        {"NestedArrayInSlot",
         [](FrameLayout& s) { s.nullRecords = {0x07, 0x09, 0, 0, 0, 0x00, 0x01, 0, 0, 0}; },
         "unexpected binary array (7) in the sample array"},
        {"SampleNotReferenced",
         [](FrameLayout& s) {
           // The stray object 6 is met before the message end, so it is reported rather than the
           // absence of object 5.
           s.sampleIds = {4, 6};
         },
         "object 6 is not referenced"},
        {"SampleMissing", [](FrameLayout& s) { s.recordOrder = {0}; },
         "message ends without sample object 5 (array slot 1)"},
        {"SampleTwice",
         [](FrameLayout& s) {
           s.recordOrder = {0, 1, 1};
         },
         "object 5 is defined twice"},
        {"SameObjectInTwoSlots",
         [](FrameLayout& s) {
           // Using object 4 twice shows up only when the record for object 5 arrives and no slot
           // refers to it.
           s.slotRefs = {4, 4};
         },
         "object 5 is not referenced"},
        {"UnknownMetadata", [](FrameLayout& s) { s.metadataRef = 3; }, "metadata id 3"},
        {"SampleMemberRenamed", [](FrameLayout& s) { s.sampleMembers[3] = "x"; },
         "ReplayData member name should be \"positionX\""},
        {"SampleMemberWider", [](FrameLayout& s) { s.samplePrimitives[0] = 0x08; },
         "ReplayData member primitive type should be 14, not 8"},
        {"SampleExtraMember",
         [](FrameLayout& s) {
           // Names and type codes grow together, keeping the member table consistent, so only the
           // count is wrong.
           s.sampleMembers.push_back("pressure");
           s.samplePrimitives.push_back(0x0b);
         },
         "ReplayData member count"},
        {"TouchIndexFour", [](FrameLayout& s) { s.samples[1].touchIndex = 4; }, "touchIndex 4"},
        {"TouchTypeNone", [](FrameLayout& s) { s.samples[0].touchType = 99; }, "touchType 99"},
        {"NaNPosition", [](FrameLayout& s) { s.samples[0].positionX = kNaN; }, "not a finite"},
        {"InfinitePosition", [](FrameLayout& s) { s.samples[1].positionY = -kInf; },
         "not a finite"},
        {"FingersDescending", [](FrameLayout& s) { s.samples[0].touchIndex = 3; },
         "ascending finger order"},
        {"SameFingerTwice", [](FrameLayout& s) { s.samples[1].touchIndex = 0; },
         "ascending finger order"},
        {"MixedFrames", [](FrameLayout& s) { s.samples[1].frame = 3; }, "mixes frames 2 and 3"},
        {"ExtraRecordBeforeEnd", [](FrameLayout& s) { s.beforeEnd = {0x0c, 0x09, 0, 0, 0, 0}; },
         "unexpected binary library (12)"},
        {"NegativeObjectId",
         [](FrameLayout& s) {
           // Ids and references agree, so the sign alone is at fault, and it is caught at the
           // reference before any sample record is read.
           s.sampleIds = s.slotRefs = {4, -5};
         },
         "sample reference id -5 is not positive"},
    }),
    [](const auto& info) { return info.param.name; });

// The length must be compared with the bytes left before anything is allocated or read. The five
// length bytes at 22 to 26 carry 28 one-bits and then 0x07, which gives 2147483647, while 4 bytes
// remain.
TEST(ReplayFormatTest, HugeStringLengthIsRejectedBeforeReading) {
  // Library name claiming 2^31 - 1 bytes, followed by only a few.
  Bytes raw = {0x00, 1,    0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1,    0,    0,   0,   0,   0,  0,
               0,    0x0c, 2, 0, 0, 0,    0xff, 0xff, 0xff, 0xff, 0x07, 'R', 'a', 'i', 'l'};
  ReplayReader reader(raw);
  auto frame = reader.ReadFrame();
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.ErrorMessage().find("data ends inside library name (needs 2147483647 bytes, 4 "
                                      "left) at byte 27"),
            std::string::npos)
      << frame.ErrorMessage();

  // A sixth length byte (over 32 bits) is malformed, not a length.
  raw[26] = 0xff;
  // Byte 26 now has its continuation bit set and a sixth byte follows. The error points to byte
  // 22, where the length starts, not to 27 as above.
  raw.insert(raw.begin() + 27, 0x01);
  ReplayReader overlong(raw);
  auto bad = overlong.ReadFrame();
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.ErrorMessage().find("bad string length in library name at byte 22"),
            std::string::npos)
      << bad.ErrorMessage();
}

TEST(ReplayFormatTest, DeeplyNestedRecordsAreRejectedAtTheFirstOne) {
  // A hundred thousand array records one inside the next: a recursive reader would
  // overflow its stack; ours stops at the first record that does not belong.
  FrameLayout layout;
  // With the padding gone, slots 2 and 3 are open, so the first nested record is met where a
  // reference or a null is expected.
  layout.nullRecords.clear();
  for (int i = 0; i < 100000; ++i) {
    const Bytes nested = {0x07, 0x09, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x04};
    layout.nullRecords.insert(layout.nullRecords.end(), nested.begin(), nested.end());
  }
  auto frame = ReadOneFrame(Build(layout));
  ASSERT_FALSE(frame);
  EXPECT_NE(frame.ErrorMessage().find("unexpected binary array (7) in the sample array"),
            std::string::npos)
      << frame.ErrorMessage();
}

// The offsets follow the message layout: record type at 0x11, class name length at 0x16 and its
// text from 0x17, member count at 0x25, member name from 0x2a, primitive code at 0x32, flag value
// at 0x33 and end marker at 0x34. Any change to the writer's layout shifts them.
TEST(ReplayFormatTest, EasyFlagMessageIsStrict) {
  struct Patch {
    size_t offset;
    uint8_t value;
    std::string error;
  };
  const std::vector<Patch> patches = {
      {0x33, 0x02, "easy-mode flag is 2, not 0 or 1 at byte 51"},
      {0x01, 0x02, "not the root id"},
      {0x16, 0x7f, "data ends inside class name"},
      {0x18, 'b', "class name should be \"System.Boolean\", not \"Sbstem.Boolean\""},
      {0x25, 0x02, "System.Boolean member count should be 1, not 2"},
      {0x2b, 'X', "member name should be \"m_value\", not \"mXvalue\""},
      {0x32, 0x08, "m_value primitive type (Boolean) should be 1, not 8"},
      {0x34, 0x0a, "expected the message end"},
      {0x11, 0x05, "found class with members and types (5)"},
  };
  for (const Patch& p : patches) {
    // A fresh message for each patch, so the changes do not add up.
    Bytes raw;
    WriteEasyFlagMessage(raw, false);
    raw[p.offset] = p.value;
    ReplayReader reader(raw);
    auto easy = reader.ReadEasyFlag();
    ASSERT_FALSE(easy) << p.error;
    EXPECT_NE(easy.ErrorMessage().find(p.error), std::string::npos) << easy.ErrorMessage();
  }
}

TEST(ReplayFormatTest, GzipErrorsReachTheCaller) {
  const Bytes gz = ReadFixture("small.dat");
  auto notGzip = DecodeRecording(ReadFixture("small.dat.raw"));
  ASSERT_FALSE(notGzip);
  EXPECT_NE(notGzip.ErrorMessage().find("not gzip"), std::string::npos);
  // The limit applies to the decompressed size and is inclusive: this recording is 871 bytes, so
  // 870 fails and 871 passes.
  auto tooLarge = DecodeRecording(gz, 870);
  ASSERT_FALSE(tooLarge);
  EXPECT_NE(tooLarge.ErrorMessage().find("exceeds the limit of 870 bytes"), std::string::npos);
  EXPECT_TRUE(DecodeRecording(gz, 871));
}

}  // namespace
}  // namespace game
