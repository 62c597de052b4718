#pragma once
// The engine's plain description of a cell's look, from which XF and FONT records are made
// (and back). Colours are 1-based palette positions (1 is the palette's first colour).

#include <cstdint>
#include <string>

namespace foliant {

// Prefixed "x" so that they never meet the drawing layer's TFontStyle values (platform/base/FontSpec.h).
enum TXlsFontStyle : std::uint8_t {
  xfsBold = 1,
  xfsItalic = 2,
  xfsStrikeOut = 4,
  xfsSuperscript = 8,
  xfsSubscript = 16,
};

enum TXlsUnderline : std::uint8_t { xuNone = 0, xuSingle = 1, xuDouble = 2, xuSingleAccounting = 3, xuDoubleAccounting = 4 };

struct TXlsFont {
  std::string Name;             // UTF-8
  std::uint16_t Height = 200;   // twentieths of a point
  std::int32_t ColorIndex = 0;  // 1-based palette position
  std::uint8_t Style = 0;       // TXlsFontStyle bits
  std::uint8_t Underline = xuNone;
  std::uint8_t Family = 0;
  std::uint8_t CharSet = 0;
  friend bool operator==(const TXlsFont&, const TXlsFont&) = default;
};

struct TXlsBorder {
  std::int32_t Style = 0;
  std::int32_t Color = 0;  // 1-based palette position
  friend bool operator==(const TXlsBorder&, const TXlsBorder&) = default;
};

struct TXlsFormat {
  TXlsFont Font;
  TXlsBorder Left, Right, Top, Bottom, Diagonal;
  std::uint8_t DiagonalKind = 0;   // bit 0 down, bit 1 up
  std::string Format;              // number format text (UTF-8); empty is General
  std::int32_t FillPattern = 1;    // 1-based: 1 is no fill
  std::int32_t PatternFgColor = 0;
  std::int32_t PatternBgColor = 0;
  std::uint8_t HAlignment = 0;
  std::uint8_t VAlignment = 0;
  bool Locked = true;
  bool Hidden = false;
  std::int32_t ParentStyle = 0;
  bool WrapText = false;
  bool ShrinkToFit = false;
  std::uint8_t Rotation = 0;
  std::uint8_t Indent = 0;
  friend bool operator==(const TXlsFormat&, const TXlsFormat&) = default;
};

} // namespace foliant
