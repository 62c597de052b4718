#pragma once
// View records: workbook and sheet windows, zoom, panes, outline gutters, default widths
// and heights, reference style and the autofilter count. Each reads and changes its bytes
// in place; the minimum sizes below are checked when the record is read.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

inline constexpr std::uint16_t kWindow1RecordId = 0x003D;
inline constexpr std::uint16_t kWindow2RecordId = 0x023E;
inline constexpr std::uint16_t kSclRecordId = 0x00A0;
inline constexpr std::uint16_t kPaneRecordId = 0x0041;
inline constexpr std::uint16_t kGutsRecordId = 0x0080;
inline constexpr std::uint16_t kDefColWidthRecordId = 0x0055;
inline constexpr std::uint16_t kStandardWidthRecordId = 0x0099;
inline constexpr std::uint16_t kDefRowHeightRecordId = 0x0225;
inline constexpr std::uint16_t kRefModeRecordId = 0x000F;
inline constexpr std::uint16_t kAutoFilterInfoRecordId = 0x009D;

// WINDOW1 (18 bytes): position, size, options, active sheet (10), first visible tab (12),
// selected tabs (14), tab ratio.
class TWindow1Record final : public TRecordWithClone<TWindow1Record> {
public:
  TWindow1Record(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t ActiveSheet() const { return GetWord(10); }
  // Active sheet, first visible tab 0, one selected tab.
  void SetActiveSheet(std::uint16_t sheet);
  void SetFirstVisibleTab(std::uint16_t tab) { SetWord(12, tab); }
  // A zero width or height is written as 1.
  void SaveToStream(TXlsByteSink& stream) override;
};

// WINDOW2: the sheet window's option word, the rest as read.
class TWindow2Record final : public TBaseRecord {
public:
  static constexpr std::uint16_t kShowGridLines = 0x0002;
  static constexpr std::uint16_t kShowHeadings = 0x0004;
  static constexpr std::uint16_t kPanesFrozen = 0x0008;
  static constexpr std::uint16_t kFrozenNoSplit = 0x0100;
  static constexpr std::uint16_t kSelectedAndDisplayed = 0x0600;

  TWindow2Record(std::uint16_t id, TRecordData data);
  // A copied sheet is never selected: the copy loses the selected and displayed bits.
  [[nodiscard]] std::unique_ptr<TBaseRecord> Clone() const override;
  [[nodiscard]] std::uint16_t Options() const { return GetWord(0); }
  [[nodiscard]] bool Flag(std::uint16_t bit) const { return (Options() & bit) != 0; }
  void SetFlag(std::uint16_t bit, bool on);
  void SetSelected(bool on) { SetFlag(kSelectedAndDisplayed, on); }
};

// SCL: zoom as numerator / denominator.
class TSCLRecord final : public TRecordWithClone<TSCLRecord> {
public:
  TSCLRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TSCLRecord> Create(int zoom);
  // Percent: 100 for a zero denominator, else rounded half to even.
  [[nodiscard]] int Zoom() const;
  // Limited to 10..400, over a denominator of 100.
  void SetZoom(int zoom);
};

// PANE: splits, first visible row and column of the other panes, active pane.
class TPaneRecord final : public TRecordWithClone<TPaneRecord> {
public:
  TPaneRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TPaneRecord> Create();
  [[nodiscard]] std::uint16_t HorizontalSplit() const { return GetWord(0); }
  [[nodiscard]] std::uint16_t VerticalSplit() const { return GetWord(2); }
  [[nodiscard]] std::uint16_t FirstVisibleRow() const { return GetWord(4); }
  [[nodiscard]] std::uint16_t FirstVisibleColumn() const { return GetWord(6); }
  [[nodiscard]] std::uint16_t ActivePane() const { return GetWord(8); }
  void SetHorizontalSplit(std::uint16_t value);
  void SetVerticalSplit(std::uint16_t value);
  void SetFirstVisibleRow(std::uint16_t value) { SetWord(4, value); }
  void SetFirstVisibleColumn(std::uint16_t value) { SetWord(6, value); }
  void SetActivePane(std::uint16_t value) { SetWord(8, value); }
  // Makes the active pane one that exists with the current splits.
  void CorrectActivePane();
};

// GUTS: outline gutters and levels; in memory also a flag asking to recompute them on save.
class TGutsRecord final : public TRecordWithClone<TGutsRecord> {
public:
  TGutsRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] static std::unique_ptr<TGutsRecord> Create();
  void SetRowLevel(int level) { SetLevel(0, 4, level); }
  void SetColumnLevel(int level) { SetLevel(2, 6, level); }
  [[nodiscard]] bool Recalc() const { return m_recalc; }
  void SetRecalc(bool on) { m_recalc = on; }

private:
  void SetLevel(std::size_t gutterOffset, std::size_t levelOffset, int level);
  bool m_recalc = false;
};

// DEFCOLWIDTH: default width in characters; above 255 is written as 255.
class TDefColWidthRecord final : public TRecordWithClone<TDefColWidthRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] std::uint16_t Width() const { return Value(); }
  void SaveToStream(TXlsByteSink& stream) override;
};

// STANDARDWIDTH: default width in 1/256 of a character.
class TStandardWidthRecord final : public TRecordWithClone<TStandardWidthRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] std::uint16_t Width() const { return Value(); }
};

// DEFAULTROWHEIGHT: options (2), height in twips (2).
class TDefRowHeightRecord final : public TRecordWithClone<TDefRowHeightRecord> {
public:
  TDefRowHeightRecord(std::uint16_t id, TRecordData data);
  [[nodiscard]] std::uint16_t Height() const { return GetWord(2); }
};

// REFMODE: 1 is A1, anything else R1C1.
class TRefModeRecord final : public TRecordWithClone<TRefModeRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] bool IsR1C1() const { return Value() != 1; }
  void SetR1C1(bool on) { SetValue(on ? 0 : 1); }
};

// AUTOFILTERINFO: number of filter drop-downs.
class TAutoFilterInfoRecord final : public TRecordWithClone<TAutoFilterInfoRecord, TWordValueRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
  [[nodiscard]] static std::unique_ptr<TAutoFilterInfoRecord> Create();
  void SetCount(std::uint16_t count) { SetValue(count); }
};

} // namespace foliant
