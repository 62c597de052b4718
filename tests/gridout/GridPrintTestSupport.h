#pragma once
// Helpers of the grid print tests: filled grids, and the texts a printed page holds.

#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordType.h"
#include "platform/gfx/EmfRecords.h"
#include "platform/print/FakePrinter.h"

#include <ctime>
#include <string>
#include <vector>

namespace foliant::test {

// A grid of `rows` body rows under one fixed header row; cells read "r<row>c<col>", the
// header cells "Head<col>".
inline void fillGrid(TCellGrid& grid, int cols, int rows) {
  grid.SetColCount(cols);
  grid.SetRowCount(rows + 1);
  grid.SetFixedRows(1);
  for (int c = 0; c < cols; ++c) {
    grid.SetCell(c, 0, "Head" + std::to_string(c));
    for (int r = 1; r <= rows; ++r)
      grid.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
}

// 13 December 2026, 09:05 local time: pages print the same date in every run.
inline std::time_t fixedPrintTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The texts drawn on a recorded page, in drawing order.
inline std::vector<std::string> pageTexts(const std::vector<std::uint8_t>& page) {
  std::vector<std::string> texts;
  const EmfReader reader(page);
  for (EmfRecordView r : reader)
    if (r.type() == EMR_EXTTEXTOUTW)
      texts.push_back(utf16ToUtf8(decodeExtTextOut(r).text));
  return texts;
}

inline bool pageHas(const std::vector<std::uint8_t>& page, const std::string& text) {
  for (const std::string& t : pageTexts(page))
    if (t == text)
      return true;
  return false;
}

} // namespace foliant::test
