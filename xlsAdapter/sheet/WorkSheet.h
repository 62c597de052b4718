#pragma once
// A worksheet: its records sorted into stores (cells with their ROW records, column
// information, merged and conditionally formatted ranges, page breaks, the drawing, notes
// and hyperlinks) and two plain lists for everything else: the records before WINDOW2 (the
// main list) and WINDOW2 with everything after it. Saving writes them back in BIFF8 order,
// with DIMENSIONS, MULBLANK/MULRK runs, MERGEDCELLS and the like made from the stores.
//
// A new worksheet is the first sheet of the empty-workbook template (CreateEmpty). The
// globals must hold the drawing group the sheet's drawing will use (install the Escher one
// before any worksheet is made) and outlive the sheet.

#include "xlsAdapter/cells/Cells.h"
#include "xlsAdapter/cells/ColInfoList.h"
#include "xlsAdapter/cells/PageBreakList.h"
#include "xlsAdapter/cells/RangeList.h"
#include "xlsAdapter/cells/SheetLayout.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/SheetLayoutMeasure.h"
#include "xlsAdapter/drawing/links/HLinkList.h"
#include "xlsAdapter/drawing/notes/NoteList.h"
#include "xlsAdapter/records/PrintRecords.h"
#include "xlsAdapter/sheet/Sheet.h"

#include <span>
#include <string_view>

namespace foliant {

class TShrFmlaRecordList;

class TWorkSheet final : public TSheet {
public:
  // An empty worksheet without BOF and EOF, to be loaded or cloned into.
  explicit TWorkSheet(TWorkbookGlobals& globals);
  ~TWorkSheet() override;
  // A new worksheet: the first sheet of the empty-workbook template.
  [[nodiscard]] static std::unique_ptr<TWorkSheet> CreateEmpty(TWorkbookGlobals& globals);

  // ---- the section ----
  void Clear() override;
  // Reads the records after the BOF up to the EOF into the stores and lists. A BOF inside,
  // or a SHRFMLA, STRING or ARRAY without a FORMULA before it, raises "Error reading Excel
  // records. File invalid"; the records placed so far stay.
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                      TSST& sst) override;
  // BOF, the main list, page breaks, column information, cells, drawing, notes, the
  // second list, ranges, hyperlinks, CODENAME, EOF.
  void SaveToStream(TXlsByteSink& stream) override;
  // The same with only what lies inside Range of each store, and without the drawing.
  void SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalSizeEx(bool fix) override;
  void AssignSheetRecords() override;
  [[nodiscard]] std::unique_ptr<TSheet> Clone() const override;
  // Loads the template's first sheet into this (cleared) sheet.
  void LoadEmptySheet();
  // Back to the template's empty sheet; the CODENAME stays.
  void ResetToEmpty();

