#pragma once
// Writes a finished report as a PDF document: every stored page metafile is replayed into
// a PDF page of the paper's size, and each page is flushed to the output before the next
// one is unpacked, so memory holds one page at a time (fonts and outlines stay to the end).
// Titles, bookmarks and links marked in the pages become outline entries, destinations and
// link annotations.

#include "report/pdfexport/TReportPdfExportOptions.h"

#include "report/ReportTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace foliant {

class TGDIPages;
class TPdfDocument;
class TPdfOutput;

// The document written one page at a time, by WritePdfToStream over stored pages and by a
// report that streams its pages (TGDIPages::SetPageSink) as each is finished. Errors are
// ReportPdfExportError naming the step or page; what reached `out` must then be thrown away.
class TReportPdfPageWriter {
public:
  // Starts the file: information, fonts and options from `report` (its caption and
  // outlines) and `options`.
  TReportPdfPageWriter(const TGDIPages& report, const TReportPdfExportOptions& options, TPdfOutput& out,
                       std::string_view applicationTitle);
  ~TReportPdfPageWriter();
  TReportPdfPageWriter(const TReportPdfPageWriter&) = delete;
  TReportPdfPageWriter& operator=(const TReportPdfPageWriter&) = delete;

  // One page of the paper's size from its recorded drawing, flushed to `out`. `pageCount`,
  // when known, names the page in errors as "page 2 of 3".
  void WritePage(const TGDIPageContent& page, const std::vector<std::uint8_t>& metafile, int pageCount = 0);
  // Fonts, outlines, the cross-reference table and the trailer.
  void Finish();
  [[nodiscard]] int PagesWritten() const { return m_pages; }

private:
  std::unique_ptr<TPdfDocument> m_document;
  bool m_background = false;
  int m_pages = 0;
};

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
