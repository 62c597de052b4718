#pragma once
// The workbook globals: the first section of the workbook stream, with everything the
// sheets share (fonts, number formats, cell formats, palette, shared strings, the sheet
// list, external references, defined names, the drawing group). Records it does not
// interpret stay in file order; the XF, FONT and FORMAT records and the SST are written
// from their lists.

#include "platform/base/CellArena.h"
#include "platform/base/Color.h"
#include "xlsAdapter/base/XlsCellRange.h"
#include "xlsAdapter/formats/FormatRecords.h"
#include "xlsAdapter/globals/BoundSheetList.h"
#include "xlsAdapter/globals/DrawingGroup.h"
#include "xlsAdapter/globals/References.h"
#include "xlsAdapter/records/BaseSection.h"
#include "xlsAdapter/records/FormulaRecordLists.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/strings/SST.h"

#include <functional>
#include <memory>
#include <string>

namespace foliant {

class TBookBoolRecord;
class TPaletteRecord;
class TPrecisionRecord;
class T1904Record;
class TWindow1Record;

enum class TSheetVisibility : std::uint8_t { Visible = 0, Hidden = 1, VeryHidden = 2 };

// Builds the NAME record of a named range (MakeNameRecordBuilder of xlsAdapter/formula).
using TNameRecordBuilder = std::function<std::unique_ptr<TNameRecord>(const TXlsNamedRange& range)>;

class TWorkbookGlobals final : public TBaseSection {
public:
  TWorkbookGlobals();
  ~TWorkbookGlobals() override;

  void Clear() override;
  // Reads records until the EOF; the SST argument is unused (the globals fill their own).
  void LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                      TSST& sst) override;
  // BOF, TEMPLATE (for a template), the other records (with the FONT, FORMAT and XF lists
  // where the first of each stood), BOUNDSHEETs, references, names, drawing group, SST with
  // EXTSST, EOF. Raises "A section of the workbook is not loaded" without BOF or EOF.
  void SaveToStream(TXlsByteSink& stream) override;
  // The same with only one sheet's BOUNDSHEET and without the drawing group.
  void SaveRangeToStream(TXlsByteSink& stream, std::int32_t sheetIndex, const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalSize() override;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) override;
  [[nodiscard]] std::int64_t TotalRangeSizeForSheet(std::int32_t sheetIndex);

