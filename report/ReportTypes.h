#pragma once
// The small value types of the report engine: alignments, the layout state a line keeps,
// columns, header and footer lines, page references and finished pages.
// Every length is in pixels of the reference device unless its name says otherwise.

#include "platform/base/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/PackedEmf.h"

#include <cstdint>
#include <string>
#include <vector>

namespace foliant {

enum TReportAlign : std::uint8_t { raLeft = 0, raRight = 1, raCenter = 2, raJustified = 3 };

enum class TLineSpacing : std::uint8_t { lsSingle, lsOneAndHalf, lsDouble };

enum TReportColumnAlign : std::uint8_t { rcaLeft = 0, rcaRight = 1, rcaCenter = 2, rcaCurrency = 3 };

// One text layout: what PushLayout saves and every header or footer line keeps.
struct TSavedState {
  std::string FontName;
  TColor FontColor = clBlack;
  std::uint32_t Flags = 0; // the text-flags word (TextFlags.h)
  std::int32_t LeftMarginPx = 0;
  std::int32_t RightMarginPx = 0;
  bool operator==(const TSavedState&) const = default;
};

struct TColRec {
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  TReportColumnAlign Align = rcaLeft;
  bool Bold = false;
};

struct THeaderFooter {
  std::string Text;
  TSavedState State; // its Flags carry the rule bits and a footer's x position
};

// A bookmark, link or outline target. A bookmark uses only Rect.top; an outline entry
// keeps its level in Rect.bottom.
struct TGDIPagereference {
  int Page = 0; // 1-based
  Rect PageRect;
};

// One finished page. The metafile is packed (platform/gfx/PackedEmf.h); LoadPageMetafile
// unpacks it.
struct TGDIPageContent {
  PackedEmf PackedMetafile;
  std::string Text; // the lines written on the page, each ended by CR LF
  int WidthPx = 0;
  int HeightPx = 0;
  int DpiX = 0;
  int DpiY = 0;
  Rect MarginsPx;   // left, top, right, bottom
  Point OffsetPx;   // printable-area offsets of the reference device
};

} // namespace foliant
