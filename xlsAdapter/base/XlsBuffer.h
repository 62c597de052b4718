#pragma once
// Little-endian accessors on record data, and the checked counters of the engine.
//
// Every accessor checks the offset against the bytes present and raises "Error reading
// record" instead of reading or writing outside the buffer: record bytes come from files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

using TRecordData = std::vector<std::uint8_t>;

// Raises "Error reading record" (the accessors' failure, out of line).
[[noreturn]] void RaiseOutsideRecord();

[[nodiscard]] std::uint8_t GetByte(std::span<const std::uint8_t> data, std::size_t offset);
// Inline: the cell store reads rows, columns and XFs of every cell through them.
[[nodiscard]] inline std::uint16_t GetWord(std::span<const std::uint8_t> data, std::size_t offset) {
  if (offset > data.size() || data.size() - offset < 2) {
    RaiseOutsideRecord();
  }
  return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}
[[nodiscard]] inline std::uint32_t GetCardinal(std::span<const std::uint8_t> data, std::size_t offset) {
  if (offset > data.size() || data.size() - offset < 4) {
    RaiseOutsideRecord();
  }
  return static_cast<std::uint32_t>(data[offset]) | static_cast<std::uint32_t>(data[offset + 1]) << 8 |
         static_cast<std::uint32_t>(data[offset + 2]) << 16 | static_cast<std::uint32_t>(data[offset + 3]) << 24;
}
[[nodiscard]] std::uint64_t GetUInt64(std::span<const std::uint8_t> data, std::size_t offset);
[[nodiscard]] double GetDouble(std::span<const std::uint8_t> data, std::size_t offset);

void SetByte(std::span<std::uint8_t> data, std::size_t offset, std::uint8_t value);
inline void SetWord(std::span<std::uint8_t> data, std::size_t offset, std::uint16_t value) {
  if (offset > data.size() || data.size() - offset < 2) {
    RaiseOutsideRecord();
  }
  data[offset] = static_cast<std::uint8_t>(value);
  data[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void SetCardinal(std::span<std::uint8_t> data, std::size_t offset, std::uint32_t value) {
  if (offset > data.size() || data.size() - offset < 4) {
    RaiseOutsideRecord();
  }
  for (std::size_t i = 0; i < 4; ++i) {
    data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
void SetUInt64(std::span<std::uint8_t> data, std::size_t offset, std::uint64_t value);
void SetDouble(std::span<std::uint8_t> data, std::size_t offset, double value);

// Adds Delta to the 16-bit value at Offset. A result below 0 or above Max raises "Too many
// entries for this kind of record (%d out of a maximum of %d)" and leaves the data unchanged.
void IncWord(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta, std::int64_t max);
// The same for an 8-bit value.
void IncByte(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta, std::int64_t max);
// The same check on a 16-bit counter variable.
void IncMax(std::uint16_t& counter, std::int64_t delta, std::int64_t max);
// Adds Delta and clamps to Min..Max; never raises.
void IncMaxMin(std::uint16_t& counter, std::int64_t delta, std::int64_t max, std::int64_t min);
// Adds Delta to a 32-bit value, wrapping, without a check.
void IncCardinal(std::span<std::uint8_t> data, std::size_t offset, std::int64_t delta);

// Appends little-endian values to a growing buffer (for building new records).
void AppendWord(TRecordData& data, std::uint16_t value);
void AppendCardinal(TRecordData& data, std::uint32_t value);

} // namespace foliant
