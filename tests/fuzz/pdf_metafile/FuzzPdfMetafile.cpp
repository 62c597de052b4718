// An enhanced metafile rendered into a PDF page the way the report export renders its
// pages, the paper size taken from the metafile's own reference device. Damage must end in
// EmfFormatError (a state stack used too deeply in EPdfInvalidOperation, a device without a
// paper size in ReportPdfExportError).

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfOutput.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/gfx/EmfPlayer.h"
#include "platform/gfx/EmfReader.h"
#include "report/pdfexport/ReportPdfExportError.h"
#include "report/pdfexport/ReportPdfWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  const std::span<const std::uint8_t> metafile(data, size);
  try {
    const EmfReader reader(metafile);
    const DeviceInfo device = deviceOf(reader.header());
    const int width = ReportPagePoints(device.width, device.dpiX);
    const int height = ReportPagePoints(device.height, device.dpiY);
    TPdfDocument document;
    TPdfStringOutput out;
    document.SaveToStreamDirectBegin(out);
    document.SetPageWidthPt(width);
    document.SetPageHeightPt(height);
    document.AddPage();
    document.Canvas().RenderEnhMetafile(metafile, static_cast<double>(document.ScreenLogPixels()) / device.dpiX);
    document.SaveToStreamDirectPageFlush();
    document.SaveToStreamDirectEnd();
  } catch (const EmfFormatError&) {
  } catch (const EPdfInvalidOperation&) {
  } catch (const ReportPdfExportError&) {
  }
  return 0;
}
