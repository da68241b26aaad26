// Recording layout. Each message is a complete binary object-serialization message
// (MS-NRBF); integers and floats are little-endian, strings are length-prefixed with a
// 7-bit variable-length count followed by UTF-8 bytes. Ids are those the recorder writes;
// readers take ids from the data, since another writer may number objects differently.
//
// Easy-mode flag (53 bytes):
//   00                    serialization header: root id 1, header id -1, version 1.0
//     01000000 ffffffff 01000000 00000000
//   04                    system class with members and types, object id 1
//     01000000 "System.Boolean" member count 1, "m_value"
//     00 01               member type: primitive Boolean
//     00|01               the flag
//   0b                    message end
//
// Frame with n samples (capacity c = 4, 8, 16... as a growing list allocates):
//   00 ...                serialization header, root id 1
//   0c 02000000 "Railbook, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
//                         library 2
//   04 01000000           system class with members and types, object id 1:
//     "System.Collections.Generic.List`1[[ReplayData, <library name>]]"
//     03000000 "_items" "_size" "_version"
//     04 00 00            member types: class, primitive, primitive
//     "ReplayData[]" 02000000   _items: class ReplayData[] of library 2
//     08 08               _size, _version: Int32
//     09 03000000         _items: reference to object 3
//     n n                 _size = n, _version = n (one change per Add)
//   07 03000000           binary array, object id 3:
//     00 01000000 <c>     kind single, rank 1, length c
//     04 "ReplayData" 02000000   element type: class ReplayData of library 2
//     09 <id>             n slots: reference to sample objects 4, 5, ...
//     nulls               c - n null slots: 0a for one, 0d <byte count> for 2..255,
//                         0e <int32 count> for more
//   05 04000000           class with members and types, object id 4, the first sample:
//     "ReplayData" 05000000 "frame" "touchIndex" "touchType" "positionX" "positionY"
//     00 00 00 00 00      all primitive
//     0e 02 02 0b 0b      UInt16, Byte, Byte, Single, Single
//     02000000            library 2
//     frame:u16 touchIndex:u8 touchType:u8 positionX:f32 positionY:f32
//   01 <id> 04000000      class with id, samples 2..n, reusing object 4's metadata:
//     the twelve value bytes as above
//   0b                    message end
//
// The reader accepts exactly this shape. It allows what a writer may legitimately
// choose: the object and library ids, the array capacity (up to kMaxArrayLength), how
// the null slots are spelled, the header id, the _version value, the order of the sample
// records, and the metadata record repeated. It never recurses and allocates nothing
// from a count in the data: the only stored slots are the first _size, at most 4.

#include "game/input/ReplayFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/BitCast.h"
#include "engine/io/Gzip.h"

