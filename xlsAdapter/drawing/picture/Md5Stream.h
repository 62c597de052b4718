#pragma once
// A write-only stream that digests what is written to it with MD5 (RFC 1321): the picture
// store identifies each picture by the digest of its bytes.

#include "xlsAdapter/base/XlsByteStreams.h"

#include <array>
#include <cstdint>
#include <string>

namespace foliant {

class TMd5Stream final : public TXlsByteSink {
public:
  using TDigest = std::array<std::uint8_t, 16>;

  TMd5Stream() { Reset(); }

  // Feeds the bytes into the digest.
  void WriteData(const void* buffer, std::size_t count) override;
  // Bytes fed since the last reset.
  [[nodiscard]] std::uint64_t GetPosition() const override { return m_blockCount * 64 + m_blockFill; }

  void AddByte(std::uint8_t value);
  // Pads, takes the digest and resets the stream for the next use.
  [[nodiscard]] TDigest Finish();
  // The digest as a 16-byte string.
  [[nodiscard]] std::string DigestString();
  void Reset();

private:
  void TransformBlock();

  std::uint64_t m_blockCount = 0;      // complete 64-byte blocks digested
  std::uint32_t m_blockFill = 0;       // bytes in the current block
  std::array<std::uint32_t, 16> m_block{};  // the current block, bytes packed little-endian
  std::uint32_t m_a = 0;
  std::uint32_t m_b = 0;
  std::uint32_t m_c = 0;
  std::uint32_t m_d = 0;
};

} // namespace foliant
