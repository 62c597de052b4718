#pragma once
// A small page that uses every kind of record the recorder writes, shared by the tests.

#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/GdiComment.h"

#include <vector>

namespace foliant::testing {

inline std::vector<std::uint8_t> recordSamplePage() {
  EmfRecorder rec({96, 96, 794, 1123}); // A4 at screen resolution
  LogFont font;
  font.faceName = "Arial";
  font.height = -20;
  rec.setFont(font);
  rec.setBkMode(TRANSPARENT);
  rec.setTextColor(clNavy);
  rec.textOut({50, 40}, "Hello metafile");
  rec.moveTo({0, 40});
  EmitOutlineGdiComment(rec, "Chapter 1", 0);
  EmitLinkGdiComment(rec, {50, 40, 200, 60}, "target");
  rec.setPen({PS_SOLID, 2, clBlack});
  rec.moveTo({50, 70});
  rec.lineTo({400, 70});
  rec.setBrush({BS_SOLID, clSilver});
  rec.rectangle({50, 100, 200, 160});
  rec.fillRect({300, 100, 400, 160});
  const std::vector<Point> poly{{50, 200}, {150, 250}, {250, 200}};
  rec.polyline(poly);
  rec.polygon(poly);
  rec.save();
  rec.intersectClipRect({40, 300, 400, 330});
  font.weight = FW_BOLD;
  rec.setFont(font);
  rec.setTextAlign(TA_BASELINE | TA_RIGHT);
  rec.textOut({400, 320}, "Right \xC3\xA9t\xC3\xA9");
  rec.restore();
  Bitmap bmp(2, 2, 0xFFFF0000);
  bmp.setPixel(1, 1, 0xFF0000FF);
  rec.stretchBitmap({500, 100, 600, 200}, bmp);
  rec.setMapMode(MM_LOMETRIC);
  rec.setBrush({BS_SOLID, clRed});
  rec.fillRect({1000, -2000, 1500, -2500}); // 100 to 150 mm across, 200 to 250 mm down
  return rec.finish();
}

} // namespace foliant::testing
