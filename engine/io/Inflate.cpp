/*
 * Turns a raw deflate stream into bytes appended to the caller's vector. Run reads a three-bit
 * header per block and hands over to the stored, fixed or dynamic reader; the last two obtain a
 * pair of Huffman codes and share one symbol loop, Codes, which Decode feeds a symbol at a time.
 * The readers share the input position, the bit buffer and the end state: the first failure sets
 * that state, later ones leave it alone, and the loops stop on it. Output written before a failure
 * stays in the vector.
 */
#include "engine/io/Inflate.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLengthSymbols = 286;  // literals, end of block, lengths
constexpr int kDistanceSymbols = 30;
// Two more than kLengthSymbols: symbols 286 and 287 take up codes in the fixed code, but Codes
// rejects them when they turn up.
constexpr int kFixedLengthSymbols = 288;

// Indexed by symbol - 257; the extra bits read after the symbol are added to the base. Symbol 265
// is index 8: base 11 and one extra bit, so length 11 or 12.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length code.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct HuffmanCode {
  std::array<uint16_t, kMaxCodeBits + 1> count{};
  std::vector<uint16_t> symbols;
};

enum class CodeShape { Complete, Incomplete, Oversubscribed };

// Builds the code from one length per symbol, 0 meaning unused and 15 the largest allowed. Symbols
// are sorted by length and then by value, which is all a canonical code needs: lengths {1, 2, 2}
// give the codes 0, 10 and 11. When oversubscribed it returns before filling symbols, so the code
// must not be used then.
CodeShape BuildCode(std::span<const uint8_t> lengths, HuffmanCode& code) {
  code.count.fill(0);
  for (uint8_t length : lengths) ++code.count[length];
  if (code.count[0] == lengths.size()) {
    code.symbols.clear();
    return CodeShape::Incomplete;
  }
  // left is the number of codes still free at the current length; each further bit doubles it. For
  // {1, 2, 2} it goes 1, 2 - 1 = 1, 2 - 2 = 0, so the code is complete.
  int left = 1;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    left = left * 2 - code.count[bits];
    if (left < 0) return CodeShape::Oversubscribed;
  }
  std::array<uint16_t, kMaxCodeBits + 2> offset{};
  for (int bits = 1; bits <= kMaxCodeBits; ++bits)
    offset[bits + 1] = offset[bits] + code.count[bits];
  code.symbols.assign(offset[kMaxCodeBits + 1], 0);
  for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0)
      code.symbols[offset[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
  }
  return left == 0 ? CodeShape::Complete : CodeShape::Incomplete;
}

// A code may be incomplete only as no code at all or a single code of one bit, as zlib
// accepts.
bool IsUsableCode(CodeShape shape, const HuffmanCode& code) {
  if (shape == CodeShape::Complete) return true;
  if (shape == CodeShape::Oversubscribed) return false;
  return code.symbols.empty() || (code.symbols.size() == 1 && code.count[1] == 1);
}

class Inflater {
 public:
  Inflater(std::span<const uint8_t> input, size_t maxOutputBytes, std::vector<uint8_t>& out)
      : input_(input), max_(maxOutputBytes), out_(out), start_(out.size()) {}

  InflateOutcome Run() {
    bool last = false;
    while (!last && ok()) {
      uint32_t header = 0;
      if (!Bits(3, header)) break;
      last = (header & 1) != 0;
      switch (header >> 1) {
        case 0:
          Stored();
          break;
        case 1:
          Fixed();
          break;
        case 2:
          Dynamic();
          break;
        default:
          Corrupt("invalid block type");
      }
    }
    InflateOutcome outcome;
    outcome.end = end_;
    outcome.problem = problem_;
    // Bits loads a byte only when it needs one, so position_ is just past the byte that holds the
    // stream's last bit.
    if (ok()) outcome.consumed = position_;  // the last byte's unused bits are padding
    return outcome;
  }

 private:
  bool ok() const { return end_ == InflateEnd::Done; }
  void Corrupt(const char* problem) {
    if (!ok()) return;
    end_ = InflateEnd::Corrupt;
    problem_ = problem;
  }
  bool RunOut() {
    if (ok()) end_ = InflateEnd::Truncated;
    return false;
  }

