// A cell text in the grid's small HTML dialect converted by the RTF export. Every input
// gives a document; nothing is thrown.

#include "rtf/TRTFEngine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  TRTFEngine engine;
  engine.AddHTML(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)engine.GetDocument();
  return 0;
}