namespace game {
namespace {

using engine::Fail;
using engine::Result;

// Both the writer and ReadFrame use this exact text, and the reader compares it byte for byte, so
// changing one character makes recordings already on disk unreadable.
constexpr std::string_view kLibraryName =
    "Railbook, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The library name is spelled out again inside this name, so the two constants have to change
// together. At 112 characters it still takes a single length byte in PutString.
constexpr std::string_view kListTypeName =
    "System.Collections.Generic.List`1[[ReplayData, Railbook, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";
constexpr std::string_view kBooleanTypeName = "System.Boolean";
constexpr std::string_view kSampleTypeName = "ReplayData";
constexpr std::string_view kSampleArrayTypeName = "ReplayData[]";
// The order is part of the format: the type bytes and then the values of the list follow in this
// same order, so _items comes first as a reference and the two integers come after it.
constexpr std::array<std::string_view, 3> kListMembers = {"_items", "_size", "_version"};
// These names run parallel to kSamplePrimitives and to the value order in PutSampleValues and
// ReadSampleValues. Reordering one of them alone would give values the wrong names.
constexpr std::array<std::string_view, 5> kSampleMembers = {"frame", "touchIndex", "touchType",
                                                            "positionX", "positionY"};

// Record types.
constexpr uint8_t kSerializationHeader = 0;
constexpr uint8_t kClassWithId = 1;
constexpr uint8_t kSystemClassWithMembersAndTypes = 4;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kBinaryArray = 7;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kObjectNullMultiple256 = 13;
constexpr uint8_t kObjectNullMultiple = 14;

// Member and element types.
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kBinaryTypeClass = 4;
constexpr uint8_t kArrayKindSingle = 0;
constexpr uint8_t kPrimitiveBoolean = 1;
constexpr uint8_t kPrimitiveByte = 2;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr uint8_t kPrimitiveSingle = 11;
constexpr uint8_t kPrimitiveUInt16 = 14;
// One entry per name in kSampleMembers. The widths add up to the size of a sample's values: 2 + 1
// + 1 + 4 + 4 = 12 bytes.
constexpr std::array<uint8_t, 5> kSamplePrimitives = {
    kPrimitiveUInt16, kPrimitiveByte, kPrimitiveByte, kPrimitiveSingle, kPrimitiveSingle};

// Ids the recorder assigns, in the order the reference writer assigns them.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kArrayId = 3;
// Sample i gets id 4 + i, so a full frame of four samples uses ids 4 to 7 and does not collide
// with the list, library or array ids above.
constexpr int32_t kFirstSampleId = 4;

// Sizes the fixed arrays in ReadFrame, so the check of _size against it is what keeps their
// indices in range. It equals kMaxTouchIndex + 1, as a frame holds at most one sample per finger.
constexpr size_t kMaxSamplesPerFrame = 4;
constexpr uint8_t kMaxTouchIndex = 3;
constexpr uint8_t kMaxTouchType = 4;  // Canceled
// A growing list of at most 4 samples has capacity 4; allow generous slack for writers
// that preallocate, but refuse absurd lengths.
constexpr int32_t kMaxArrayLength = 4096;

// ---- writing ----

void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

// The low byte goes first whatever the host's byte order: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The cast keeps the two's complement bits, so -1 is written as ff ff ff ff.
void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

// Writes the bit pattern rather than a converted number, so a position survives a round trip
// exactly; 1.0f becomes 00 00 80 3f.
void PutF32(std::vector<uint8_t>& out, float value) {
  PutU32(out, engine::BitCast<uint32_t>(value));
}

// The length is in bytes, not characters, and no terminator is written. It goes out seven bits at
// a time, low group first, with the top bit set on each byte that has a successor: 300 becomes ac
// 02.
void PutString(std::vector<uint8_t>& out, std::string_view text) {
  size_t length = text.size();
  while (length >= 0x80) {
    // The cast drops everything above the low eight bits, and the top bit of what remains is
    // forced on to say that more length follows.
    out.push_back(static_cast<uint8_t>(length | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<uint8_t>(length));
  out.insert(out.end(), text.begin(), text.end());
}

// Starts both kinds of message and takes 17 bytes. The object written after it with kRootId is the
// one the reader matches against the root id given here.
void PutHeader(std::vector<uint8_t>& out) {
  PutU8(out, kSerializationHeader);
  PutI32(out, kRootId);
  PutI32(out, -1);  // no header objects
  PutI32(out, 1);   // major version
  PutI32(out, 0);   // minor version
}

// Picks the shortest spelling for a run of null slots. A count of zero must write nothing, because
// the reader refuses an empty run.
void PutNulls(std::vector<uint8_t>& out, size_t count) {
  if (count == 0) return;
  if (count == 1) {
    PutU8(out, kObjectNull);
  } else if (count < 256) {
    PutU8(out, kObjectNullMultiple256);
    // The branch limits count to 2 to 255, so it fits the single length byte.
    PutU8(out, static_cast<uint8_t>(count));
  } else {
    PutU8(out, kObjectNullMultiple);
    PutI32(out, static_cast<int32_t>(count));
  }
}

// Only the bare values are written, without names or type marks. The reader knows what they are
// from the metadata record, so this order has to match kSampleMembers.
void PutSampleValues(std::vector<uint8_t>& out, const ReplayData& sample) {
  PutU16(out, sample.frame);
  PutU8(out, sample.touchIndex);
  PutU8(out, sample.touchType);
  PutF32(out, sample.positionX);
  PutF32(out, sample.positionY);
}

// The capacity a list reaches by adding `count` items one by one: 0, then 4, then doubling.
size_t GrownCapacity(size_t count) {
  // Zero needs its own case, since the formula below would turn it into 4. For other counts, 3
  // gives 4, 5 gives 8 and 9 gives 16.
  if (count == 0) return 0;
  return std::max<size_t>(4, std::bit_ceil(count));
}

// ---- reading ----

std::string RecordName(uint8_t type) {
  // Indexed by the record type byte, so the position of each name matters: entry 12 has to be the
  // binary library.
  static constexpr std::array<std::string_view, 18> kNames = {"serialization header",
                                                              "class with id",
                                                              "system class with members",
                                                              "class with members",
                                                              "system class with members and types",
                                                              "class with members and types",
                                                              "binary object string",
                                                              "binary array",
                                                              "member primitive typed",
                                                              "member reference",
                                                              "object null",
                                                              "message end",
                                                              "binary library",
                                                              "object null multiple 256",
                                                              "object null multiple",
                                                              "array single primitive",
                                                              "array single object",
                                                              "array single string"};
  // A type past the end of the table still shows its number, so a byte of 200 reads "unknown
  // (200)".
  std::string name = type < kNames.size() ? std::string(kNames[type]) : "unknown";
  return name + " (" + std::to_string(type) + ")";
}

// Shows a string from the data in a message: short, and with odd bytes escaped.
std::string Quote(std::string_view text) {
  // Limits the bytes taken from the input, not the length of the result: an escaped byte takes
  // four characters, so the quoted text can reach a little over 512.
  constexpr size_t kShown = 128;
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    // Plain char may be signed. Without this conversion a byte from 0x80 up could be negative, and
    // the shift below would index kHex out of range.
    const auto c = static_cast<unsigned char>(text[i]);
    // Quotes and backslashes are escaped as well, so that the end of the quoted text and its
    // escapes stay unambiguous. A newline shows as \x0a.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      quoted += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
    }
  }
  if (text.size() > kShown) quoted += "...";
  return quoted + "\"";
}

// Reads one message. Every read checks the remaining length first; the first failure
// stores a message with its byte offset and every caller returns false at once.
class MessageParser {
 public:
  // The bytes are only viewed, so they must outlive the parser. The start must not lie past their
  // end, because Need subtracts it from the size.
  MessageParser(std::span<const uint8_t> bytes, size_t start) : bytes_(bytes), pos_(start) {}

