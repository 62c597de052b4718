#pragma once
// A font request in the layout of a GDI logical font (the LOGFONTW of MS-EMF 2.2.13), so
// that metafile font records carry it unchanged. Heights are in logical units of the
// canvas the font is used on.

#include "platform/base/FontSpec.h"

#include <cstdint>
#include <string>

namespace foliant {

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;
// pitchAndFamily low bits
inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t VARIABLE_PITCH = 2;

struct LogFont {
  std::string faceName = "Arial"; // UTF-8; metafiles keep at most 31 UTF-16 units
  int height = 0;      // < 0: character (em) height; > 0: cell height (ascent + descent); 0: 12 pt
  int width = 0;       // average character width; 0: the face's own proportions
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0; // tenths of a degree
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = DEFAULT_CHARSET;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;

  [[nodiscard]] bool bold() const { return weight >= 600; }
  bool operator==(const LogFont&) const = default;

  // The font of `fontSpec` on a device of `dpi` pixels per inch (height -size x dpi / 72, rounded).
  static LogFont fromFontSpec(const FontSpec& fontSpec, int dpi);
};

} // namespace foliant
