// Reading a worksheet section into the stores, and the new sheet taken from the
// empty-workbook template.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/cells/CellList.h"
#include "xlsAdapter/cells/ColInfoRecord.h"
#include "xlsAdapter/cells/CondFmt.h"
#include "xlsAdapter/cells/DimensionsRecord.h"
#include "xlsAdapter/cells/MergedCells.h"
#include "xlsAdapter/cells/RangeRecords.h"
#include "xlsAdapter/cells/RowRecord.h"
#include "xlsAdapter/drawing/DrawingRecords.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecordLists.h"
#include "xlsAdapter/records/SheetListRecords.h"
#include "xlsAdapter/records/SpecialRecords.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/sheet/SheetRecordCast.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/strings/StringRecords.h"

namespace foliant {
namespace {

constexpr std::uint16_t kCharacterWidth = 293;  // 1/256 of a character per DEFCOLWIDTH unit, as readers take it
constexpr std::uint16_t kStandardDefColWidth = 8;

} // namespace

// The state of one worksheet read: where unplaced records go, the formula the records
// after it belong to, the shared formulas until the cells take them, and how the default
// column width was given.
class TWorkSheet::Loader {
public:
  Loader(TWorkSheet& sheet, TXlsByteSource& stream, TRecordHeader& header, TSST& sst)
      : m_sheet(sheet), m_stream(stream), m_header(header), m_sst(sst), m_current(&sheet.m_firstList) {}

  // Reads records until the EOF.
  void Run() {
    for (;;) {
      const std::uint16_t id = m_header.Id;
      std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(m_stream, m_header);
      Note(*record);
      Place(std::move(record));
      if (id == kEofRecordId) {
        return;
      }
    }
  }

  // Once every record is read: the notes find their boxes, the formulas their shared
  // tokens, the objects their measured places, and every row with cells its ROW record.
  void Finish() {
    m_sheet.m_notes.LinkDrawing(m_sheet.m_drawing);
    m_sheet.m_cells.CellList().ExpandSharedFormulas(m_shared);
    m_sheet.m_drawing.SaveAnchorPositions(m_sheet.Measure());
    m_sheet.FixRows();
  }

private:
  // What a record tells the sheet before it is placed.
  void Note(TBaseRecord& record) {
    const std::uint16_t id = record.Id();
    if (id == kWindow2RecordId) {
      m_current = &m_sheet.m_secondList;
    }
    m_sheet.AssignSheetRecord(record);
    if (auto* formula = dynamic_cast<TFormulaRecord*>(&record)) {
      m_lastFormula = formula;
    } else if (auto* defColWidth = dynamic_cast<TDefColWidthRecord*>(&record)) {
      if (!(m_standardWidth && defColWidth->Width() == kStandardDefColWidth)) {
        m_lastDefColWidth = defColWidth->Width();
        m_sheet.m_layout.SetDefaultColWidth(kCharacterWidth * defColWidth->Width());
      }
    } else if (auto* standardWidth = dynamic_cast<TStandardWidthRecord*>(&record)) {
      if (m_lastDefColWidth == kStandardDefColWidth) {
        m_standardWidth = true;
        m_sheet.m_layout.SetDefaultColWidth(standardWidth->Width());
      }
    } else if (auto* rowHeight = dynamic_cast<TDefRowHeightRecord*>(&record)) {
      m_sheet.m_layout.SetDefaultRowHeight(rowHeight->Height());
    } else if (auto* label = dynamic_cast<TLabelSSTRecord*>(&record)) {
      label->AttachToSST(m_sst);
    }
  }

