#include "gridout/PageColumnWidths.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace foliant {

int WidthSampleStep(int rows) { return std::max(1, rows / kWidthSampleRows); }

int MaxColumnWidth(int textWidth) {
  return std::max(1, static_cast<int>(std::floor(std::max(textWidth, 0) * kColumnShareOfPage)));
}

std::vector<bool> CapColumnWidths(std::span<int> widths, int textWidth) {
  std::vector<bool> capped(widths.size(), false);
  if (textWidth <= 0)
    return capped; // margins wider than the page: no page to take a share of
  const int cap = MaxColumnWidth(textWidth);
  for (std::size_t i = 0; i < widths.size(); ++i)
    if (widths[i] > cap) {
      widths[i] = cap;
      capped[i] = true;
    }
  return capped;
}

void FitColumnWidths(std::span<int> widths, int textWidth, int minWidth) {
  CapColumnWidths(widths, textWidth);
  const long long total = std::accumulate(widths.begin(), widths.end(), 0LL);
  if (total <= textWidth)
    return;
  // Columns at their least width stay; the others share what is left in proportion. A
  // column that would shrink below the least joins those that stay, and the share is
  // worked out again.
  std::vector<bool> stays(widths.size());
  double scale = 0;
  for (bool settled = false; !settled;) {
    long long staying = 0;
    long long shrinking = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      if (stays[i])
        staying += std::min(widths[i], minWidth);
      else
        shrinking += widths[i];
    }
    if (shrinking == 0)
      break;
    scale = std::max(0.0, static_cast<double>(textWidth - staying) / static_cast<double>(shrinking));
    settled = true;
    for (std::size_t i = 0; i < widths.size(); ++i)
      if (!stays[i] && widths[i] * scale < std::min(widths[i], minWidth)) {
        stays[i] = true;
        settled = false;
      }
  }
  for (std::size_t i = 0; i < widths.size(); ++i)
    widths[i] = stays[i] ? std::min(widths[i], minWidth) : static_cast<int>(std::floor(widths[i] * scale));
}

void FitWidestColumns(std::span<int> widths, int textWidth, int minWidth) {
  CapColumnWidths(widths, textWidth);
  if (std::accumulate(widths.begin(), widths.end(), 0LL) <= textWidth)
    return;
  // From the narrowest up, each column keeps its width while the rest could still have at
  // least as much each; the first that could not sets the limit for itself and all wider.
  std::vector<int> ascending(widths.begin(), widths.end());
  std::sort(ascending.begin(), ascending.end());
  long long room = textWidth;
  long long limit = 0;
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    const auto left = static_cast<long long>(ascending.size() - i);
    if (ascending[i] * left > room) {
      limit = room / left;
      break;
    }
    room -= ascending[i];
  }
  if (limit < minWidth) {
    FitColumnWidths(widths, textWidth, minWidth);
    return;
  }
  for (int& width : widths)
    width = static_cast<int>(std::min<long long>(width, limit));
}

} // namespace foliant
