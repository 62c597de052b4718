/*
 * Computes MD5 incrementally. Bytes are packed little-endian into a 16-word block, and each full
 * 64-byte block is mixed into the four state words by TransformBlock. Finish pads the message,
 * appends its bit length, reads the digest out and resets. Writes may arrive split in any way: the
 * word path in WriteData and the byte path in AddByte fill the same block, so both must clear it
 * after each transform.
 */
#include "xlsAdapter/drawing/picture/Md5Stream.h"

#include <string>

namespace foliant {
namespace {

// n must lie in 1-31, or one of the shifts reaches 32; the steps below use only 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// One step of a round: a = b + ((a + f(b, c, d) + x + t) <<< s).
template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t)>
void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
          std::uint32_t t) {
  a = b + RotateLeft(a + Fn(b, c, d) + x + t, s);
}

} // namespace

// Sets the MD5 initial state words and an empty, zeroed block. Both the constructor and Finish
// call it, so a stream can be reused after each digest.
void TMd5Stream::Reset() {
  m_blockCount = 0;
  m_blockFill = 0;
  m_block.fill(0);
  m_a = 0x67452301;
  m_b = 0xefcdab89;
  m_c = 0x98badcfe;
  m_d = 0x10325476;
}

void TMd5Stream::AddByte(std::uint8_t value) {
  // ORs the byte into its place in the current word, which works only because the block is zeroed
  // after every transform and on reset.
  m_block[m_blockFill / 4] |= static_cast<std::uint32_t>(value) << (8 * (m_blockFill % 4));
  if (++m_blockFill == 64) {
    TransformBlock();
    ++m_blockCount;
    m_blockFill = 0;
    m_block.fill(0);
  }
}

void TMd5Stream::WriteData(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // Whole words while the block is word-aligned, byte by byte otherwise.
  while (count > 0) {
    // The whole word is assigned rather than ORed, so this path runs only while no byte of the
    // word is filled yet. An odd-sized write sends all later bytes down the byte path until the
    // fill is a multiple of four again.
    if (m_blockFill % 4 == 0 && count >= 4) {
      m_block[m_blockFill / 4] = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
      m_blockFill += 4;
      bytes += 4;
      count -= 4;
      if (m_blockFill == 64) {
        TransformBlock();
        ++m_blockCount;
        m_blockFill = 0;
        m_block.fill(0);
      }
      continue;
    }
    AddByte(*bytes++);
    --count;
  }
}

void TMd5Stream::TransformBlock() {
  // Works on copies of the state and adds them back at the end, so the state changes only once the
  // whole block is mixed.
  const auto& x = m_block;
  std::uint32_t a = m_a;
  std::uint32_t b = m_b;
  std::uint32_t c = m_c;
  std::uint32_t d = m_d;

  // Each round runs 16 steps, rotating the roles of a, d, c and b. The rounds differ in mixing
  // function, in the order the block words are read and in the shift amounts.
  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  m_a += a;
  m_b += b;
  m_c += c;
  m_d += d;
}

TMd5Stream::TDigest TMd5Stream::Finish() {
  // The length is taken before padding, so the padding bytes are not counted.
  const std::uint64_t bitLength = GetPosition() * 8;
  AddByte(0x80);
  // Padding may spill into another block. After 60 bytes, the 0x80 makes 61, zeros run to 64 and
  // trigger a transform, and 56 more zeros follow in a fresh block. Empty input pads one block:
  // 0x80, 55 zeros and the 8 length bytes.
  while (m_blockFill != 56) {
    AddByte(0);
  }
  // The eighth length byte fills the block to 64, so AddByte runs the last transform itself.
  for (int i = 0; i < 8; ++i) {
    AddByte(static_cast<std::uint8_t>(bitLength >> (8 * i)));
  }
  TDigest digest{};
  const std::uint32_t words[4] = {m_a, m_b, m_c, m_d};
  // Each state word gives four bytes, low byte first, in the order a, b, c, d.
  for (std::size_t i = 0; i < 16; ++i) {
    digest[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
  }
  Reset();
  return digest;
}

// The string holds the 16 raw digest bytes, not hex text, and the stream is left reset.
std::string TMd5Stream::DigestString() {
  const TDigest digest = Finish();
  return std::string(digest.begin(), digest.end());
}

} // namespace foliant
