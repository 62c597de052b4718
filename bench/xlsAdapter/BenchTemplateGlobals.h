#pragma once
// The template workbook (its globals, or all of it) for the XLS benchmarks, and a
// workbook saved into a copy of the template's container.

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/RecordFactory.h"
#include "xlsAdapter/workbook/Workbook.h"

#include <cstddef>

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

inline void LoadTemplateWorkbook(TWorkbook& workbook) {
  TOle2MemorySource source(XlsTemplateResource());
  TOle2File container(source);
  container.SelectStream(std::string_view("Workbook"));
  workbook.LoadFromStream(container);
}

// Saves the workbook (as changed or not) into a copy of the template's container; returns
// the file's size.
inline std::size_t SaveIntoTemplateContainer(TWorkbook& workbook, bool modified) {
  TOle2MemorySource source(XlsTemplateResource());
  TOle2File container(source);
  TOle2MemorySink sink;
  container.BeginCopyWrite(sink, u"Workbook");
  workbook.SaveToStream(container, modified);
  container.FinishCopyWrite();
  return sink.TakeBytes().size();
}

} // namespace foliant::bench
