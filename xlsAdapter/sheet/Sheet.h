#pragma once
// A sheet section of the workbook stream (its BOF to its EOF). TSheet is the common base of
// worksheets (TWorkSheet), chart sheets (TXlsChart) and sheets of any other kind
// (TXlsUnsupportedSheet): it refers to the workbook globals, keeps direct references to the
// sheet's well-known view and page-setup records, owns the sheet's CODENAME record (kept
// outside every list), and offers the view and page-setup settings every sheet has.
//
// Rows and columns are 0-based (rows 0-65535, columns 0-255). A sheet made by the
// constructor has neither BOF nor EOF until it is loaded or cloned; saving it before then
// raises "A section of the workbook is not loaded".

#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/BaseSection.h"
#include "xlsAdapter/sheet/RowsColsCopy.h"
#include "xlsAdapter/sheet/SheetKnownRecords.h"
#include "xlsAdapter/sheet/XlsMargins.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace foliant {

class TCodeNameRecord;
class TPageHeaderFooterRecord;
class TWorkbookGlobals;
struct TSheetInfo;

class TSheet : public TBaseSection {
public:
  // The globals must outlive the sheet.
  explicit TSheet(TWorkbookGlobals& globals);
  ~TSheet() override;

  // ---- the section ----
  // Frees BOF and EOF and forgets every well-known record; the CODENAME survives (it is
  // replaced when the next section read has one).
  void Clear() override;
  [[nodiscard]] std::int64_t TotalSize() override { return TotalSizeEx(false); }
  // BOF, EOF and CODENAME.
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) override;
  // The size as written; Fix lets formula cells reset their cached results first.
  [[nodiscard]] virtual std::int64_t TotalSizeEx(bool fix);
  // Takes the well-known records from the sheet's lists (after a copy).
  virtual void AssignSheetRecords() {}
  // A copy for the same globals with clones of the BOF, the EOF and every record, and no
  // CODENAME.
  [[nodiscard]] virtual std::unique_ptr<TSheet> Clone() const = 0;

  // ---- rows, columns and other sheets (worksheets act; other kinds ignore them) ----
  virtual void InsertAndCopyRowsOrCols(const TRowsColsCopy& copy, const TSheetInfo& sheetInfo, bool onlyFormulas) {}
  // RowCount rows from Row and ColCount columns from Col are deleted.
  virtual void DeleteRowsOrCols(std::int32_t row, std::int32_t rowCount, std::int32_t col, std::int32_t colCount,
                                const TSheetInfo& sheetInfo) {}
  // Rows or columns of sheet SheetInfo.InsSheet changed (negative counts: deleted): the
  // references of this sheet follow.
  virtual void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                               const TSheetInfo& sheetInfo) {}
  // This sheet is a new copy (SheetInfo.InsSheet) of sheet SheetInfo.FormulaSheet.
  virtual void AdjustForSheetCopy(const TSheetInfo& sheetInfo) {}
  virtual void DeleteHPageBreak(std::uint16_t row) {}
  virtual void DeleteVPageBreak(std::uint16_t col) {}
  virtual void AddHPageBreak(std::uint16_t row) {}
  virtual void AddVPageBreak(std::uint16_t col) {}
  // Objects take their places again after column widths or row heights changed.
  virtual void RestoreAnchorPositions() {}
  // Every row with cells gets its ROW record (before sizing and saving).
  virtual void FixRows() {}

  // ---- view ----
  // Selected: WINDOW2 0x0200; setting sets or clears 0x0600 (selected and displayed).
  [[nodiscard]] bool GetSelected() const;
  void SetSelected(bool selected);
  [[nodiscard]] bool GetShowGridLines() const;
  void SetShowGridLines(bool show);
  [[nodiscard]] bool GetShowHeadings() const;
  void SetShowHeadings(bool show);
  // Percent; 100 without SCL. Setting makes the SCL record when the sheet kind can.
  [[nodiscard]] int GetZoom() const;
  void SetZoom(int percent);
  // Frozen panes above Rows and left of Cols (0, 0 unfreezes and removes the PANE).
  void FreezePanes(std::int32_t rows, std::int32_t cols);
  // Rows and columns frozen; 0, 0 when the sheet is not frozen.
  void GetFrozenPanes(std::int32_t& rows, std::int32_t& cols) const;
  // A split (not frozen) window at X and Y.
  void SplitWindow(std::int32_t x, std::int32_t y);
  // The split positions; 0, 0 when the panes are frozen or there are none.
  void GetSplitWindow(std::int32_t& x, std::int32_t& y) const;
  [[nodiscard]] bool GetR1C1() const;
  void SetR1C1(bool r1c1);

  // ---- page set-up ----
  [[nodiscard]] bool GetPrintGridLines() const;
  void SetPrintGridLines(bool print);
  // HEADER and FOOTER texts (UTF-8); setting does nothing on a sheet without the record.
  [[nodiscard]] std::string GetPageHeader() const;
  void SetPageHeader(std::string_view text);
  [[nodiscard]] std::string GetPageFooter() const;
  void SetPageFooter(std::string_view text);
  // Missing margin records give the defaults; header and footer margins come from SETUP
  // (0 without it). Setting makes missing margin records; a margin record without exactly
  // 8 data bytes raises "Error in Margin Record".
  [[nodiscard]] TXlsMargins GetMargins() const;
  void SetMargins(const TXlsMargins& margins);

  // ---- code name ----
  [[nodiscard]] std::string GetCodeName() const;
  // Replaces the CODENAME record by one with Text.
  void SetCodeName(std::string_view text);
  [[nodiscard]] bool HasCodeName() const { return CodeNameRecord() != nullptr; }

  // ---- parts ----
  [[nodiscard]] TWorkbookGlobals& Globals() const { return m_globals; }
  [[nodiscard]] const TSheetKnownRecords& KnownRecords() const { return m_known; }
  // The 14 data bytes of the DIMENSIONS record read with the sheet (empty when none).
  [[nodiscard]] const TRecordData& DimensionsAsRead() const { return m_dimensionsAsRead; }

