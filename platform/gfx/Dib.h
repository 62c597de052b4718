#pragma once
// Device-independent bitmaps as metafile records carry them (MS-EMF 2.2.3, BITMAPINFOHEADER
// followed by the bits, rows bottom-up unless the height is negative).

#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace foliant {

struct DibData {
  std::vector<std::uint8_t> info; // BITMAPINFOHEADER (+ colour table)
  std::vector<std::uint8_t> bits;
};

// A 24-bit BI_RGB DIB of the bitmap (alpha dropped).
DibData encodeDib(const Bitmap& bitmap);

// Decodes 1-, 4-, 8-, 16-, 24- and 32-bit BI_RGB or BI_BITFIELDS bitmaps with a
// BITMAPINFOHEADER (or the old 12-byte core header). Throws EmfFormatError for sizes that
// do not fit the given bytes and for unsupported compression; `recordOffset` names the
// record in the error.
Bitmap decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, std::size_t recordOffset = 0);

} // namespace foliant
