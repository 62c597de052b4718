#pragma once
// Small helpers the RTF tests share.

#include "rtf/TRTFEngine.h"

#include <string>
#include <string_view>

namespace foliant::rtftest {

inline std::string BodyOf(const TRTFEngine& rtf) {
  std::string body, fonts, colors;
  rtf.GetParts(body, fonts, colors);
  return body;
}

// True when the unescaped braces of an RTF text balance and never close an unopened group.
inline bool IsBalanced(std::string_view rtf) {
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\')
      ++i;
    else if (rtf[i] == '{')
      ++depth;
    else if (rtf[i] == '}' && --depth < 0)
      return false;
  }
  return depth == 0;
}

// The start of a grid document: default font and colour, a centred title paragraph, then a
// centred table.
inline void WriteTitleAndTableStart(TRTFEngine& rtf, std::string_view title, bool borders) {
  const FontSpec font;
  rtf.SetFont(font);
  rtf.SetColor(font.color);
  rtf.NewParagraph();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.AddText(title);
  rtf.NewParagraph();
  rtf.StartTable(TRTFAlignment::Center, borders);
}

// A repeatable pseudo-random index below `count`.
inline std::size_t NextRandom(unsigned& seed, std::size_t count) {
  seed = seed * 1103515245 + 12345;
  return (seed >> 16) % count;
}

} // namespace foliant::rtftest
