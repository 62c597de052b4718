// The first bytes of a picture, as the Dimensions, Width, Height, Bit Depth and resolution
// columns read them without decoding pixels; a JPEG's segments past the head walked by
// their lengths; a HEIF picture's item tables. Every input gives a header or none.
//
// Input: byte 0 sets the head's length (times 64 bytes), then the file.

#include "platform/props/THeifItems.h"
#include "platform/props/TImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view head = file.substr(0, std::size_t{data[0]} * 64);
  const TImageHeader::ReadAt beyond = [&](std::uint64_t offset, std::size_t length) {
    return offset < file.size() ? std::string(file.substr(static_cast<std::size_t>(offset), length)) : std::string();
  };
  (void)TImageHeader::isJpeg(file);
  (void)TImageHeader::parse(file);
  (void)TImageHeader::parse(head, beyond);
  if (TImageHeader::isJpeg(head)) (void)TImageHeader::jpegWholeSegments(head);
  if (const auto items = THeifItems::parse(file); items && !items->exif.empty()) {
    // The EXIF bytes lie inside the file.
    if (items->exif.data() < file.data() || items->exif.data() + items->exif.size() > file.data() + file.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
