#pragma once
// Loading the template's workbook globals for tests.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <memory>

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

} // namespace foliant::xlstest
