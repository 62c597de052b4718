#pragma once
// Colour values as the program stores them: 32-bit, red in the low byte (0x00BBGGRR).
// A value with the high byte 0xFF names a system colour by its low byte; two further
// sentinels mean "no colour" and "the default colour".

#include <cstdint>

namespace foliant {

using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: 0xFF000000 + index.
constexpr TColor systemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF)); }
inline constexpr TColor clScrollBar = systemColor(0);
inline constexpr TColor clBackground = systemColor(1);
inline constexpr TColor clActiveCaption = systemColor(2);
inline constexpr TColor clInactiveCaption = systemColor(3);
inline constexpr TColor clMenu = systemColor(4);
inline constexpr TColor clWindow = systemColor(5);
inline constexpr TColor clWindowFrame = systemColor(6);
inline constexpr TColor clMenuText = systemColor(7);
inline constexpr TColor clWindowText = systemColor(8);
inline constexpr TColor clCaptionText = systemColor(9);
inline constexpr TColor clHighlight = systemColor(13);
inline constexpr TColor clHighlightText = systemColor(14);
inline constexpr TColor clBtnFace = systemColor(15);
inline constexpr TColor clBtnShadow = systemColor(16);
inline constexpr TColor clGrayText = systemColor(17);
inline constexpr TColor clBtnText = systemColor(18);
inline constexpr TColor clInfoText = systemColor(23);
inline constexpr TColor clInfoBk = systemColor(24);

constexpr bool isSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

// The RGB value (0x00BBGGRR) of a colour; system colours resolve to the desktop's
// classic defaults (window white, window text black, button face light grey, ...).
// clNone and clDefault resolve to black.
TColor ColorToRGB(TColor color);

constexpr std::uint8_t redOf(TColor rgb) { return static_cast<std::uint8_t>(rgb & 0xFF); }
constexpr std::uint8_t greenOf(TColor rgb) { return static_cast<std::uint8_t>((rgb >> 8) & 0xFF); }
constexpr std::uint8_t blueOf(TColor rgb) { return static_cast<std::uint8_t>((rgb >> 16) & 0xFF); }
constexpr TColor makeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r | (g << 8) | (b << 16); }

} // namespace foliant