protected:
  // The list new well-known records go into.
  [[nodiscard]] virtual TBaseRecordList& MainRecords() = 0;
  // The list holding Record, for size corrections (the main list unless a kind says
  // otherwise).
  [[nodiscard]] virtual TBaseRecordList& ListHolding(const TBaseRecord& record) { return MainRecords(); }
  // Replaces a HEADER or FOOTER text and corrects the holding list's size.
  void SetPageHeaderFooter(TPageHeaderFooterRecord* record, std::u16string_view text);
  // Appends or inserts the SCL record where the sheet kind keeps it (nothing when it
  // cannot).
  virtual void CreateZoomRecord() = 0;
  // Makes (Present) or removes the PANE record; only worksheets keep one.
  virtual void EnsurePaneRecord(bool present) {}

  [[nodiscard]] virtual TCodeNameRecord* CodeNameRecord() const { return m_codeName.get(); }
  virtual void SetCodeNameRecord(std::unique_ptr<TCodeNameRecord> record);

  void AssignSheetRecord(TBaseRecord& record) { m_known.Assign(record); }
  // Assigns every record of List, in list order.
  void AssignFromList(const TBaseRecordList& list);
  // Clones of BOF and EOF into Copy (for Clone).
  void CloneFrameInto(TSheet& copy) const;

  TWorkbookGlobals& m_globals;
  TSheetKnownRecords m_known;
  TRecordData m_dimensionsAsRead;

private:
  void SetMargin(TMarginSide side, double inches);

  std::unique_ptr<TCodeNameRecord> m_codeName;
};

// A clone of the sheet, or nothing for nothing.
[[nodiscard]] std::unique_ptr<TSheet> SafeCloneSheet(const TSheet* sheet);

} // namespace foliant
