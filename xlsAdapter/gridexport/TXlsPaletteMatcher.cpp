/*
 * Maps colours to workbook palette entries and caches the entry for each RGB value, so a colour
 * always gets the same entry and later lookups skip the scan. Match first looks for an exact or
 * nearest entry; with redefinition on, it may recolour an unused entry to the exact colour and
 * then mark it used.
 */
#include "xlsAdapter/gridexport/TXlsPaletteMatcher.h"

#include <limits>

namespace foliant {
namespace {

constexpr std::int32_t kPaletteEntries = 56;

std::int64_t SquaredDistance(TColor a, TColor b) {
  // The cast to 64 bits comes before the multiply: white against black gives 3 × 255² = 195075.
  const auto d = [](int x, int y) { return static_cast<std::int64_t>(x - y) * (x - y); };
  return d(redOf(a), redOf(b)) + d(greenOf(a), greenOf(b)) + d(blueOf(a), blueOf(b));
}

} // namespace

TXlsPaletteMatcher::TXlsPaletteMatcher(TExcelFile& file, bool redefineUnused) : m_file(file), m_redefine(redefineUnused) {
  if (m_redefine) {
    m_used = m_file.GetUsedPaletteColors();
    // Entries 1 and 2 count as used, so redefinition never takes them.
    m_used[0] = m_used[1] = m_used[2] = true;
  }
}

std::int32_t TXlsPaletteMatcher::Nearest(TColor rgb, bool onlyUnused, bool& exact) const {
  std::int32_t best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  exact = false;
  for (std::int32_t entry = 1; entry <= kPaletteEntries; ++entry) {
    if (onlyUnused && m_used[static_cast<std::size_t>(entry)]) {
      continue;
    }
    const std::int64_t distance = SquaredDistance(rgb, ColorToRGB(m_file.GetColorPalette(entry)));
    if (distance == 0) {
      exact = true;
      return entry;
    }
    // The strict comparison keeps the first of equally near entries.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = entry;
    }
  }
  return best;
}

std::int32_t TXlsPaletteMatcher::Match(TColor color) {
  const TColor rgb = ColorToRGB(color);
  if (const auto known = m_known.find(rgb); known != m_known.end()) {
    return known->second;
  }
  bool exact = false;
  std::int32_t entry = Nearest(rgb, false, exact);
  if (!exact && m_redefine) {
    bool exactUnused = false;
    // If no unused entry is left (-1), the nearest used entry stands.
    if (const std::int32_t unused = Nearest(rgb, true, exactUnused); unused > 0) {
      m_file.SetColorPalette(unused, rgb);
      entry = unused;
    }
  }
  if (m_redefine) {
    // An entry handed out is in use from now on: redefining it later would change the
    // colour of the cells that took it.
    m_used[static_cast<std::size_t>(entry)] = true;
  }
  m_known.emplace(rgb, entry);
  return entry;
}

} // namespace foliant