  // Up to 16 bits, first bit lowest.
  bool Bits(int need, uint32_t& value) {
    // Fewer than 8 bits are left over after each successful call, so at most 23 are held at once
    // and the 32-bit buffer cannot overflow. With need 0 nothing is read and value becomes 0,
    // which table entries without extra bits rely on.
    while (bitCount_ < need) {
      if (position_ == input_.size()) return RunOut();
      bitBuffer_ |= static_cast<uint32_t>(input_[position_++]) << bitCount_;
      bitCount_ += 8;
    }
    value = bitBuffer_ & ((1u << need) - 1);
    bitBuffer_ >>= need;
    bitCount_ -= need;
    return true;
  }

  bool Room(size_t bytes) {
    // Testing bytes against max_ first keeps max_ - bytes from wrapping. The size includes what
    // out held before this stream.
    if (bytes <= max_ && out_.size() <= max_ - bytes) return true;
    if (ok()) end_ = InflateEnd::TooLarge;
    return false;
  }

  void Stored() {
    // A stored block's lengths start on a byte boundary. Fewer than 8 bits are buffered here, so
    // dropping them skips only the rest of the current byte.
    bitBuffer_ = 0;
    bitCount_ = 0;
    if (input_.size() - position_ < 4) {
      position_ = input_.size();
      RunOut();
      return;
    }
    const auto read16 = [&] {
      const uint32_t value = input_[position_] | (input_[position_ + 1] << 8);
      position_ += 2;
      return value;
    };
    const uint32_t length = read16();
    const uint32_t complement = read16();
    if ((length ^ 0xffffu) != complement) return Corrupt("invalid stored block lengths");
    const size_t available = std::min<size_t>(length, input_.size() - position_);
    if (!Room(available)) return;
    out_.insert(out_.end(), input_.begin() + static_cast<std::ptrdiff_t>(position_),
                input_.begin() + static_cast<std::ptrdiff_t>(position_ + available));
    position_ += available;
    if (available < length) RunOut();
  }

  // The next symbol of `code`, or -1 when the input ran out or no code matches.
  int Decode(const HuffmanCode& code) {
    int bits = 0;   // the code read so far, first bit highest
    int first = 0;  // the first code of the current length
    int index = 0;  // its place in code.symbols
    // With the codes 0, 10 and 11 and the input bits 1, 1: at length 1, bits - first = 1 is not
    // below count 1, so index becomes 1 and first becomes 2; at length 2, bits is 3 and 3 - 2 = 1
    // is below count 2, giving symbols[2].
    for (int length = 1; length <= kMaxCodeBits; ++length) {
      uint32_t bit = 0;
      if (!Bits(1, bit)) return -1;
      bits |= static_cast<int>(bit);
      const int count = code.count[length];
      if (bits - first < count) return code.symbols[static_cast<size_t>(index + bits - first)];
      index += count;
      first = (first + count) << 1;
      bits <<= 1;
    }
    Corrupt("invalid code");
    return -1;
  }

