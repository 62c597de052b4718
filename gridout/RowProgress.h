#pragma once
// A writer's progress through the grid's rows: the grid's OnFileProgress raised once per
// distinct percentage, so that a long save can be followed and stopped between rows.

#include "gridout/TCellGrid.h"

#include <cmath>

namespace foliant {

class TRowProgress {
public:
  explicit TRowProgress(const TCellGrid& grid) : m_hook(grid.Events().OnFileProgress), m_rowCount(grid.RowCount()) {}

  // Row `row` is written.
  void rowDone(int row) {
    if (!m_hook)
      return;
    const int percent = rowPercent(row);
    if (percent != m_lastPercent)
      m_hook(percent);
    m_lastPercent = percent;
  }

private:
  // To the nearest integer (halves to even).
  [[nodiscard]] int rowPercent(int row) const {
    if (m_rowCount <= 1)
      return 100;
    return static_cast<int>(std::nearbyint(static_cast<double>(row) / (m_rowCount - 1) * 100.0));
  }

  const std::function<void(int percent)>& m_hook;
  int m_rowCount;
  int m_lastPercent = -1;
};

} // namespace foliant
