// A foreign RTF document merged into a cell of the RTF export: its body translated into the
// document, fonts and colours renumbered. Every input gives a document; nothing is thrown.

#include "rtf/TRTFEngine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  TRTFEngine engine;
  engine.MergeRTF(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)engine.GetDocument();
  return 0;
}
