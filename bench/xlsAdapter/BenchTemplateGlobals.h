#pragma once
// The template workbook's globals, for the XLS benchmarks.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/RecordFactory.h"

namespace foliant::bench {

inline void LoadTemplateGlobals(TWorkbookGlobals& globals) {
  TOle2MemorySource source(XlsTemplateResource());
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  TRecordHeader header;
  ReadRecordHeader(file, header);
  auto bof = CreateRecordFromStream(file, header);
  TSST unused;
  globals.LoadFromStream(file, header, std::move(bof), unused);
}

} // namespace foliant::bench
