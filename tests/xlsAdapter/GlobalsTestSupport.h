#pragma once
// Loading the template's workbook globals for tests.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/RecordFactory.h"

#include <memory>

namespace foliant::xlstest {

// The template's globals; Stream is left at the worksheet's BOF header (in Header).
struct TemplateGlobals {
  TOle2MemorySource source{XlsTemplateResource()};
  TOle2File file{source};
  TWorkbookGlobals globals;
  TRecordHeader header;

  TemplateGlobals() {
    file.SelectStream(std::string_view("Workbook"));
    ReadRecordHeader(file, header);
    auto bof = CreateRecordFromStream(file, header);
    TSST unused;
    globals.LoadFromStream(file, header, std::move(bof), unused);
  }
};

} // namespace foliant::xlstest
