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

  // A paper `width` x `height` twips upright, with one-inch margins all round.
  [[nodiscard]] static TRTFPage Upright(int width, int height) {
    return {.PaperWidth = width, .PaperHeight = height, .MarginLeft = 1440, .MarginRight = 1440,
            .MarginTop = 1440, .MarginBottom = 1440, .Landscape = false};
  }

  // The same paper turned on its side, with one-inch margins all round.
  [[nodiscard]] TRTFPage Turned() const {
    TRTFPage turned = Upright(PaperHeight, PaperWidth);
    turned.Landscape = true;
    return turned;
  }

  bool operator==(const TRTFPage&) const = default;

  // The document formatting words: \paperw \paperh \margl \margr \margt \margb, then
  // \landscape when turned.
  [[nodiscard]] std::string GetText() const;
};

} // namespace foliant