  // This is the start of the next message only after a successful read. After a failure it is
  // wherever parsing stopped, which is why ReplayReader does not take it over then.
  size_t Position() const { return pos_; }
  const std::string& Error() const { return error_; }

  // The output may already be set when the closing record turns out to be wrong, so callers may
  // use it only when this returns true.
  bool ReadEasyFlag(bool& easy) {
    int32_t rootId = 0;
    if (!ReadHeader(rootId)) return false;
    int32_t id = 0;
    // The operands run left to right and stop at the first failure, so their order is the byte
    // order of the message. Moving one changes the format that is accepted.
    if (!ExpectRecord(kSystemClassWithMembersAndTypes,
                      "the easy-mode flag's System.Boolean record") ||
        !ReadObjectId(id, "System.Boolean object id") || !ExpectRoot(id, rootId) ||
        !ExpectString(kBooleanTypeName, "class name") ||
        !ExpectInt32(1, "System.Boolean member count") || !ExpectString("m_value", "member name") ||
        !ExpectByte(kBinaryTypePrimitive, "m_value member type (primitive)") ||
        !ExpectByte(kPrimitiveBoolean, "m_value primitive type (Boolean)")) {
      return false;
    }
    // Remembered before the read moves pos_, so that the error points at the flag byte itself.
    const size_t valueAt = pos_;
    uint8_t value = 0;
    if (!ReadU8(value, "easy-mode flag value")) return false;
    if (value > 1) {
      return FailAt(valueAt, "easy-mode flag is " + std::to_string(value) + ", not 0 or 1");
    }
    easy = value == 1;
    // Consuming the end byte leaves pos_ on the first byte of the first frame message, or at the
    // end of the data if no frame was recorded.
    return ExpectRecord(kMessageEnd, "the message end");
  }