  // ---- sheets ----
  [[nodiscard]] std::size_t SheetCount() const { return m_boundSheets.Count(); }
  [[nodiscard]] std::string GetSheetName(std::size_t index) const;
  void SetSheetName(std::size_t index, std::string_view utf8Name);
  [[nodiscard]] TSheetVisibility GetSheetVisible(std::size_t index) const;
  void SetSheetVisible(std::size_t index, TSheetVisibility visibility);
  [[nodiscard]] std::uint16_t GetSheetOptionFlags(std::size_t index) const;
  void SetSheetPosition(std::size_t index, std::uint32_t streamPosition);
  [[nodiscard]] std::uint16_t ActiveSheet() const;
  void SetActiveSheet(std::uint16_t sheet);
  void SetFirstVisibleTab(std::uint16_t tab);
  // Inserts Count sheets at Position named from Name (made unique); names local to Source
  // (negative: none) are copied for them.
  void InsertSheets(std::int32_t source, std::size_t position, std::int32_t count, std::uint16_t options,
                    std::string_view utf8Name);
  // Refused with "Can't delete a sheet on a file containing macros" for a workbook with a
  // code project.
  void DeleteSheets(std::size_t position, std::int32_t count);
  // The context of a row, column or sheet change in this workbook: InsSheet changes,
  // FormulaSheet holds the records being adjusted; EXTERNSHEET entries map to sheets
  // through the references (an unknown entry maps to no sheet) and name references go
  // through the defined names. The context refers to these globals: use it while they live.
  [[nodiscard]] TSheetInfo MakeSheetInfo(std::int32_t insSheet, std::int32_t formulaSheet);
  void ArrangeNamesForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                             const TSheetInfo& sheetInfo);

  // ---- options ----
  [[nodiscard]] bool Dates1904() const;
  void SetDates1904(bool on);
  [[nodiscard]] bool PrecisionAsDisplayed() const;
  void SetPrecisionAsDisplayed(bool on);
  [[nodiscard]] bool SaveExternalLinkValues() const;
  void SetSaveExternalLinkValues(bool on);
  [[nodiscard]] bool IsTemplate() const { return m_isTemplate; }
  void SetIsTemplate(bool on) { m_isTemplate = on; }
  [[nodiscard]] bool HasMacros() const { return m_hasMacros; }
  [[nodiscard]] const std::u16string& CodeName() const { return m_codeName; }

  // ---- palette ----
  // The PALETTE record's colour, or the default one without a PALETTE record.
  [[nodiscard]] TColor GetColorPalette(int index) const;
  // Adds a default PALETTE record first when there is none.
  void SetColorPalette(int index, TColor color);

  // ---- names ----
  // Replaces a name with the same sheet and text (compared upper-cased) or appends a new
  // one; "Invalid named range: "%s"" for an invalid name.
  void AddName(const TXlsNamedRange& range, const TNameRecordBuilder& build);
  // The index of the last name with that sheet and text (upper-cased), or -1.
  [[nodiscard]] std::int64_t FindName(std::int32_t sheet, std::u16string_view name) const;

  // ---- parts, for the sheets and the facade ----
  [[nodiscard]] TSST& SST() { return m_sst; }
  // Memory for the workbook's text cells (TLabelSSTRecord::CreateFromData).
  [[nodiscard]] TCellArena& CellArena() { return m_cellArena; }
  [[nodiscard]] TXFRecordList& XF() { return m_xf; }
  [[nodiscard]] TFontRecordList& Fonts() { return m_fonts; }
  [[nodiscard]] TFormatRecordList& Formats() { return m_formats; }
  [[nodiscard]] TNameRecordList& Names() { return m_names; }
  [[nodiscard]] const TNameRecordList& Names() const { return m_names; }
  [[nodiscard]] TBoundSheetList& BoundSheets() { return m_boundSheets; }
  [[nodiscard]] TReferences& References() { return *m_references; }
  [[nodiscard]] const TReferences& References() const { return *m_references; }
  [[nodiscard]] TDrawingGroup& DrawingGroup() { return *m_drawingGroup; }
  [[nodiscard]] TBaseRecordList& OtherRecords() { return m_otherRecords; }
  // The drawing engine replaces the kept-bytes form with its own.
  void SetDrawingGroup(std::unique_ptr<TDrawingGroup> group) { m_drawingGroup = std::move(group); }

private:
  void PlaceRecord(std::unique_ptr<TBaseRecord> record);
  void EnsureSubListPlaceHolders();
  void SaveSections(TXlsByteSink& stream, std::int32_t onlySheet);
  void ForgetReferences();

  TCellArena m_cellArena;  // first, so it goes after every member whose records it holds
  TSST m_sst;
  std::unique_ptr<TReferences> m_references;
  TBoundSheetList m_boundSheets;
  TBaseRecordList m_otherRecords;
  TNameRecordList m_names;
  std::unique_ptr<TDrawingGroup> m_drawingGroup;
  TWindow1Record* m_window1 = nullptr;
  T1904Record* m_1904 = nullptr;
  TBookBoolRecord* m_bookBool = nullptr;
  TPrecisionRecord* m_precision = nullptr;
  TPaletteRecord* m_palette = nullptr;
  TXFRecordList m_xf;
  TFontRecordList m_fonts;
  TFormatRecordList m_formats;
  bool m_xfPlaced = false;
  bool m_fontsPlaced = false;
  bool m_formatsPlaced = false;
  std::size_t m_paletteInsertPosition = 0;
  bool m_hasMacros = false;
  bool m_isTemplate = false;
  std::u16string m_codeName;
};

} // namespace foliant
