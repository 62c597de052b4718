/*
 * Turns TColor values into the names shown in the settings summary, and into a darkness measure
 * used to pick readable text colours. ColorDisplayName tries, in order, the table of twenty named
 * colours, clNone, clDefault and the table of thirty system colour names. If none matches, it
 * falls back to hexadecimal text. ColorLuminance reads only the value's three low bytes.
 */
#include "settings/SummaryColors.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace foliant {
namespace {

struct NamedColor {
  TColor color;
  std::string_view name;
};

// The standard colours first, so that a value with two names gets the plain one.
constexpr std::array<NamedColor, 20> kStandardColors = {{
    {clBlack, "Black"},       {clMaroon, "Maroon"},   {clGreen, "Green"},     {clOlive, "Olive"},
    {clNavy, "Navy"},         {clPurple, "Purple"},   {clTeal, "Teal"},       {clGray, "Gray"},
    {clSilver, "Silver"},     {clRed, "Red"},         {clLime, "Lime"},       {clYellow, "Yellow"},
    {clBlue, "Blue"},         {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},       {clWhite, "White"},
    {0xC0DCC0, "MoneyGreen"}, {0xF0CAA6, "SkyBlue"},  {0xF0FBFF, "Cream"},    {0xA4A0A0, "MedGray"},
}};

// System colour n is 0xFF000000 + n.
constexpr std::array<std::string_view, 30> kSystemColorNames = {
    "ScrollBar",     "Background",      "ActiveCaption",      "InactiveCaption",         "Menu",
    "Window",        "WindowFrame",     "MenuText",           "WindowText",              "CaptionText",
    "ActiveBorder",  "InactiveBorder",  "AppWorkSpace",       "Highlight",               "HighlightText",
    "BtnFace",       "BtnShadow",       "GrayText",           "BtnText",                 "InactiveCaptionText",
    "BtnHighlight",  "3DDkShadow",      "3DLight",            "InfoText",                "InfoBk",
    "HotLight",      "GradientActiveCaption", "GradientInactiveCaption", "MenuHighlight", "MenuBar"};

} // namespace

double ColorLuminance(TColor color) {
  // Works on the unsigned bits, so the shifts and masks behave the same for system colours, whose
  // high byte is set.
  const auto bits = static_cast<std::uint32_t>(color);
  const double r = bits & 0xFF;
  const double g = (bits >> 8) & 0xFF;
  const double b = (bits >> 16) & 0xFF;
  // For example, 0xFFFFFF gives 1 - 255/255 = 0, and 0x808080 gives 1 - 128/255 ≈ 0.498, just
  // below the 0.5 at which readableOn switches to white text.
  return 1.0 - (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

std::string ColorDisplayName(TColor color) {
  for (const NamedColor& named : kStandardColors)
    if (named.color == color)
      return std::string(named.name);
  if (color == clNone)
    return "None";
  if (color == clDefault)
    return "Default";
  if (isSystemColor(color)) {
    // The low byte is the system colour's index; an index past the thirty names falls through to
    // the hexadecimal text.
    const std::size_t index = static_cast<std::uint32_t>(color) & 0xFF;
    if (index < kSystemColorNames.size())
      return std::string(kSystemColorNames[index]);
  }
  char hex[16];
  // "%.8X" pads to eight digits, and a 32-bit value never needs more, so the text is always nine
  // characters plus the terminator and fits in the buffer.
  std::snprintf(hex, sizeof hex, "$%.8X", static_cast<unsigned>(static_cast<std::uint32_t>(color)));
  return std::string(hex + 2);
}

} // namespace foliant
