#pragma once
// Typed, bounds-checked decoders for the metafile records the layer writes and most readers
// need (MS-EMF section 2.3). Each throws EmfFormatError when a record's fields or the data
// they point to do not fit inside the record. Records not covered here are read field by
// field through EmfRecordView.

#include "platform/gfx/Canvas.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/LogFont.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace foliant {

struct EmfExtTextOut {           // EMR_EXTTEXTOUTW (and A, widened)
  Rect bounds;
  std::uint32_t graphicsMode = 1;
  float exScale = 0, eyScale = 0;
  Point reference;
  std::uint32_t options = 0;
  Rect rect;
  std::u16string text;
  std::vector<int> dx;           // empty when the record has no spacing array
};
EmfExtTextOut decodeExtTextOut(const EmfRecordView& r);

struct EmfFontObject {           // EMR_EXTCREATEFONTINDIRECTW
  std::uint32_t handle = 0;
  LogFont font;
};
EmfFontObject decodeExtCreateFont(const EmfRecordView& r);

struct EmfPenObject {            // EMR_CREATEPEN and EMR_EXTCREATEPEN (style masked to PS_ values)
  std::uint32_t handle = 0;
  Pen pen;
};
EmfPenObject decodeCreatePen(const EmfRecordView& r);

struct EmfBrushObject {          // EMR_CREATEBRUSHINDIRECT
  std::uint32_t handle = 0;
  Brush brush;
};
EmfBrushObject decodeCreateBrush(const EmfRecordView& r);

struct EmfStretchDib {           // EMR_STRETCHDIBITS
  Rect bounds;
  Point dest;
  Size destSize;
  Point src;
  Size srcSize;
  std::uint32_t usage = 0;
  std::uint32_t rop = 0;
  std::span<const std::uint8_t> info; // BITMAPINFO; empty when the record has none
  std::span<const std::uint8_t> bits;
};
EmfStretchDib decodeStretchDib(const EmfRecordView& r);

struct EmfBitBlt {               // EMR_BITBLT (cx/cy of the destination)
  Rect bounds;
  Point dest;
  Size destSize;
  std::uint32_t rop = 0;
  Point src;
  std::span<const std::uint8_t> info; // empty for a pattern blit
  std::span<const std::uint8_t> bits;
};
EmfBitBlt decodeBitBlt(const EmfRecordView& r);

// Points of EMR_POLYLINE/POLYGON (32-bit) and their 16-bit forms, with the count checked.
std::vector<Point> decodePolyPoints(const EmfRecordView& r);

// The data of an EMR_GDICOMMENT.
std::span<const std::uint8_t> decodeGdiComment(const EmfRecordView& r);

} // namespace foliant
