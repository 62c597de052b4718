/*
 * Bounds-checked little-endian access to record bytes, and the engine's counters. Each out-of-line
 * reader and writer calls CheckRange before touching the buffer and raises "Error reading record"
 * on failure. The Inc helpers read, add in 64-bit arithmetic, check and only then write back, so a
 * failed check leaves the bytes unchanged.
 */
#include "xlsAdapter/base/XlsBuffer.h"

#include "xlsAdapter/base/EExcelException.h"

#include <bit>
#include <cstring>

namespace foliant {
namespace {

void CheckRange(std::size_t size, std::size_t offset, std::size_t width) {
  // Compared as width > size - offset once offset <= size is known, so a large offset cannot wrap
  // offset + width into range.
  if (offset > size || width > size - offset) {
    RaiseOutsideRecord();
  }
}

std::uint64_t ReadLittleEndian(std::span<const std::uint8_t> data, std::size_t offset, std::size_t width) {
  CheckRange(data.size(), offset, width);
  std::uint64_t value = 0;
  // Walks from the highest byte down, so bytes 34 12 at width 2 give 0x1234.
  for (std::size_t i = width; i-- > 0;) {
    value = (value << 8) | data[offset + i];
  }
  return value;
}

void WriteLittleEndian(std::span<std::uint8_t> data, std::size_t offset, std::size_t width, std::uint64_t value) {
  CheckRange(data.size(), offset, width);
  for (std::size_t i = 0; i < width; ++i) {
    data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

void CheckIncrement(std::int64_t result, std::int64_t max) {
  if (result < 0 || result > max) {
    // The message gets the rejected result and the maximum as its two numbers.
    RaiseXls(TXlsMessage::TooManyEntries, {result, max});
  }
}

} // namespace

void RaiseOutsideRecord() { RaiseXls(TXlsMessage::ErrorReadingRecord); }

std::uint8_t GetByte(std::span<const std::uint8_t> data, std::size_t offset) {
  return static_cast<std::uint8_t>(ReadLittleEndian(data, offset, 1));
}
std::uint64_t GetUInt64(std::span<const std::uint8_t> data, std::size_t offset) {
  return ReadLittleEndian(data, offset, 8);
}
double GetDouble(std::span<const std::uint8_t> data, std::size_t offset) {
  // Reinterprets the 8 bytes as the bits of an IEEE double, without any numeric conversion.
  return std::bit_cast<double>(GetUInt64(data, offset));
}

void SetByte(std::span<std::uint8_t> data, std::size_t offset, std::uint8_t value) {
  WriteLittleEndian(data, offset, 1, value);
}
void SetUInt64(std::span<std::uint8_t> data, std::size_t offset, std::uint64_t value) {
  WriteLittleEndian(data, offset, 8, value);
}
void SetDouble(std::span<std::uint8_t> data, std::size_t offset, double value) {
  SetUInt64(data, offset, std::bit_cast<std::uint64_t>(value));
}

void IncWord(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta, std::int64_t max) {
  // Widening to 64 bits lets a negative delta show as a negative result: 3 + (-5) = -2 raises
  // instead of wrapping to 65534.
  const std::int64_t result = static_cast<std::int64_t>(GetWord(data, offset)) + delta;
  CheckIncrement(result, max);
  SetWord(data, offset, static_cast<std::uint16_t>(result));
}

void IncByte(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta, std::int64_t max) {
  const std::int64_t result = static_cast<std::int64_t>(GetByte(data, offset)) + delta;
  CheckIncrement(result, max);
  SetByte(data, offset, static_cast<std::uint8_t>(result));
}

void IncMax(std::uint16_t& counter, std::int64_t delta, std::int64_t max) {
  const std::int64_t result = static_cast<std::int64_t>(counter) + delta;
  CheckIncrement(result, max);
  counter = static_cast<std::uint16_t>(result);
}

// Clamps to max first and then to min, so min wins when min > max; counter 10, delta 100, max 50
// and min 0 give 50.
void IncMaxMin(std::uint16_t& counter, std::int64_t delta, std::int64_t max, std::int64_t min) {
  std::int64_t result = static_cast<std::int64_t>(counter) + delta;
  if (result > max) {
    result = max;
  }
  if (result < min) {
    result = min;
  }
  counter = static_cast<std::uint16_t>(result);
}

void IncCardinal(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta) {
  // Wraps modulo 2^32: 0xFFFFFFFF + 1 gives 0, and 0 - 1 gives 0xFFFFFFFF.
  SetCardinal(data, offset, static_cast<std::uint32_t>(GetCardinal(data, offset) + static_cast<std::uint64_t>(delta)));
}

// Low byte first, matching GetWord.
void AppendWord(TRecordData& data, std::uint16_t value) {
  data.push_back(static_cast<std::uint8_t>(value));
  data.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendCardinal(TRecordData& data, std::uint32_t value) {
  AppendWord(data, static_cast<std::uint16_t>(value));
  AppendWord(data, static_cast<std::uint16_t>(value >> 16));
}

} // namespace foliant
