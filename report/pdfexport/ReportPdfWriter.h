#pragma once
// Writes a finished report as a PDF document: every stored page metafile is replayed into
// a PDF page of the paper's size, and each page is flushed to the output before the next
// one is unpacked, so memory holds one page at a time (fonts and outlines stay to the end).
// Titles, bookmarks and links marked in the pages become outline entries, destinations and
// link annotations.

#include "report/pdfexport/TReportPdfExportOptions.h"

#include <functional>
#include <string_view>

namespace foliant {

class TGDIPages;
class TPdfOutput;

// Writes the whole document to `out`. `applicationTitle` is the /Creator when the options
// name no application. Raises ReportPdfExportError, naming the step or page at fault and
// the cause, when anything fails; what reached `out` is then incomplete and must be thrown
// away (an AtomicFileWriter behind TPdfFileOutput does that unless committed).
// The report must be finished (EndDocument); it is not changed, apart from the buffer
// that unpacks its pages. `pageWritten`, when given, hears after each page its number
// (from 1) and the page count.
void WritePdfToStream(TGDIPages& report, const TReportPdfExportOptions& options, TPdfOutput& out,
                      std::string_view applicationTitle,
                      const std::function<void(int page, int pageCount)>& pageWritten = {});

// A paper length in whole points from a page length in pixels at `dpi` dots per inch
// (4961 pixels at 600 dpi, an A4 width, give 595). ReportPdfExportError for a length or
// resolution that is not positive.
[[nodiscard]] int ReportPagePoints(int pixels, int dpi);

} // namespace foliant