  // Reads in the order of the bytes: list, array, sample objects, then checks across the samples.
  // The output is assigned only after all of them pass, so a failed read leaves it untouched.
  bool ReadFrame(std::vector<ReplayData>& samples) {
    const size_t messageStart = pos_;
    int32_t rootId = 0;
    if (!ReadHeader(rootId)) return false;

    int32_t libraryId = 0;
    // The library id is taken as found. Later library references in this frame are compared with
    // it and not with kLibraryId.
    if (!ExpectRecord(kBinaryLibrary, "the frame's library record") ||
        !ReadInt32(libraryId, "library id") || !ExpectString(kLibraryName, "library name")) {
      return false;
    }

    // The list object and its three members.
    int32_t listId = 0;
    if (!ExpectRecord(kSystemClassWithMembersAndTypes, "the frame's sample list record") ||
        !ReadObjectId(listId, "list object id") || !ExpectRoot(listId, rootId) ||
        !ExpectString(kListTypeName, "list class name") ||
        !ExpectInt32(static_cast<int32_t>(kListMembers.size()), "list member count")) {
      return false;
    }
    for (std::string_view member : kListMembers) {
      if (!ExpectString(member, "list member name")) return false;
    }
    // The type bytes of all three members come first. The extra details follow in member order:
    // class name and library for _items, then one primitive code each for _size and _version.
    if (!ExpectByte(kBinaryTypeClass, "_items member type (class)") ||
        !ExpectByte(kBinaryTypePrimitive, "_size member type (primitive)") ||
        !ExpectByte(kBinaryTypePrimitive, "_version member type (primitive)") ||
        !ExpectString(kSampleArrayTypeName, "_items class name") ||
        !ExpectLibrary(libraryId, "_items library id") ||
        !ExpectByte(kPrimitiveInt32, "_size primitive type (Int32)") ||
        !ExpectByte(kPrimitiveInt32, "_version primitive type (Int32)")) {
      return false;
    }
    int32_t arrayRef = 0;
    int32_t size = 0;
    int32_t version = 0;
    if (!ExpectRecord(kMemberReference, "the _items reference") ||
        !ReadObjectId(arrayRef, "_items reference id")) {
      return false;
    }
    // Kept for two errors: the one about _size, and the one about the reference id, which occupies
    // the four bytes just before it.
    const size_t sizeAt = pos_;
    if (!ReadInt32(size, "_size") || !ReadInt32(version, "_version")) return false;
    // Besides refusing empty frames, this bounds count to 1 to 4, which the indexing of the fixed
    // arrays below depends on. Checking the signed value also stops a negative size before it is
    // cast to size_t.
    if (size < 1 || size > static_cast<int32_t>(kMaxSamplesPerFrame)) {
      return FailAt(sizeAt,
                    "frame list holds " + std::to_string(size) + " samples; a frame has 1 to 4");
    }
    if (arrayRef == listId) return FailAt(sizeAt - 4, "_items refers to the list itself");
    const auto count = static_cast<size_t>(size);

    // The element array: references for the first `count` slots, nulls after.
    int32_t arrayId = 0;
    int32_t length = 0;
    if (!ExpectRecord(kBinaryArray, "the sample array record") ||
        !ReadObjectId(arrayId, "array object id")) {
      return false;
    }
    // The id was just read, so it starts four bytes back from pos_.
    if (arrayId != arrayRef) {
      return FailAt(pos_ - 4, "array object id " + std::to_string(arrayId) +
                                  " is not the one _items refers to (" + std::to_string(arrayRef) +
                                  ")");
    }
    if (!ExpectByte(kArrayKindSingle, "array kind (single)") || !ExpectInt32(1, "array rank")) {
      return false;
    }
    const size_t lengthAt = pos_;
    if (!ReadInt32(length, "array length")) return false;
    // The lower bound guarantees a slot for each counted sample; a list of 3 in an array of 2 is
    // refused. It also makes length positive, so the cast to size_t below is harmless.
    if (length < size || length > kMaxArrayLength) {
      return FailAt(lengthAt, "array length " + std::to_string(length) + " is outside " +
                                  std::to_string(size) + " (the list count) to " +
                                  std::to_string(kMaxArrayLength));
    }
    if (!ExpectByte(kBinaryTypeClass, "array element type (class)") ||
        !ExpectString(kSampleTypeName, "array element class name") ||
        !ExpectLibrary(libraryId, "array element library id")) {
      return false;
    }
    // Only the first count entries are filled; later loops must stop at count and ignore the zeros
    // after them.
    std::array<int32_t, kMaxSamplesPerFrame> slotIds{};
    const auto slots = static_cast<size_t>(length);
    size_t filled = 0;
    // Each accepted record advances filled by at least one, so the loop ends. With 2 samples and
    // length 4, two references bring filled to 1 and 2, and a null run of 2 brings it to 4.
    while (filled < slots) {
      const size_t recordAt = pos_;
      uint8_t type = 0;
      if (!ReadU8(type, "array element record")) return false;
      size_t nulls = 0;
      if (type == kMemberReference) {
        int32_t id = 0;
        if (!ReadObjectId(id, "sample reference id")) return false;
        // This also protects the write to slotIds below, which has room for four ids while the
        // array may be far longer.
        if (filled >= count) {
          return FailAt(recordAt, "array slot " + std::to_string(filled) +
                                      " is past the list count " + std::to_string(count) +
                                      " but not null");
        }
        if (id == listId || id == arrayId) {
          return FailAt(recordAt, "array slot " + std::to_string(filled) +
                                      " refers to the list or the array itself");
        }
        slotIds[filled] = id;
        ++filled;
        continue;
      }
      if (type == kObjectNull) {
        nulls = 1;
      } else if (type == kObjectNullMultiple256) {
        uint8_t run = 0;
        if (!ReadU8(run, "null run length")) return false;
        nulls = run;
      } else if (type == kObjectNullMultiple) {
        int32_t run = 0;
        if (!ReadInt32(run, "null run length")) return false;
        // Tested while still signed: cast to size_t, a run of -1 would become a huge count.
        if (run <= 0) {
          return FailAt(recordAt, "null run of " + std::to_string(run) + " in the sample array");
        }
        nulls = static_cast<size_t>(run);
      } else {
        return FailAt(recordAt, "unexpected " + RecordName(type) + " in the sample array");
      }
      // Catches the one-byte run length, which has no check of its own above.
      if (nulls == 0) return FailAt(recordAt, "null run of 0 in the sample array");
      // Nulls may only follow the samples. A null among the first count slots would leave a
      // counted sample without an object.
      if (filled < count) {
        return FailAt(recordAt, "array slot " + std::to_string(filled) +
                                    " is null but the list counts " + std::to_string(count) +
                                    " samples");
      }
      // Compares with the space left instead of adding to filled, so a large run cannot wrap. The
      // loop condition keeps filled below slots, so the subtraction cannot go below zero.
      if (nulls > slots - filled) {
        return FailAt(recordAt, "null run of " + std::to_string(nulls) + " overruns the array (" +
                                    std::to_string(slots - filled) + " slots left)");
      }
      filled += nulls;
    }

    // The sample objects, each referenced by a slot and defined once.
    std::array<bool, kMaxSamplesPerFrame> defined{};
    // Indexed by array slot and not by the order of the records, so objects that arrive in another
    // order still end up in list order.
    std::array<ReplayData, kMaxSamplesPerFrame> values{};
    // The object ids of full class records read so far in this frame, which short records may name
    // as the source of their layout.
    std::array<int32_t, kMaxSamplesPerFrame> metadataIds{};
    size_t metadataCount = 0;
    // The number of objects is not stored here, so records are read until the message end. Whether
    // all of them were present is checked after the loop.
    while (true) {
      const size_t recordAt = pos_;
      uint8_t type = 0;
      if (!ReadU8(type, "record type")) return false;
      if (type == kMessageEnd) break;
      int32_t id = 0;
      if (type == kClassWithMembersAndTypes) {
        // A full record repeats names and types before the values. They are checked each time, so
        // the same fixed twelve-byte layout applies to both kinds of record.
        if (!ReadObjectId(id, "sample object id") || !ReadSampleMetadata(libraryId)) return false;
      } else if (type == kClassWithId) {
        int32_t metadataId = 0;
        if (!ReadObjectId(id, "sample object id") || !ReadInt32(metadataId, "sample metadata id")) {
          return false;
        }
        // The search stops at the filled part. Otherwise a metadata id of 0 would match the unused
        // zero entries.
        const auto known = metadataIds.begin() + static_cast<std::ptrdiff_t>(metadataCount);
        if (std::find(metadataIds.begin(), known, metadataId) == known) {
          return FailAt(pos_ - 4, "metadata id " + std::to_string(metadataId) +
                                      " is not a ReplayData record defined before");
        }
      } else {
        return FailAt(recordAt, "unexpected " + RecordName(type) +
                                    " where a ReplayData record or the message end belongs");
      }
      // Which slots refer to this object; it must be one of them and new.
      bool referenced = false;
      bool already = false;
      // All slots are examined because two of them may carry the same id. Such an object fills
      // both, and the finger order check below then refuses the frame, since a finger cannot come
      // after itself.
      for (size_t slot = 0; slot < count; ++slot) {
        if (slotIds[slot] != id) continue;
        referenced = true;
        already = already || defined[slot];
      }
      if (!referenced) {
        return FailAt(recordAt,
                      "object " + std::to_string(id) + " is not referenced by the sample array");
      }
      // Checked before the values are read, so a repeated object cannot overwrite an earlier one
      // or add another entry to metadataIds.
      if (already) return FailAt(recordAt, "object " + std::to_string(id) + " is defined twice");
      ReplayData sample;
      if (!ReadSampleValues(sample)) return false;
      for (size_t slot = 0; slot < count; ++slot) {
        if (slotIds[slot] != id) continue;
        defined[slot] = true;
        values[slot] = sample;
      }
      // Each round defines a new referenced object, so this stays within count.
      if (type == kClassWithMembersAndTypes) metadataIds[metadataCount++] = id;
    }
    // The loop has already consumed the end byte, so it lies one back from pos_.
    const size_t endAt = pos_ - 1;
    for (size_t slot = 0; slot < count; ++slot) {
      if (!defined[slot]) {
        return FailAt(endAt, "message ends without sample object " + std::to_string(slotIds[slot]) +
                                 " (array slot " + std::to_string(slot) + ")");
      }
    }
    // Strictly ascending order also rules out two samples for one finger: 0, 2, 3 passes, while 0,
    // 2, 2 fails. A single sample has nothing to compare and skips the loop.
    for (size_t slot = 1; slot < count; ++slot) {
      if (values[slot].touchIndex <= values[slot - 1].touchIndex) {
        return FailAt(messageStart, "frame message has its samples not in ascending finger order");
      }
      // Only samples within this message are compared; whether frame numbers advance from one
      // message to the next is not checked here.
      if (values[slot].frame != values[0].frame) {
        return FailAt(messageStart, "frame message mixes frames " +
                                        std::to_string(values[0].frame) + " and " +
                                        std::to_string(values[slot].frame));
      }
    }
    // Copies just the counted slots and replaces whatever the vector held before.
    samples.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
  }

