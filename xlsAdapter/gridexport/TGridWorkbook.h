#pragma once
// Several staging grids as the sheets of one workbook: the grid export writes each of them
// into a sheet of its own, named as the grid sheet.

#include <string>

namespace foliant {

class TCellGrid;

class TGridWorkbook {
public:
  virtual ~TGridWorkbook() = default;
  [[nodiscard]] virtual int SheetCount() const = 0;
  // 0-based.
  [[nodiscard]] virtual int ActiveSheet() const = 0;
  virtual void SetActiveSheet(int sheet) = 0;
  [[nodiscard]] virtual const TCellGrid& Grid(int sheet) const = 0;
  [[nodiscard]] virtual std::string SheetName(int sheet) const = 0;
};

} // namespace foliant
