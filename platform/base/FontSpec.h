#pragma once
// A font as the program's documents describe it: face name, size in points, style, colour.
// Face names are requested names ("Arial"); the drawing layer resolves them to installed faces.

#include "platform/base/Color.h"

#include <cstdint>
#include <string>

namespace foliant {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

struct FontSpec {
  std::string name = "Arial";
  int size = 10;               // points
  TFontStyles style = 0;
  TColor color = clWindowText;
  std::uint8_t charset = 1;    // 1 = default character set

  [[nodiscard]] bool bold() const { return style & fsBold; }
  [[nodiscard]] bool italic() const { return style & fsItalic; }
  [[nodiscard]] bool underline() const { return style & fsUnderline; }
  [[nodiscard]] bool strikeOut() const { return style & fsStrikeOut; }
  bool operator==(const FontSpec&) const = default;
};

} // namespace foliant
