/*
 * Column widths and row heights come straight from the sheet layout, with the same true argument
 * passed to both accessors.
 */
#include "xlsAdapter/drawing/SheetLayoutMeasure.h"

#include "xlsAdapter/cells/SheetLayout.h"

namespace foliant {

std::int64_t TSheetLayoutMeasure::CellSize(TSheetAxis axis, std::int32_t index) const {
  return axis == TSheetAxis::Columns ? m_layout.GetColWidth(index, true) : m_layout.GetRowHeight(index, true);
}

} // namespace foliant
