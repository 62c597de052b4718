/*
 * Packs a text line's font size, alignment and style into one flags word, and a footer line's x
 * position into the word's upper 16 bits.
 */
#include "report/TextFlags.h"

#include <algorithm>

namespace foliant {

int ClampFlagsFontSize(int points) { return std::clamp(points, tf::MinSize, tf::MaxSize); }

std::uint32_t MakeTextFlags(int fontSize, TReportAlign align, bool bold, bool underline, bool italic) {
  std::uint32_t flags = static_cast<std::uint32_t>(ClampFlagsFontSize(fontSize));
  // The mask keeps an alignment value above 3 from spilling into the bold bit.
  flags |= (static_cast<std::uint32_t>(align) << tf::AlignShift) & tf::AlignMask;
  if (bold)
    flags |= tf::Bold;
  if (underline)
    flags |= tf::Underline;
  if (italic)
    flags |= tf::Italic;
  return flags;
}

std::uint32_t FooterPositionFlags(int xMm) {
  // Stores -1 (the right margin) as 1 and 10 mm as 12, so 0 stays free for no position. The
  // largest result is 0xFFFF.
  const int stored = std::clamp(xMm, -1, 0xFFFF - 2) + 2;
  return static_cast<std::uint32_t>(stored) << tf::PositionShift;
}

} // namespace foliant