  // ---- rows, columns and other sheets ----
  void InsertAndCopyRowsOrCols(const TRowsColsCopy& copy, const TSheetInfo& sheetInfo, bool onlyFormulas) override;
  void DeleteRowsOrCols(std::int32_t row, std::int32_t rowCount, std::int32_t col, std::int32_t colCount,
                        const TSheetInfo& sheetInfo) override;
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo) override;
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo) override;
  void DeleteHPageBreak(std::uint16_t row) override { m_hPageBreaks.DeleteBreak(row); }
  void DeleteVPageBreak(std::uint16_t col) override { m_vPageBreaks.DeleteBreak(col); }
  // "Too many manual Page breaks for this sheet" past the record's limit.
  void AddHPageBreak(std::uint16_t row) override { m_hPageBreaks.AddBreak(row); }
  void AddVPageBreak(std::uint16_t col) override { m_vPageBreaks.AddBreak(col); }
  [[nodiscard]] bool HasHPageBreak(std::uint16_t row) const { return m_hPageBreaks.HasBreak(row); }
  [[nodiscard]] bool HasVPageBreak(std::uint16_t col) const { return m_vPageBreaks.HasBreak(col); }
  void RestoreAnchorPositions() override;
  void FixRows() override { m_cells.FixRows(); }

  // ---- printing (each setter leaves a sheet without the record unchanged) ----
  // SETUP fit width and height; 1 without SETUP.
  [[nodiscard]] std::uint16_t GetPrintPagesWide() const;
  void SetPrintPagesWide(std::uint16_t pages);
  [[nodiscard]] std::uint16_t GetPrintPagesHigh() const;
  void SetPrintPagesHigh(std::uint16_t pages);
  // SETUP fields that are valid only with printer settings. Without SETUP: scale 100,
  // copies 1, paper size 1, resolutions 600. Setting a value outside 0-65535 raises "The
  // index "%d" of the property "%s" is not in the range %d-%d" with the property's name
  // and changes nothing; otherwise the no-printer-settings bit is cleared.
  [[nodiscard]] std::int32_t GetPrintScale() const;
  void SetPrintScale(std::int64_t value);
  [[nodiscard]] std::int32_t GetPrintCopies() const;
  void SetPrintCopies(std::int64_t value);
  [[nodiscard]] std::int32_t GetPrintPaperSize() const;
  void SetPrintPaperSize(std::int64_t value);
  [[nodiscard]] std::int32_t GetPrintXResolution() const;
  void SetPrintXResolution(std::int64_t value);
  [[nodiscard]] std::int32_t GetPrintYResolution() const;
  void SetPrintYResolution(std::int64_t value);
  // SETUP option word; setting keeps the low byte only.
  [[nodiscard]] std::uint16_t GetPrintOptions() const;
  void SetPrintOptions(std::uint16_t options);
  // The PLS record's data (word 0 and no data without one). Empty data removes every PLS
  // record; other data replaces them with one before SETUP and clears SETUP's
  // no-printer-settings bit. Data that does not fit one record raises the range message
  // with "PrinterDriverSettings".
  [[nodiscard]] TPrinterDriverSettings GetPrinterDriverSettings() const;
  void SetPrinterDriverSettings(const TPrinterDriverSettings& settings);
  // WSBOOL bits: fit to page (default false), summary rows below and summary columns right
  // of the detail (default true), automatic outline styles (default false).
  [[nodiscard]] bool GetPrintToFit() const;
  void SetPrintToFit(bool on);
  [[nodiscard]] bool GetOutlineSummaryRowsBelowDetail() const;
  void SetOutlineSummaryRowsBelowDetail(bool on);
  [[nodiscard]] bool GetOutlineSummaryColsRightOfDetail() const;
  void SetOutlineSummaryColsRightOfDetail(bool on);
  [[nodiscard]] bool GetOutlineAutomaticStyles() const;
  void SetOutlineAutomaticStyles(bool on);
  [[nodiscard]] bool GetPrintHCentered() const;
  void SetPrintHCentered(bool on);
  [[nodiscard]] bool GetPrintVCentered() const;
  void SetPrintVCentered(bool on);

  // ---- autofilter (SheetIndex: this sheet's place in the workbook) ----
  // Drop-downs on Row over columns FirstCol..LastCol, the AUTOFILTERINFO record and the
  // hidden built-in name (code 13) of the area; LastCol below FirstCol removes the filter.
  // A row or column outside the sheet raises "Invalid Row (%d)" or "Invalid Column (%d)".
  void SetAutoFilter(std::int32_t sheetIndex, std::int32_t row, std::int32_t firstCol, std::int32_t lastCol);
  // Removes AUTOFILTER, AUTOFILTERINFO and FILTERMODE records and the drop-downs; the
  // hidden name stays.
  void RemoveAutoFilter();
  [[nodiscard]] bool HasAutoFilter() const { return m_known.AutoFilterInfo != nullptr; }
  // The area of the sheet's filter name; -1 in all four without a filter.
  [[nodiscard]] TXlsCellRange GetAutoFilterRange(std::int32_t sheetIndex) const;
  [[nodiscard]] bool HasAutoFilterAt(std::int32_t sheetIndex, std::int32_t row, std::int32_t col) const;

  // ---- objects ----
  // A picture (placement 0 moves and sizes with the cells, 2 neither, others move only),
  // with the drawing group made when missing.
  void AddImage(std::span<const std::uint8_t> data, TXlsPictureType type, const TImageProperties& properties,
                std::int32_t placement);
  // A note at the cell with its comment box anchored by Properties.
  TNoteRecord* AddComment(std::int32_t row, std::int32_t col, const TImageProperties& properties,
                          std::string_view text);
  // The first row and the shape name of picture Index (see TDrawing).
  [[nodiscard]] std::uint16_t GetDrawingRow(std::size_t index) const { return m_drawing.GetDrawingRow(index); }
  [[nodiscard]] std::string GetDrawingName(std::size_t index) const { return m_drawing.GetDrawingName(index); }
  // Merges the area (see TRangeList::MergeCells).
  void MergeCells(std::int32_t firstRow, std::int32_t firstCol, std::int32_t lastRow, std::int32_t lastCol) {
    m_ranges.MergeCells(firstRow, firstCol, lastRow, lastCol);
  }

  // ---- the stores ----
  [[nodiscard]] TCells& Cells() { return m_cells; }
  [[nodiscard]] TCellList& CellList() { return m_cells.CellList(); }
  [[nodiscard]] TSheetLayout& Layout() { return m_layout; }
  [[nodiscard]] const TSheetLayout& Layout() const { return m_layout; }
  [[nodiscard]] TColInfoList& ColInfo() { return m_colInfo; }
  [[nodiscard]] TRangeList& Ranges() { return m_ranges; }
  [[nodiscard]] TDrawing& Drawing() { return m_drawing; }
  [[nodiscard]] TNoteList& Notes() { return m_notes; }
  [[nodiscard]] THLinkList& HLinks() { return m_links; }
  [[nodiscard]] THPageBreakList& HPageBreaks() { return m_hPageBreaks; }
  [[nodiscard]] TVPageBreakList& VPageBreaks() { return m_vPageBreaks; }
  // The sheet's widths and heights as its drawing measures them.
  [[nodiscard]] const TSheetMeasure* Measure() const { return &m_measure; }
  [[nodiscard]] TSheetRecordList& FirstRecords() { return m_firstList; }
  [[nodiscard]] TSheetRecordList& SecondRecords() { return m_secondList; }
  [[nodiscard]] std::int32_t DefaultRowHeight() const { return m_layout.DefaultRowHeight(); }
  [[nodiscard]] std::int32_t DefaultColWidth() const { return m_layout.DefaultColWidth(); }

