#pragma once
// A worksheet's column widths and row heights as its drawing measures them: the layout
// accessors of the cell store, hidden columns and rows counting 0.

#include "xlsAdapter/drawing/SheetMeasure.h"

namespace foliant {

class TSheetLayout;

class TSheetLayoutMeasure final : public TSheetMeasure {
public:
  explicit TSheetLayoutMeasure(const TSheetLayout& layout) : m_layout(layout) {}
  [[nodiscard]] std::int64_t CellSize(TSheetAxis axis, std::int32_t index) const override;

private:
  const TSheetLayout& m_layout;
};

} // namespace foliant
