#pragma once
// The page of an RTF document: paper size and margins in twips. A document that sets none
// gets the reader's default, US Letter with 1.25-inch side margins (the RTF format's
// defaults), which is also what TRTFPage holds unless told otherwise.

#include <string>

namespace foliant {

struct TRTFPage {
  int PaperWidth = 12240;
  int PaperHeight = 15840;
  int MarginLeft = 1800;
  int MarginRight = 1800;
  int MarginTop = 1440;
  int MarginBottom = 1440;
  bool Landscape = false;

  [[nodiscard]] int TextWidth() const { return PaperWidth - MarginLeft - MarginRight; }

  // The same paper turned on its side, with one-inch margins all round.
  [[nodiscard]] static TRTFPage LetterLandscape() {
    return {.PaperWidth = 15840, .PaperHeight = 12240, .MarginLeft = 1440, .MarginRight = 1440,
            .MarginTop = 1440, .MarginBottom = 1440, .Landscape = true};
  }

  // The document formatting words: \paperw \paperh \margl \margr \margt \margb, then
  // \landscape when turned.
  [[nodiscard]] std::string GetText() const;
};

} // namespace foliant
