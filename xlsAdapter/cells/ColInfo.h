#pragma once
// The settings of one column as the column information keeps them.

#include <cstdint>

namespace foliant {

struct TColInfo {
  static constexpr std::uint16_t kHidden = 0x0001;
  static constexpr std::uint16_t kOutlineMask = 0x0700;
  static constexpr int kOutlineShift = 8;

  std::uint16_t Column = 0;
  std::uint16_t Width = 0;    // 1/256 of a character
  std::uint16_t XF = 0;
  std::uint16_t Options = 0;  // bit 0 hidden, bits 8-10 outline level, bit 12 collapsed

  [[nodiscard]] bool Hidden() const { return (Options & kHidden) != 0; }
  [[nodiscard]] int OutlineLevel() const { return (Options & kOutlineMask) >> kOutlineShift; }
  // Columns with equal settings are written as one COLINFO record.
  [[nodiscard]] bool SameSettings(const TColInfo& other) const {
    return Width == other.Width && XF == other.XF && Options == other.Options;
  }
};

} // namespace foliant
