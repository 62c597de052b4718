#pragma once
// A cell's value as the cell store hands it out and takes it: the value, the XF index
// (-1: keep the cell's own, or the default for a new cell) and whether it is a formula.

#include "xlsAdapter/base/XlsValue.h"

#include <cstdint>

namespace foliant {

struct TXlsCellValue {
  TXlsValue Value;
  std::int32_t XF = -1;
  bool IsFormula = false;
  friend bool operator==(const TXlsCellValue&, const TXlsCellValue&) = default;
};

} // namespace foliant
