#pragma once
// A worksheet's stores over the template's workbook globals, for the cell store tests: the
// cells with their column information, merged cells and conditional formats, page breaks
// and the layout accessors; a reader of the stores' records (as the sheet loader places
// them) and a writer of a one-sheet workbook around them.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/cells/Cells.h"
#include "xlsAdapter/cells/ColInfoList.h"
#include "xlsAdapter/cells/ColInfoRecord.h"
#include "xlsAdapter/cells/CondFmt.h"
#include "xlsAdapter/cells/MergedCells.h"
#include "xlsAdapter/cells/PageBreakList.h"
#include "xlsAdapter/cells/RangeList.h"
#include "xlsAdapter/cells/RangeRecords.h"
#include "xlsAdapter/cells/SheetLayout.h"
#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecordLists.h"
#include "xlsAdapter/records/WindowRecords.h"
#include "xlsAdapter/strings/StringRecords.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace foliant {

inline void PrintTo(const TXlsValue& value, std::ostream* os) {
  *os << static_cast<int>(value.Kind()) << ":" << VariantToText(value);
}
inline void PrintTo(const TXlsCellValue& value, std::ostream* os) {
  PrintTo(value.Value, os);
  *os << " XF " << value.XF << (value.IsFormula ? " formula" : "");
}

} // namespace foliant

namespace foliant::xlstest {

struct TestSheet {
  TemplateGlobals t;
  TColInfoList colInfo;
  TCells cells{t.globals, colInfo};
  TRangeList ranges;
  THPageBreakList hBreaks;
  TVPageBreakList vBreaks;
  TSheetRecordList firstList;   // the template sheet's records before WINDOW2
  TSheetRecordList secondList;  // WINDOW2 and after
  TGutsRecord* guts = nullptr;
  TSheetLayout layout{cells, colInfo, firstList, guts};

  TCellList& Cells() { return cells.CellList(); }
  TWorkbookGlobals& Globals() { return t.globals; }
  // The context of a change of this sheet's own rows or columns.
  TSheetInfo Own() { return t.globals.MakeSheetInfo(0, 0); }
  void Set(std::int64_t row, std::int64_t column, TXlsValue value, std::int32_t xf = -1) {
    Cells().SetValue(row, column, TXlsCellValue{std::move(value), xf, false}, false);
  }
  [[nodiscard]] TXlsValue Value(std::int64_t row, std::int64_t column) const {
    return cells.CellList().GetValue(row, column).Value;
  }

  // Reads the rest of the template's sheet (after its BOF) into the two record lists.
  void LoadTemplateSheetRecords() {
    auto bof = CreateRecordFromStream(t.file, t.header);
    m_bof = std::move(bof);
    TBaseRecordList* current = &firstList;
    while (true) {
      auto record = CreateRecordFromStream(t.file, t.header);
      const std::uint16_t id = record->Id();
      if (id == kEofRecordId) {
        m_eof = std::move(record);
        break;
      }
      if (id == kWindow2RecordId) {
        current = &secondList;
      }
      if (id == kGutsRecordId) {
        guts = &RecordAs<TGutsRecord>(*record);
      }
      if (id != 0x0200) {  // DIMENSIONS is written from the cells
        current->AddRecord(std::move(record));
      }
    }
  }

  // The stores alone, in the order a worksheet writes them, and their size.
  void SaveStores(TXlsByteSink& stream) {
    hBreaks.SaveToStream(stream);
    vBreaks.SaveToStream(stream);
    colInfo.SaveToStream(stream);
    cells.SaveToStream(stream);
    ranges.SaveToStream(stream);
  }
  [[nodiscard]] std::int64_t StoresSize() {
    return hBreaks.TotalSize() + vBreaks.TotalSize() + colInfo.TotalSize() + cells.TotalSize() + ranges.TotalSize();
  }

  // The sheet in the order a worksheet writes it.
  void SaveSheet(TXlsByteSink& stream) {
    layout.UpdateGuts();
    m_bof->SaveToStream(stream);
    firstList.SaveToStream(stream);
    hBreaks.SaveToStream(stream);
    vBreaks.SaveToStream(stream);
    colInfo.SaveToStream(stream);
    cells.SaveToStream(stream);
    secondList.SaveToStream(stream);
    ranges.SaveToStream(stream);
    m_eof->SaveToStream(stream);
  }
  [[nodiscard]] std::int64_t SheetSize() {
    return m_bof->TotalSize() + firstList.TotalSize() + hBreaks.TotalSize() + vBreaks.TotalSize() +
           colInfo.TotalSize() + cells.TotalSize() + secondList.TotalSize() + ranges.TotalSize() + m_eof->TotalSize();
  }

