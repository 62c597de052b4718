// The first bytes of a picture, as the Dimensions, Width, Height and Bit Depth columns read
// them without decoding pixels. Every input gives a header or none.

#include "platform/props/TImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  (void)TImageHeader::isJpeg(head);
  (void)TImageHeader::parse(head);
  return 0;
}
