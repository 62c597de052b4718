// A summary property set stream, as the document columns read it from .doc/.xls/.msg
// files: every property the columns show. Damage must end in std::runtime_error.

#include "platform/props/TOlePropertySet.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  try {
    const TOlePropertySet set = TOlePropertySet::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::uint32_t pid = 0; pid < 20; ++pid) {
      (void)set.value(pid).displayText();
      (void)set.duration(pid);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