 private:
  // Returning false lets a check report and leave in one statement. Three bytes of data that start
  // with a valid header byte give "replay: data ends inside root id (needs 4 bytes, 2 left) at
  // byte 1".
  bool FailAt(size_t at, const std::string& what) {
    error_ = "replay: " + what + " at byte " + std::to_string(at);
    return false;
  }

  bool Need(size_t bytes, std::string_view what) {
    // Subtracting avoids the wrap that pos_ + bytes could suffer with a large length. It relies on
    // pos_ not exceeding the size, which holds because reads advance only after this check.
    if (bytes_.size() - pos_ >= bytes) return true;
    return FailAt(pos_, "data ends inside " + std::string(what) + " (needs " +
                            std::to_string(bytes) + " bytes, " +
                            std::to_string(bytes_.size() - pos_) + " left)");
  }

  bool ReadU8(uint8_t& value, std::string_view what) {
    if (!Need(1, what)) return false;
    value = bytes_[pos_++];
    return true;
  }

  bool ReadU16(uint16_t& value, std::string_view what) {
    if (!Need(2, what)) return false;
    // The bytes are widened to int before the shift, so the high byte is not lost: 34 12 gives
    // 0x1234.
    value = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

  bool ReadU32(uint32_t& value, std::string_view what) {
    if (!Need(4, what)) return false;
    value = 0;
    // The cast comes before the shift so that a top byte of 0x80 or more is shifted as unsigned
    // and does not run into the sign bit of an int.
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }

  bool ReadInt32(int32_t& value, std::string_view what) {
    uint32_t raw = 0;
    if (!ReadU32(raw, what)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }

  // For ids that define or refer to an object. A metadata id uses plain ReadInt32 instead, because
  // it must match an id that already passed this check.
  bool ReadObjectId(int32_t& id, std::string_view what) {
    const size_t at = pos_;
    if (!ReadInt32(id, what)) return false;
    if (id <= 0) {
      return FailAt(at, std::string(what) + " " + std::to_string(id) + " is not positive");
    }
    return true;
  }

  // A length-prefixed string, viewed in place; its length is checked before use.
  bool ReadString(std::string_view& text, std::string_view what) {
    const size_t at = pos_;
    uint32_t length = 0;
    // At most five length bytes are read. The fifth supplies bits 28 to 30, so a value above 7
    // there would exceed 31 bits or ask for a sixth byte; refusing it bounds both the loop and the
    // length.
    for (int i = 0;; ++i) {
      uint8_t byte = 0;
      if (!ReadU8(byte, what)) return false;
      if (i == 4 && byte > 0x07) return FailAt(at, "bad string length in " + std::string(what));
      // The inverse of PutString: ac 02 gives 0x2c, which is 44, plus 2 << 7, which is 256, for a
      // length of 300.
      length |= static_cast<uint32_t>(byte & 0x7f) << (7 * i);
      if ((byte & 0x80) == 0) break;
    }
    if (!Need(length, what)) return false;
    // The view points into the message data without copying, so it is valid only as long as those
    // bytes are. Callers here compare or quote it at once.
    text = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
  }

  // Consumes the type byte even on a mismatch, so the offset is saved first. The caller's text
  // says which part was expected and RecordName says what stood there.
  bool ExpectRecord(uint8_t type, std::string_view what) {
    const size_t at = pos_;
    uint8_t found = 0;
    if (!ReadU8(found, what)) return false;
    if (found == type) return true;
    return FailAt(at, "expected " + std::string(what) + ", a " + RecordName(type) +
                          " record, but found " + RecordName(found));
  }

  bool ExpectByte(uint8_t expected, std::string_view what) {
    const size_t at = pos_;
    uint8_t found = 0;
    if (!ReadU8(found, what)) return false;
    if (found == expected) return true;
    return FailAt(at, std::string(what) + " should be " + std::to_string(expected) + ", not " +
                          std::to_string(found));
  }

  bool ExpectInt32(int32_t expected, std::string_view what) {
    const size_t at = pos_;
    int32_t found = 0;
    if (!ReadInt32(found, what)) return false;
    if (found == expected) return true;
    return FailAt(at, std::string(what) + " should be " + std::to_string(expected) + ", not " +
                          std::to_string(found));
  }

  // The whole string is read before comparing, so the error can show what was found. Quote keeps
  // that text short and printable.
  bool ExpectString(std::string_view expected, std::string_view what) {
    const size_t at = pos_;
    std::string_view found;
    if (!ReadString(found, what)) return false;
    if (found == expected) return true;
    return FailAt(at,
                  std::string(what) + " should be " + Quote(expected) + ", not " + Quote(found));
  }

  // Ties a class to the library declared at the start of the frame, whatever number the writer
  // gave it.
  bool ExpectLibrary(int32_t libraryId, std::string_view what) {
    const size_t at = pos_;
    int32_t found = 0;
    if (!ReadInt32(found, what)) return false;
    if (found == libraryId) return true;
    return FailAt(at, std::string(what) + " " + std::to_string(found) +
                          " is not the frame's library " + std::to_string(libraryId));
  }

  // Has to be called directly after the id is read, since the error offset assumes the id is the
  // last four bytes consumed.
  bool ExpectRoot(int32_t id, int32_t rootId) {
    if (id == rootId) return true;
    return FailAt(pos_ - 4, "object id " + std::to_string(id) +
                                " is not the root id of the header (" + std::to_string(rootId) +
                                ")");
  }

  // The header id is read only to step over it. The root id is handed back because the object it
  // names comes later in the message.
  bool ReadHeader(int32_t& rootId) {
    int32_t headerId = 0;
    return ExpectRecord(kSerializationHeader, "a message start") &&
           ReadObjectId(rootId, "root id") && ReadInt32(headerId, "header id") &&
           ExpectInt32(1, "format major version") && ExpectInt32(0, "format minor version");
  }

  // Consumes what lies between a full record's object id and its values: class name, member count,
  // names, type bytes, primitive codes, library id. Primitive members need just the one code each,
  // so nothing else stands between.
  bool ReadSampleMetadata(int32_t libraryId) {
    if (!ExpectString(kSampleTypeName, "sample class name") ||
        !ExpectInt32(static_cast<int32_t>(kSampleMembers.size()), "ReplayData member count")) {
      return false;
    }
    for (std::string_view member : kSampleMembers) {
      if (!ExpectString(member, "ReplayData member name")) return false;
    }
    for (size_t i = 0; i < kSampleMembers.size(); ++i) {
      if (!ExpectByte(kBinaryTypePrimitive, "ReplayData member type (primitive)")) return false;
    }
    for (uint8_t primitive : kSamplePrimitives) {
      if (!ExpectByte(primitive, "ReplayData member primitive type")) return false;
    }
    return ExpectLibrary(libraryId, "ReplayData library id");
  }

  bool ReadSampleValues(ReplayData& sample) {
    // The offsets in the errors below count from here: frame at 0, touchIndex at 2, touchType at
    // 3, positionX at 4 and positionY at 8.
    const size_t at = pos_;
    uint32_t x = 0;
    uint32_t y = 0;
    if (!ReadU16(sample.frame, "ReplayData frame") ||
        !ReadU8(sample.touchIndex, "ReplayData touchIndex") ||
        !ReadU8(sample.touchType, "ReplayData touchType") || !ReadU32(x, "ReplayData positionX") ||
        !ReadU32(y, "ReplayData positionY")) {
      return false;
    }
    // The floats are read as raw integers first, so byte order is settled before the bits are
    // reinterpreted.
    sample.positionX = engine::BitCast<float>(x);
    sample.positionY = engine::BitCast<float>(y);
    if (sample.touchIndex > kMaxTouchIndex) {
      return FailAt(
          at + 2, "touchIndex " + std::to_string(sample.touchIndex) + " is not a finger id 0 to 3");
    }
    if (sample.touchType > kMaxTouchType) {
      return FailAt(
          at + 3, "touchType " + std::to_string(sample.touchType) + " is not a touch phase 0 to 4");
    }
    // Any bit pattern can arrive as a float, including NaN and infinity, so both are ruled out
    // here. The offset given is that of positionX for either coordinate.
    if (!std::isfinite(sample.positionX) || !std::isfinite(sample.positionY)) {
      return FailAt(at + 4, "touch position is not a finite number");
    }
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_;
  std::string error_;
};

}  // namespace

// Appends to the buffer without clearing it. In a recording this has to come before all frames,
// because decoding reads the flag first.
void WriteEasyFlagMessage(std::vector<uint8_t>& out, bool easy) {
  PutHeader(out);
  PutU8(out, kSystemClassWithMembersAndTypes);
  // Must repeat the root id from the header; ReadEasyFlag refuses any other object here.
  PutI32(out, kRootId);
  PutString(out, kBooleanTypeName);
  PutI32(out, 1);
  PutString(out, "m_value");
  PutU8(out, kBinaryTypePrimitive);
  PutU8(out, kPrimitiveBoolean);
  PutU8(out, easy ? 1 : 0);
  PutU8(out, kMessageEnd);
}

// The caller has to pass 1 to 4 samples of one frame in ascending finger order. Nothing is checked
// here, but ReadFrame refuses anything else.
void WriteFrameMessage(std::vector<uint8_t>& out, std::span<const ReplayData> samples) {
  const size_t count = samples.size();
  // Two samples give capacity 4: references to ids 4 and 5, then the null run 0d 02, then object 4
  // in full and object 5 as a short record.
  const size_t capacity = GrownCapacity(count);

  PutHeader(out);
  // The library is declared before the list, so its id is known by the time class names refer to
  // it.
  PutU8(out, kBinaryLibrary);
  PutI32(out, kLibraryId);
  PutString(out, kLibraryName);

  PutU8(out, kSystemClassWithMembersAndTypes);
  PutI32(out, kRootId);
  PutString(out, kListTypeName);
  PutI32(out, static_cast<int32_t>(kListMembers.size()));
  for (std::string_view member : kListMembers) PutString(out, member);
  PutU8(out, kBinaryTypeClass);
  PutU8(out, kBinaryTypePrimitive);
  PutU8(out, kBinaryTypePrimitive);
  PutString(out, kSampleArrayTypeName);
  PutI32(out, kLibraryId);
  PutU8(out, kPrimitiveInt32);
  PutU8(out, kPrimitiveInt32);
  PutU8(out, kMemberReference);
  PutI32(out, kArrayId);
  PutI32(out, static_cast<int32_t>(count));
  PutI32(out, static_cast<int32_t>(count));  // _version: one change per Add

  PutU8(out, kBinaryArray);
  PutI32(out, kArrayId);
  PutU8(out, kArrayKindSingle);
  PutI32(out, 1);
  PutI32(out, static_cast<int32_t>(capacity));
  PutU8(out, kBinaryTypeClass);
  PutString(out, kSampleTypeName);
  PutI32(out, kLibraryId);
  // The references come before the objects they name. The objects follow the array in the same
  // order, starting at kFirstSampleId.
  for (size_t i = 0; i < count; ++i) {
    PutU8(out, kMemberReference);
    PutI32(out, kFirstSampleId + static_cast<int32_t>(i));
  }
  // Fills the array up to its declared length: three samples leave one null, four leave none.
  PutNulls(out, capacity - count);

  for (size_t i = 0; i < count; ++i) {
    // Only the first sample carries names and types. The others point back to it, which saves
    // repeating the whole description and requires it to be written first.
    if (i == 0) {
      PutU8(out, kClassWithMembersAndTypes);
      PutI32(out, kFirstSampleId);
      PutString(out, kSampleTypeName);
      PutI32(out, static_cast<int32_t>(kSampleMembers.size()));
      for (std::string_view member : kSampleMembers) PutString(out, member);
      for (size_t m = 0; m < kSampleMembers.size(); ++m) PutU8(out, kBinaryTypePrimitive);
      for (uint8_t primitive : kSamplePrimitives) PutU8(out, primitive);
      PutI32(out, kLibraryId);
    } else {
      PutU8(out, kClassWithId);
      PutI32(out, kFirstSampleId + static_cast<int32_t>(i));
      PutI32(out, kFirstSampleId);
    }
    PutSampleValues(out, samples[i]);
  }
  PutU8(out, kMessageEnd);
}

// The reader owns the bytes for its whole life. Each read makes a short-lived parser that views
// them from position_.
ReplayReader::ReplayReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

// Meant as the first read of a recording, since the flag message leads it. On failure position_
// stays put, so the reader does not move into the middle of a message.
Result<bool> ReplayReader::ReadEasyFlag() {
  MessageParser parser(bytes_, position_);
  bool easy = false;
  if (!parser.ReadEasyFlag(easy)) return Fail(parser.Error());
  position_ = parser.Position();
  return easy;
}

Result<std::vector<ReplayData>> ReplayReader::ReadFrame() {
  // Running out of messages gets its own error here, so callers that loop should test AtEnd first,
  // as DecodeRecordingRaw does.
  if (AtEnd()) {
    return Fail("replay: no frame message left at byte " + std::to_string(position_));
  }
  MessageParser parser(bytes_, position_);
  std::vector<ReplayData> samples;
  if (!parser.ReadFrame(samples)) return Fail(parser.Error());
  position_ = parser.Position();
  return samples;
}

Result<ReplayRecording> DecodeRecordingRaw(std::span<const uint8_t> rawBytes) {
  // The span is copied because the reader keeps its own buffer; the caller's bytes need not
  // outlive this call.
  ReplayReader reader(std::vector<uint8_t>(rawBytes.begin(), rawBytes.end()));
  Result<bool> easy = reader.ReadEasyFlag();
  if (!easy) return Fail(easy.ErrorMessage());
  ReplayRecording recording;
  recording.easy = *easy;
  // A successful frame moves the reader forward, so the loop ends. Leftover bytes after the last
  // message count as another message and fail the whole decode. A recording with only the flag
  // yields no frames.
  while (!reader.AtEnd()) {
    Result<std::vector<ReplayData>> frame = reader.ReadFrame();
    if (!frame) return Fail(frame.ErrorMessage());
    recording.frames.push_back(std::move(frame).Value());
  }
  return recording;
}

// Adds only decompression to DecodeRecordingRaw. Byte offsets in parse errors therefore refer to
// the decompressed data, not to the file.
Result<ReplayRecording> DecodeRecording(std::span<const uint8_t> gzipBytes, size_t maxRawBytes) {
  Result<std::vector<uint8_t>> raw = engine::GzipDecompress(gzipBytes, maxRawBytes);
  if (!raw) return Fail(raw.ErrorMessage());
  return DecodeRecordingRaw(*raw);
}

// The counterpart of DecodeRecordingRaw. The result is not compressed, so it has to be gzipped
// before DecodeRecording can take it. An empty inner frame would be written with a size of 0,
// which the reader refuses.
std::vector<uint8_t> EncodeRecordingRaw(bool easy,
                                        std::span<const std::vector<ReplayData>> frames) {
  std::vector<uint8_t> out;
  WriteEasyFlagMessage(out, easy);
  for (const std::vector<ReplayData>& frame : frames) WriteFrameMessage(out, frame);
  return out;
}

}  // namespace game