protected:
  [[nodiscard]] TBaseRecordList& MainRecords() override { return m_firstList; }
  [[nodiscard]] TBaseRecordList& ListHolding(const TBaseRecord& record) override;
  // A new SCL (100%) just after WINDOW2, when the second list holds at least two records.
  void CreateZoomRecord() override;
  void EnsurePaneRecord(bool present) override;

private:
  class Loader;

  void WriteSections(TXlsByteSink& stream, const TXlsCellRange* range);
  [[nodiscard]] bool GetWsBool(std::uint16_t bit, bool fallback) const;
  void SetWsBool(std::uint16_t bit, bool on);
  // Frees every record of the list with one of the ids (forgetting the references).
  void DeleteRecords(TBaseRecordList& list, std::initializer_list<std::uint16_t> ids);

  TSheetRecordList m_firstList;
  TSheetRecordList m_secondList;
  THPageBreakList m_hPageBreaks;
  TVPageBreakList m_vPageBreaks;
  TColInfoList m_colInfo;
  TCells m_cells;
  TRangeList m_ranges;
  // Declared before the drawing, so the drawing goes first and no note frees its box alone.
  TNoteList m_notes;
  TDrawing m_drawing;
  THLinkList m_links;
  TSheetLayout m_layout;
  TSheetLayoutMeasure m_measure;
};

} // namespace foliant
