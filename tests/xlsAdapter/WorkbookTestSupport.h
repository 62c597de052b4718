#pragma once
// Whole workbooks for the sheet and workbook tests: the template's workbook stream, a
// workbook loaded from a container's bytes, and saved through the copy-on-write writer into
// a copy of a container (by default the template's).

#include "resources/xls/XlsTemplateResource.h"
#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace foliant::xlstest {

// The "Workbook" stream of a container.
inline Bytes WorkbookStream(std::span<const std::uint8_t> container) {
  TOle2MemorySource source(container);
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  Bytes bytes(file.GetSize());
  file.ReadData(bytes.data(), bytes.size());
  return bytes;
}

inline Bytes TemplateBytes() {
  const auto resource = XlsTemplateResource();
  return Bytes(resource.begin(), resource.end());
}

// Loads Workbook from a workbook stream alone.
inline void LoadWorkbookStream(TWorkbook& workbook, std::span<const std::uint8_t> stream) {
  TMemoryByteSource source(stream);
  workbook.LoadFromStream(source);
}

// Loads Workbook from a container's "Workbook" stream.
inline void LoadWorkbook(TWorkbook& workbook, std::span<const std::uint8_t> container) {
  TOle2MemorySource source(container);
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  workbook.LoadFromStream(file);
}

inline Bytes SaveWorkbookStream(TWorkbook& workbook, bool modified = true) {
  TMemoryByteSink sink;
  workbook.SaveToStream(sink, modified);
  return sink.TakeBytes();
}

// The container with its "Workbook" stream replaced by the workbook (every other stream
// copied unchanged).
inline Bytes SaveWorkbook(TWorkbook& workbook, std::span<const std::uint8_t> container, bool modified = true) {
  TOle2MemorySource source(container);
  TOle2File file(source);
  TOle2MemorySink sink;
  file.BeginCopyWrite(sink, u"Workbook");
  workbook.SaveToStream(file, modified);
  file.FinishCopyWrite();
  return sink.TakeBytes();
}

// The sheet as written, after checking that it wrote the size it announced.
inline Bytes SavedSheet(TSheet& sheet) {
  TMemoryByteSink sink;
  const std::int64_t size = sheet.TotalSize();
  sheet.SaveToStream(sink);
  if (static_cast<std::int64_t>(sink.Bytes().size()) != size) {
    throw std::logic_error("the sheet wrote another size than it announced");
  }
  return sink.TakeBytes();
}

// A workbook made from the template, as the file facade starts a new file.
struct TemplateWorkbook {
  TWorkbook workbook;
  TemplateWorkbook() { LoadWorkbook(workbook, XlsTemplateResource()); }
  TWorkSheet& Sheet(std::int32_t index = 0) { return workbook.GetWorkSheets(index); }
};

} // namespace foliant::xlstest
