#pragma once
// Font metrics as GDI reports them for a font at a size (TEXTMETRICW): every length in the
// logical units of the canvas that measured them.

#include <cstdint>

namespace foliant {

struct TextMetrics {
  int height = 0;           // ascent + descent
  int ascent = 0;           // from the face's Windows ascent (OS/2 usWinAscent)
  int descent = 0;          // from the face's Windows descent (OS/2 usWinDescent)
  int internalLeading = 0;  // height - em height
  int externalLeading = 0;  // extra line gap the face asks for
  int aveCharWidth = 0;     // OS/2 xAvgCharWidth
  int maxCharWidth = 0;     // hhea advanceWidthMax
  int weight = 400;
  int overhang = 0;
  int digitizedAspectX = 96;
  int digitizedAspectY = 96;
  char16_t firstChar = 0x20;
  char16_t lastChar = 0xFFFC;
  char16_t defaultChar = 0x1F;
  char16_t breakChar = 0x20;
  bool italic = false;
  bool underlined = false;
  bool struckOut = false;
  bool fixedPitch = false;  // true for a monospaced face
  // GDI's tmPitchAndFamily: bit 0 (TMPF_FIXED_PITCH) is set for a VARIABLE-pitch face (GDI's
  // inverted sense), bit 1 vector, bit 2 TrueType; the high nibble is the family.
  std::uint8_t pitchAndFamily = 0;
  std::uint8_t charSet = 0;
};

} // namespace foliant
