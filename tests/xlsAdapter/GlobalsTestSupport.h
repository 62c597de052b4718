#pragma once
// Loading the template's workbook globals for tests.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace foliant::xlstest {

// Reads the workbook globals from the start of a workbook stream; Header is left at the
// record after them.
inline void LoadGlobals(TXlsByteSource& stream, TRecordHeader& header, TWorkbookGlobals& globals) {
  ReadRecordHeader(stream, header);
  auto bof = CreateRecordFromStream(stream, header);
  TSST unused;
  globals.LoadFromStream(stream, header, std::move(bof), unused);
}

// The template's globals; Stream is left at the worksheet's BOF header (in Header).
struct TemplateGlobals {
  TOle2MemorySource source{XlsTemplateResource()};
  TOle2File file{source};
  TWorkbookGlobals globals;
  TRecordHeader header;

  TemplateGlobals() {
    file.SelectStream(std::string_view("Workbook"));
    LoadGlobals(file, header, globals);
  }
};

// A workbook file's globals read by our own reader (with DrawingGroup, when given,
// installed first); Header is left at the record after them (the first sheet's BOF).
struct LoadedGlobals {
  TOle2MemorySource source;
  TOle2File container;
  TRecordHeader header;
  TWorkbookGlobals globals;

  explicit LoadedGlobals(const std::vector<std::uint8_t>& file, std::unique_ptr<TDrawingGroup> drawingGroup = nullptr)
      : source(file), container(source) {
    if (drawingGroup) {
      globals.SetDrawingGroup(std::move(drawingGroup));
    }
    container.SelectStream(std::string_view("Workbook"));
    LoadGlobals(container, header, globals);
  }
};

// Copy-writes the template's workbook to Path: its globals as they are now, then its
// worksheet with Cells after the DIMENSIONS record (set to Rows rows and Columns columns).
template <typename CellList>
void WriteTemplateWorkbook(TemplateGlobals& t, const std::filesystem::path& path, CellList& cells, std::uint32_t rows,
                           std::uint16_t columns) {
  auto sheetBof = CreateRecordFromStream(t.file, t.header);
  std::vector<std::unique_ptr<TBaseRecord>> sheet;
  while (sheet.empty() || sheet.back()->Id() != kEofRecordId) {
    sheet.push_back(CreateRecordFromStream(t.file, t.header));
  }
  TOle2File container(t.source);
  TOle2FileSink sink(path);
  container.BeginCopyWrite(sink, u"Workbook");
  t.globals.SetSheetPosition(0, static_cast<std::uint32_t>(t.globals.TotalSize()));
  t.globals.SaveToStream(container);
  if (static_cast<std::int64_t>(container.GetPosition()) != t.globals.TotalSize()) {
    throw std::logic_error("the globals wrote another size than they announced");
  }
  sheetBof->SaveToStream(container);
  for (auto& record : sheet) {
    const bool dimensions = record->Id() == 0x0200;
    if (dimensions) {
      record->SetCardinal(4, rows);
      record->SetWord(10, columns);
    }
    record->SaveToStream(container);
    if (dimensions) {
      for (auto& cell : cells) {
        cell->SaveToStream(container);
      }
    }
  }
  container.FinishCopyWrite();
}

} // namespace foliant::xlstest
