// Rendering an enhanced metafile (one report page) on the canvas.
#include "pdf/TPdfCanvas.h"

#include "pdf/TPdfDocument.h"
#include "pdf/TPdfEnum.h"
#include "platform/gfx/EmfReader.h"

namespace foliant {

void TPdfCanvas::RenderEnhMetafile(std::span<const std::uint8_t> metafile, double scale, double xOffset,
                                   double yOffset, bool textJustification, double horizontalScaleBottom,
                                   double horizontalScaleTop) {
  const EmfReader reader(metafile);
  const double factor = 72.0 / m_doc.ScreenLogPixels();
  OffsetX = xOffset;
  OffsetY = yOffset;
  DevScale = scale * factor;
  TextJustification = textJustification;
  HorizontalScaleBottom = horizontalScaleBottom;
  HorizontalScaleTop = horizontalScaleTop;
  const std::size_t depth = SavedStateCount();
  // The metafile's state changes end with it: its drawing sits in a q/Q pair of its own, and
  // the mapping it set is reset for whatever the canvas draws next.
  const auto resetMapping = [&] {
    Mapping = TPdfDeviceMapping{};
    FactorX = FactorY = factor;
    WorldFactorX = WorldFactorY = 1;
    WorldOffsetX = WorldOffsetY = 0;
    OffsetX = OffsetY = 0;
    DevScale = 1;
    RightToLeft = false;
  };
  GSave();
  try {
    TPdfEnum renderer(*this, reader.header());
    for (const EmfRecordView record : reader) renderer.EnumEmfRecord(record);
    renderer.Finish();
  } catch (...) {
    DiscardCapturedPath();
    if (HasPage() && !m_contentsWritten)
      while (SavedStateCount() > depth) GRestore();
    resetMapping();
    throw;
  }
  GRestore();
  resetMapping();
}

} // namespace foliant
