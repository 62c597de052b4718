#pragma once
// A picture that a grid cell shows beside its text. The staging grid itself holds only
// texts and check boxes; a caller whose cells carry pictures hands them to the RTF export
// through TGridRTFIOEvents::OnGetCellGraphic.

#include "rtf/RasterImage.h"

#include <vector>

namespace foliant {

enum class TCellGraphicKind {
  Bitmap,    // Picture
  Icon,      // Picture
  ImageList, // ImageIndexes[0] of the export's image list
  Images,    // every image of ImageIndexes from the image list
  Picture,   // Picture, written only with TGridRTFIOOptions::ExportImages
};

struct TCellGraphic {
  TCellGraphicKind Kind = TCellGraphicKind::Bitmap;
  const RasterImage* Picture = nullptr; // not owned; must outlive the export call
  std::vector<int> ImageIndexes = {};
  // Images laid out side by side; otherwise each image is its own paragraph.
  bool SideBySide = false;
  // Placed to the right of the text or below it, so written after the text.
  bool AfterText = false;
};

} // namespace foliant