  // Copy-writes the template's container with the globals and this sheet.
  void WriteWorkbook(const std::filesystem::path& path) {
    if (!m_bof) {
      LoadTemplateSheetRecords();
    }
    cells.FixRows();
    TOle2File container(t.source);
    TOle2FileSink sink(path);
    container.BeginCopyWrite(sink, u"Workbook");
    t.globals.SetSheetPosition(0, static_cast<std::uint32_t>(t.globals.TotalSize()));
    t.globals.SaveToStream(container);
    const std::uint64_t sheetStart = container.GetPosition();
    const std::int64_t announced = SheetSize();
    SaveSheet(container);
    if (static_cast<std::int64_t>(container.GetPosition() - sheetStart) != announced) {
      throw std::logic_error("the sheet wrote another size than it announced");
    }
    container.FinishCopyWrite();
  }

private:
  std::unique_ptr<TBaseRecord> m_bof;
  std::unique_ptr<TBaseRecord> m_eof;
};

// Places the records of a sheet section (after its BOF, up to its EOF) into the stores the
// way the sheet loader does, and the others into Other.
inline void LoadSheetStores(TXlsByteSource& stream, TRecordHeader& header, TSST& sst, TCells& cells,
                            TColInfoList& colInfo, TRangeList& ranges, TPageBreakList& hBreaks,
                            TPageBreakList& vBreaks, std::vector<std::unique_ptr<TBaseRecord>>& other) {
  TShrFmlaRecordList shared;
  TFormulaRecord* lastFormula = nullptr;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::uint16_t id = header.Id;
    auto record = CreateRecordFromStream(stream, header);
    if (id == kEofRecordId) {
      break;
    }
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(record.get())) {
      label->AttachToSST(sst);
    }
    if (auto* formula = dynamic_cast<TFormulaRecord*>(record.get())) {
      lastFormula = formula;
    }
    if (auto* row = dynamic_cast<TRowRecord*>(record.get())) {
      (void)record.release();
      cells.AddRow(std::unique_ptr<TRowRecord>(row));
    } else if (auto* cell = dynamic_cast<TCellRecord*>(record.get())) {
      (void)record.release();
      cells.AddCell(std::unique_ptr<TCellRecord>(cell));
    } else if (auto* run = dynamic_cast<TMultipleValueRecord*>(record.get())) {
      cells.AddMultipleCells(*run);
    } else if (auto* info = dynamic_cast<TColInfoRecord*>(record.get())) {
      colInfo.LoadFromRecord(*info);
    } else if (id == kMergedCellsRecordId) {
      auto merged = std::make_unique<TMergedCells>();
      merged->LoadFromRecord(*record);
      ranges.Add(std::move(merged));
    } else if (id == kCondFmtRecordId) {
      auto format = std::make_unique<TCondFmt>();
      format->LoadFromStream(*record, stream, header);
      ranges.Add(std::move(format));
    } else if (id == kHPageBreaksRecordId) {
      hBreaks.LoadFromRecord(*record);
    } else if (id == kVPageBreaksRecordId) {
      vBreaks.LoadFromRecord(*record);
    } else if (auto* sharedFormula = dynamic_cast<TShrFmlaRecord*>(record.get())) {
      if (lastFormula == nullptr) {
        RaiseXls(TXlsMessage::ErrorReadingRecords);
      }
      sharedFormula->SetKey(lastFormula->GetRow() + (std::uint32_t{lastFormula->GetColumn()} << 16));
      (void)record.release();
      shared.Add(std::unique_ptr<TShrFmlaRecord>(sharedFormula));
    } else if (id != 0x0200) {
      other.push_back(std::move(record));
    }
  }
  cells.CellList().ExpandSharedFormulas(shared);
  cells.FixRows();
}

// Saves a string table (which gives its entries their indexes) and reads it into Into, as
// a reader of the saved file sees it.
inline void ReloadStrings(TSST& from, TSST& into) {
  TMemoryByteSink sink;
  from.SaveToStream(sink);
  TMemoryByteSource source(sink.Bytes());
  TRecordHeader header;
  ReadRecordHeader(source, header);
  into.LoadFromRecord(*CreateRecordFromStream(source, header));
}

// The (id, data) pairs of a record stream as written (MULRK and the like as they are).
inline std::vector<std::pair<std::uint16_t, TRecordData>> SplitRecords(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::pair<std::uint16_t, TRecordData>> records;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint16_t id = GetWord(bytes, at);
    const std::uint16_t size = GetWord(bytes, at + 2);
    if (at + 4 + size > bytes.size()) {
      throw std::runtime_error("a record runs past the stream");
    }
    records.emplace_back(id, TRecordData(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + size)));
    at += 4 + size;
  }
  if (at != bytes.size()) {
    throw std::runtime_error("trailing bytes after the last record");
  }
  return records;
}

template <typename Saver>
std::vector<std::pair<std::uint16_t, TRecordData>> SavedRecords(Saver save) {
  TMemoryByteSink sink;
  save(sink);
  return SplitRecords(sink.Bytes());
}

} // namespace foliant::xlstest
