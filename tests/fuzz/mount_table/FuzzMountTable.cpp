// The mount table text (/proc/self/mountinfo) as the Computer folder and the per-volume
// trash folders read it. Malformed lines are skipped; nothing is thrown.

#include "platform/fs/TMountTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const TMountTable table = TMountTable::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)table.volumes();
  return 0;
}
