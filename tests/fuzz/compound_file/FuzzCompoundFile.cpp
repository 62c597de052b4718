// A compound file as the document columns and the workbook facade meet it: every stream
// read front to back, the summary property set parsed, then the whole file opened as a
// workbook and saved as changed (which computes its formulas' results and copies the
// container). Damage must end in EExcelException (or the
// property set's runtime_error), with work bounded by the input's size.

#include "platform/props/TOlePropertySet.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace {

using namespace foliant;

std::string readSelected(TOle2File& file) {
  std::string bytes;
  std::array<char, 4096> chunk{};
  while (file.GetPosition() < file.GetSize()) {
    const std::uint64_t left = file.GetSize() - file.GetPosition();
    const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    file.ReadData(chunk.data(), n);
    if (bytes.size() < (1u << 20)) bytes.append(chunk.data(), n);
  }
  return bytes;
}

void readStreams(const TOle2Source& source) {
  try {
    TOle2File file(source);
    for (const std::u16string& name : file.EntryNames()) {
      const auto entry = file.FindStream(name);
      if (!entry || entry->Type() != TOle2EntryType::Stream) continue;
      file.SelectStream(name);
      const std::string bytes = readSelected(file);
      if (name == u"\u0005SummaryInformation") {
        try {
          const TOlePropertySet set = TOlePropertySet::parse(bytes);
          (void)set.value(olepid::kTitle);
          (void)set.value(olepid::kLastSaved);
          (void)set.duration(olepid::kEditTime);
        } catch (const std::runtime_error&) {
        }
      }
    }
  } catch (const EExcelException&) {
  }
}

void openWorkbook(const TOle2Source& source) {
  try {
    TXLSFile workbook;
    workbook.CreateWorkbook();
    workbook.OpenStream(source);
    (void)workbook.GetSheetCount();
    workbook.SetModified(true);
    TOle2MemorySink saved;
    workbook.Save(false, {}, &saved);
  } catch (const EExcelException&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TOle2MemorySource source(std::span<const std::uint8_t>(data, size));
  readStreams(source);
  openWorkbook(source);
  return 0;
}
