/*
 * Reads and writes one directory entry held as a 128-byte copy, at fixed offsets: the name at 0
 * with its byte length at 64, the links at 68, 72 and 76, the start sector at 116, and the size as
 * two 32-bit halves at 120 and 124.
 */
#include "xlsAdapter/ole2/Ole2Directory.h"

#include "xlsAdapter/base/XlsBuffer.h"

#include <algorithm>

namespace foliant {

TOle2Directory::TOle2Directory(const std::uint8_t* image) { std::copy_n(image, m_image.size(), m_image.begin()); }

std::u16string TOle2Directory::Name() const {
  const std::uint16_t length = GetWord(m_image, 64);
  if (length < 2 || length > 64) {
    return {};
  }
  const std::size_t bytes = length - 2u;  // the terminating NUL dropped
  std::u16string name;
  // Only whole 16-bit units are read: length 10 leaves 8 bytes and four characters, and length 11
  // leaves 9 bytes and still four.
  for (std::size_t i = 0; i + 2 <= bytes; i += 2) {
    name += static_cast<char16_t>(GetWord(m_image, i));
  }
  return name;
}

void TOle2Directory::SetLinks(std::uint32_t left, std::uint32_t right, std::uint32_t child) {
  SetField(68, left);
  SetField(72, right);
  SetField(76, child);
}

void TOle2Directory::SetStreamSize(std::uint64_t size) {
  SetField(120, static_cast<std::uint32_t>(size));
  SetField(124, static_cast<std::uint32_t>(size >> 32));
}

void TOle2Directory::Clear() {
  // Zeroes the name, its length, the type (0 is Empty) and the colour, and then everything from
  // offset 80 on, including the start sector and the size.
  std::fill(m_image.begin(), m_image.begin() + 68, std::uint8_t{0});
  SetLinks(kOle2NoStream, kOle2NoStream, kOle2NoStream);
  std::fill(m_image.begin() + 80, m_image.end(), std::uint8_t{0});
}

std::uint32_t TOle2Directory::Field(std::size_t offset) const { return GetCardinal(m_image, offset); }

void TOle2Directory::SetField(std::size_t offset, std::uint32_t value) { SetCardinal(m_image, offset, value); }

} // namespace foliant