  // Puts the record into the first store that takes it, else into the current list.
  void Place(std::unique_ptr<TBaseRecord> record) {
    const std::uint16_t id = record->Id();
    if (id == kBofRecordId) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    if (id == kDrawingRecordId) {
      m_sheet.m_drawing.LoadFromStream(m_stream, m_header, std::move(record));
    } else if (dynamic_cast<TIgnoreRecord*>(record.get()) != nullptr) {
      return;
    } else if (id == kDimensionsRecordId) {
      m_sheet.m_dimensionsAsRead = record->Data();
    } else if (auto note = TakeRecordAs<TNoteRecord>(record)) {
      m_sheet.m_notes.AddRecord(std::move(note));
    } else if (auto* colInfo = dynamic_cast<TColInfoRecord*>(record.get())) {
      m_sheet.m_colInfo.LoadFromRecord(*colInfo);
    } else if (auto cell = TakeRecordAs<TCellRecord>(record)) {
      m_sheet.m_cells.AddCell(std::move(cell));
    } else if (auto* run = dynamic_cast<TMultipleValueRecord*>(record.get())) {
      m_sheet.m_cells.AddMultipleCells(*run);
    } else if (auto row = TakeRecordAs<TRowRecord>(record)) {
      m_sheet.m_cells.AddRow(std::move(row));
    } else {
      PlaceOther(std::move(record));
    }
  }

  void PlaceOther(std::unique_ptr<TBaseRecord> record) {
    const std::uint16_t id = record->Id();
    if (id == kCondFmtRecordId) {
      auto format = std::make_unique<TCondFmt>();
      format->LoadFromStream(*record, m_stream, m_header);
      m_sheet.m_ranges.Add(std::move(format));
    } else if (id == kMergedCellsRecordId) {
      auto merged = std::make_unique<TMergedCells>();
      merged->LoadFromRecord(*record);
      m_sheet.m_ranges.Add(std::move(merged));
    } else if (auto link = TakeRecordAs<THLinkRecord>(record)) {
      m_sheet.m_links.Add(std::move(link));
    } else if (auto shared = TakeRecordAs<TShrFmlaRecord>(record)) {
      const TFormulaRecord& formula = RequireLastFormula();
      shared->SetKey(formula.GetRow() + (std::uint32_t{formula.GetColumn()} << 16));
      m_shared.Add(std::move(shared));
    } else if (id == kHPageBreaksRecordId) {
      m_sheet.m_hPageBreaks.LoadFromRecord(*record);
    } else if (id == kVPageBreaksRecordId) {
      m_sheet.m_vPageBreaks.LoadFromRecord(*record);
    } else if (auto* text = dynamic_cast<TStringRecord*>(record.get())) {
      RequireLastFormula().SetFormulaValue(TXlsValue::Text(Utf16ToUtf8(text->Text())));
    } else if (auto array = TakeRecordAs<TArrayRecord>(record)) {
      RequireLastFormula().SetArrayRecord(std::move(array));
    } else if (id == kEofRecordId) {
      m_sheet.m_eof = std::move(record);
    } else if (auto codeName = TakeRecordAs<TCodeNameRecord>(record)) {
      m_sheet.SetCodeNameRecord(std::move(codeName));
    } else {
      m_current->AddRecord(std::move(record));
    }
  }

  TFormulaRecord& RequireLastFormula() const {
    if (m_lastFormula == nullptr) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    return *m_lastFormula;
  }

  TWorkSheet& m_sheet;
  TXlsByteSource& m_stream;
  TRecordHeader& m_header;
  TSST& m_sst;
  TBaseRecordList* m_current;
  TShrFmlaRecordList m_shared;
  TFormulaRecord* m_lastFormula = nullptr;  // held by the cells once placed
  bool m_standardWidth = false;
  std::uint16_t m_lastDefColWidth = kStandardDefColWidth;
};

void TWorkSheet::LoadFromStream(TXlsByteSource& stream, TRecordHeader& header, std::unique_ptr<TBaseRecord> bof,
                                TSST& sst) {
  Clear();
  Loader loader(*this, stream, header, sst);
  loader.Run();
  loader.Finish();
  m_bof = std::move(bof);
}

void TWorkSheet::LoadEmptySheet() {
  TOle2MemorySource source(XlsTemplateResource());
  TOle2File container(source);
  container.SelectStream(std::string_view("Workbook"));
  TRecordHeader header;
  ReadRecordHeader(container, header);
  // The template's globals are passed over: this sheet uses the workbook's own.
  for (bool eof = false; !eof;) {
    eof = header.Id == kEofRecordId;
    (void)CreateRecordFromStream(container, header);
  }
  if (header.Id != kBofRecordId) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
  std::unique_ptr<TBaseRecord> bof = CreateRecordFromStream(container, header);
  LoadFromStream(container, header, std::move(bof), m_globals.SST());
}

} // namespace foliant
