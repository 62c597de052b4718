#pragma once
// The layout accessors of a worksheet: column widths (1/256 of the width of "0" in the
// default font), row heights (twips), hidden rows and columns, row and column formats and
// outline levels, over the column information and the ROW records. Rows are 0-65535 and
// columns 0-255 ("Invalid Row (%d)", "Invalid Column (%d)" otherwise).
//
// The worksheet owns one and forwards to it; outline levels need the sheet's GUTS record,
// which the layout adds to the sheet's main record list (just before DEFAULTROWHEIGHT)
// when the sheet has none.

#include <cstdint>

namespace foliant {

class TBaseRecordList;
class TCells;
class TColInfoList;
class TGutsRecord;

class TSheetLayout {
public:
  static constexpr std::int32_t kNewSheetColWidth = 2930;  // 10 x 293
  static constexpr std::int32_t kNewSheetRowHeight = 255;

  // Guts is the sheet's reference to its GUTS record (null when it has none); the layout
  // sets it when it adds one. All four must outlive the layout.
  TSheetLayout(TCells& cells, TColInfoList& colInfo, TBaseRecordList& mainRecords, TGutsRecord*& guts);

  [[nodiscard]] std::int32_t DefaultColWidth() const { return m_defaultColWidth; }
  void SetDefaultColWidth(std::int32_t width) { m_defaultColWidth = width; }
  [[nodiscard]] std::int32_t DefaultRowHeight() const { return m_defaultRowHeight; }
  void SetDefaultRowHeight(std::int32_t height) { m_defaultRowHeight = height; }

  // ---- columns ----
  // The column's width (0 when hidden and HiddenIsZero), or the default width.
  [[nodiscard]] std::int32_t GetColWidth(std::int32_t column, bool hiddenIsZero = false) const;
  void SetColWidth(std::int32_t column, std::uint16_t width);
  [[nodiscard]] bool GetColHidden(std::int32_t column) const;
  // Showing a column of width 0 gives it the default width; showing a column without
  // settings changes nothing.
  void SetColHidden(std::int32_t column, bool hidden);
  // The column's XF, or -1.
  [[nodiscard]] std::int32_t GetColXF(std::int32_t column) const;
  // Also gives every existing cell of the column the XF (no cells are made).
  void SetColXF(std::int32_t column, std::uint16_t xf);
  [[nodiscard]] int GetColOutlineLevel(std::int32_t column) const;
  void SetColOutlineLevel(std::int32_t column, int level);

  // ---- rows ----
  // The row's height (0 when hidden and HiddenIsZero), or the default height.
  [[nodiscard]] std::int32_t GetRowHeight(std::int32_t row, bool hiddenIsZero = false) const;
  // The height is then set by hand.
  void SetRowHeight(std::int32_t row, std::uint16_t twips);
  [[nodiscard]] bool GetAutoRowHeight(std::int32_t row) const;
  void SetAutoRowHeight(std::int32_t row, bool automatic);
  [[nodiscard]] bool GetRowHidden(std::int32_t row) const;
  void SetRowHidden(std::int32_t row, bool hidden);
  // The row's XF when it has its own format, or -1.
  [[nodiscard]] std::int32_t GetRowXF(std::int32_t row) const;
  // A row XF has 12 bits: above 4095 raises "The index "%d" of the property "%s" is not
  // in the range %d-%d". Also gives every existing cell of the row the XF.
  void SetRowXF(std::int32_t row, std::uint16_t xf);
  [[nodiscard]] int GetRowOutlineLevel(std::int32_t row) const;
  void SetRowOutlineLevel(std::int32_t row, int level);

  // ---- the outline gutters ----
  // The sheet's GUTS record, added when missing (flagged for recomputing).
  TGutsRecord& EnsureGutsRecord();
  // When GUTS is flagged, its gutters are set from the highest row and column outline
  // levels and the flag is cleared (before the sheet is saved).
  void UpdateGuts();

private:
  void OutlineChanged();

  TCells& m_cells;
  TColInfoList& m_colInfo;
  TBaseRecordList& m_mainRecords;
  TGutsRecord*& m_guts;
  std::int32_t m_defaultColWidth = kNewSheetColWidth;
  std::int32_t m_defaultRowHeight = kNewSheetRowHeight;
};

} // namespace foliant
