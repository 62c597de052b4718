#pragma once
// The GDI values the canvas and the metafile records share (MS-EMF section 2.1).

#include <cstdint>

namespace foliant {

// Mapping modes (MS-EMF 2.1.21).
enum MapMode : int {
  MM_TEXT = 1,        // one unit = one device pixel, y down
  MM_LOMETRIC = 2,    // 0.1 mm, y up
  MM_HIMETRIC = 3,    // 0.01 mm, y up
  MM_LOENGLISH = 4,   // 0.01 inch, y up
  MM_HIENGLISH = 5,   // 0.001 inch, y up
  MM_TWIPS = 6,       // 1/1440 inch, y up
  MM_ISOTROPIC = 7,   // window/viewport extents, equal scales
  MM_ANISOTROPIC = 8, // window/viewport extents
};

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment flags (SetTextAlign).
inline constexpr std::uint32_t TA_NOUPDATECP = 0;
inline constexpr std::uint32_t TA_UPDATECP = 1;
inline constexpr std::uint32_t TA_LEFT = 0;
inline constexpr std::uint32_t TA_RIGHT = 2;
inline constexpr std::uint32_t TA_CENTER = 6;
inline constexpr std::uint32_t TA_TOP = 0;
inline constexpr std::uint32_t TA_BOTTOM = 8;
inline constexpr std::uint32_t TA_BASELINE = 24;
inline constexpr std::uint32_t TA_RTLREADING = 256;
inline constexpr std::uint32_t TA_HORIZONTAL_MASK = 6;
inline constexpr std::uint32_t TA_VERTICAL_MASK = 24;

// ExtTextOut options.
inline constexpr std::uint32_t ETO_OPAQUE = 0x0002;
inline constexpr std::uint32_t ETO_CLIPPED = 0x0004;
inline constexpr std::uint32_t ETO_GLYPH_INDEX = 0x0010;
inline constexpr std::uint32_t ETO_RTLREADING = 0x0080;
inline constexpr std::uint32_t ETO_PDY = 0x2000;

// DrawText flags.
inline constexpr std::uint32_t DT_TOP = 0x0;
inline constexpr std::uint32_t DT_LEFT = 0x0;
inline constexpr std::uint32_t DT_CENTER = 0x1;
inline constexpr std::uint32_t DT_RIGHT = 0x2;
inline constexpr std::uint32_t DT_VCENTER = 0x4;
inline constexpr std::uint32_t DT_BOTTOM = 0x8;
inline constexpr std::uint32_t DT_WORDBREAK = 0x10;
inline constexpr std::uint32_t DT_SINGLELINE = 0x20;
inline constexpr std::uint32_t DT_EXPANDTABS = 0x40;
inline constexpr std::uint32_t DT_NOCLIP = 0x100;
inline constexpr std::uint32_t DT_EXTERNALLEADING = 0x200;
inline constexpr std::uint32_t DT_CALCRECT = 0x400;
inline constexpr std::uint32_t DT_NOPREFIX = 0x800;
inline constexpr std::uint32_t DT_EDITCONTROL = 0x2000;
inline constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr std::uint32_t DT_RTLREADING = 0x20000;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;

// Raster operations.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr std::uint32_t PATCOPY = 0x00F00021;

} // namespace foliant
