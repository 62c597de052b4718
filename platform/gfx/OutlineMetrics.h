#pragma once
// Size-independent metrics of a face in its design units, from the sfnt tables ('head',
// 'hhea', 'OS/2', 'post'): what a PDF font descriptor and GDI's OUTLINETEXTMETRIC carry.

#include <cstdint>

namespace foliant {

struct OutlineMetrics {
  int unitsPerEm = 1000;
  // Font bounding box over all glyphs ('head' xMin, yMin, xMax, yMax), y upward.
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int ascender = 0;          // typographic ascender (OS/2 sTypoAscender, else hhea)
  int descender = 0;         // typographic descender, negative below the baseline
  int lineGap = 0;           // typographic line gap
  int winAscent = 0;         // OS/2 usWinAscent (else hhea ascender)
  int winDescent = 0;        // OS/2 usWinDescent, positive (else -hhea descender)
  int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  int capHeight = 0;         // OS/2 sCapHeight, else the height of 'H', else 70 % of the em
  int xHeight = 0;           // OS/2 sxHeight, else the height of 'x'
  int avgCharWidth = 0;      // OS/2 xAvgCharWidth
  int maxAdvanceWidth = 0;   // hhea advanceWidthMax
  double italicAngle = 0;    // degrees, counter-clockwise from vertical ('post'); GDI reports tenths
  int underlinePosition = 0; // 'post', negative below the baseline
  int underlineThickness = 0;
  int strikeoutPosition = 0; // OS/2 yStrikeoutPosition
  int strikeoutSize = 0;
  int weightClass = 400;     // OS/2 usWeightClass
  std::uint16_t fsType = 0;  // OS/2 embedding permissions
  std::uint8_t panose[10] = {};
  bool fixedPitch = false;   // 'post' isFixedPitch or a monospaced face
  bool symbolEncoding = false; // the face has a (3,0) symbol cmap and no Unicode one
};

} // namespace foliant
