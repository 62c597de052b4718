#pragma once
// The text-flags word: one 32-bit value that carries a line's font size, alignment, style,
// rule kind and, for footer lines, an x position.
//
//   bits 0-7    font size in points (4..255)
//   bits 8-9    alignment (TReportAlign)
//   bit 10      bold          bit 11  underline     bit 12  italic
//   bit 14      the line is a double rule            bit 15  a single rule
//   bits 16-31  footer x position in millimetres plus 2; 0 = none (1 = at the right margin)

#include "report/ReportTypes.h"

#include <cstdint>

namespace foliant {

namespace tf {
inline constexpr std::uint32_t SizeMask = 0xFF;
inline constexpr std::uint32_t AlignMask = 0x300;
inline constexpr int AlignShift = 8;
inline constexpr std::uint32_t Bold = 0x400;
inline constexpr std::uint32_t Underline = 0x800;
inline constexpr std::uint32_t Italic = 0x1000;
inline constexpr std::uint32_t DoubleRule = 0x4000;
inline constexpr std::uint32_t SingleRule = 0x8000;
inline constexpr int PositionShift = 16;
inline constexpr int MinSize = 4;
inline constexpr int MaxSize = 255;
} // namespace tf

// The font size clamped to what the word holds.
int ClampFlagsFontSize(int points);

std::uint32_t MakeTextFlags(int fontSize, TReportAlign align, bool bold, bool underline, bool italic);

inline int FlagsFontSize(std::uint32_t flags) { return static_cast<int>(flags & tf::SizeMask); }
inline TReportAlign FlagsAlign(std::uint32_t flags) { return static_cast<TReportAlign>((flags & tf::AlignMask) >> tf::AlignShift); }

// The position bits of a footer line at XMm (-1: at the right margin). Positions beyond
// what 16 bits hold are clamped.
std::uint32_t FooterPositionFlags(int xMm);
// The x position in millimetres a footer line's flags carry: -1 for the right margin;
// meaningful only when the flags have position bits (flags >= 0x10000).
inline int FooterPositionMm(std::uint32_t flags) { return static_cast<int>(flags >> tf::PositionShift) - 2; }

} // namespace foliant