  void Codes(const HuffmanCode& lengths, const HuffmanCode& distances) {
    while (ok()) {
      const int symbol = Decode(lengths);
      if (symbol < 0) return;
      if (symbol < 256) {
        if (!Room(1)) return;
        out_.push_back(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return;
      const size_t lengthIndex = static_cast<size_t>(symbol - 257);
      if (lengthIndex >= kLengthBase.size()) return Corrupt("invalid literal/length code");
      uint32_t extra = 0;
      if (!Bits(kLengthExtra[lengthIndex], extra)) return;
      const size_t length = kLengthBase[lengthIndex] + extra;
      const int distanceSymbol = Decode(distances);
      if (distanceSymbol < 0) return;
      if (distanceSymbol >= kDistanceSymbols) return Corrupt("invalid distance code");
      const auto distanceIndex = static_cast<size_t>(distanceSymbol);
      if (!Bits(kDistanceExtra[distanceIndex], extra)) return;
      const size_t distance = kDistanceBase[distanceIndex] + extra;
      // Measured from start_, so a reference cannot reach bytes that were in out before this
      // stream, such as an earlier gzip member's.
      if (distance > out_.size() - start_) return Corrupt("invalid distance too far back");
      if (!Room(length)) return;
      // Byte by byte: the copy may overlap what it writes.
      for (size_t i = 0; i < length; ++i) out_.push_back(out_[out_.size() - distance]);
    }
  }

  void Fixed() {
    static const auto codes = [] {
      std::array<uint8_t, kFixedLengthSymbols + kDistanceSymbols> lengths{};
      for (int symbol = 0; symbol < kFixedLengthSymbols; ++symbol) {
        lengths[static_cast<size_t>(symbol)] = symbol < 144   ? 8
                                               : symbol < 256 ? 9
                                               : symbol < 280 ? 7
                                                              : 8;
      }
      for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) {
        lengths[static_cast<size_t>(kFixedLengthSymbols + symbol)] = 5;
      }
      std::array<HuffmanCode, 2> built;
      BuildCode(std::span(lengths).first(kFixedLengthSymbols), built[0]);
      // Only 30 of the 32 five-bit codes are assigned, so this code is incomplete and the result
      // is not checked; the two spare codes match nothing in Decode.
      BuildCode(std::span(lengths).subspan(kFixedLengthSymbols), built[1]);
      return built;
    }();
    Codes(codes[0], codes[1]);
  }

  void Dynamic() {
    uint32_t lengthCount = 0, distanceCount = 0, codeLengthCount = 0;
    if (!Bits(5, lengthCount) || !Bits(5, distanceCount) || !Bits(4, codeLengthCount)) return;
    lengthCount += 257;
    distanceCount += 1;
    codeLengthCount += 4;
    if (lengthCount > kLengthSymbols || distanceCount > kDistanceSymbols) {
      return Corrupt("too many length or distance symbols");
    }
    std::array<uint8_t, 19> codeLengthLengths{};
    for (uint32_t i = 0; i < codeLengthCount; ++i) {
      uint32_t length = 0;
      if (!Bits(3, length)) return;
      codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(length);
    }
    HuffmanCode codeLengthCode;
    if (BuildCode(codeLengthLengths, codeLengthCode) != CodeShape::Complete) {
      return Corrupt("invalid code lengths set");
    }
    // Both sets of lengths are sent as one run, so a repeat may cross from the literal/length part
    // into the distance part.
    std::array<uint8_t, kLengthSymbols + kDistanceSymbols> lengths{};
    const uint32_t total = lengthCount + distanceCount;
    for (uint32_t i = 0; i < total;) {
      const int symbol = Decode(codeLengthCode);
      if (symbol < 0) return;
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
        continue;
      }
      // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes
      // 11 to 138.
      uint8_t repeated = 0;
      uint32_t times = 0;
      if (symbol == 16) {
        if (i == 0) return Corrupt("invalid bit length repeat");
        repeated = lengths[i - 1];
        if (!Bits(2, times)) return;
        times += 3;
      } else if (symbol == 17) {
        if (!Bits(3, times)) return;
        times += 3;
      } else {
        if (!Bits(7, times)) return;
        times += 11;
      }
      if (i + times > total) return Corrupt("invalid bit length repeat");
      while (times-- > 0) lengths[i++] = repeated;
    }
    // Without a code for symbol 256 the block could not end. The index is within the
    // literal/length part because lengthCount is at least 257.
    if (lengths[256] == 0) return Corrupt("invalid code -- missing end-of-block");
    HuffmanCode lengthCode, distanceCode;
    const auto all = std::span(lengths).first(total);
    if (!IsUsableCode(BuildCode(all.first(lengthCount), lengthCode), lengthCode)) {
      return Corrupt("invalid literal/lengths set");
    }
    // An empty distance code passes: a block of literals alone needs none, and a length symbol in
    // such a block then fails in Decode.
    if (!IsUsableCode(BuildCode(all.subspan(lengthCount), distanceCode), distanceCode)) {
      return Corrupt("invalid distances set");
    }
    Codes(lengthCode, distanceCode);
  }

  std::span<const uint8_t> input_;
  size_t max_;
  std::vector<uint8_t>& out_;
  size_t start_;
  size_t position_ = 0;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  // Done also means no failure so far, which is what ok() tests.
  InflateEnd end_ = InflateEnd::Done;
  std::string problem_;
};

}  // namespace

InflateOutcome Inflate(std::span<const uint8_t> input, size_t maxOutputBytes,
                       std::vector<uint8_t>& out) {
  return Inflater(input, maxOutputBytes, out).Run();
}

}  // namespace engine
