// Output of the finished pages: printing, and the preview window and PDF export that the
// program plugs in.
#include "report/TGDIPages.h"

#include "platform/gfx/EmfReader.h"
#include "report/IReportPdfExporter.h"
#include "report/IReportUi.h"
#include "report/ReportError.h"

#include <stdexcept>

namespace foliant {
namespace {

PrinterOrientation OrientationOf(const TGDIPageContent& page) {
  return page.WidthPx > page.HeightPx ? PrinterOrientation::Landscape : PrinterOrientation::Portrait;
}

} // namespace

std::string TGDIPages::PrintJobTitle() const { return m_caption.empty() ? m_applicationTitle : m_caption; }

bool TGDIPages::PrintPageRange(int firstPage, int lastPage) {
  if (!m_printer)
    throw ReportError("No printer driver is currently installed.");
  if (PageCount() == 0)
    return false;
  TPageRange range{firstPage, lastPage};
  if (firstPage < 0) {
    range = TPageRange{1, 0};
    if (m_ui) {
      const std::optional<TPageRange> chosen = m_ui->ChoosePrintRange(*m_printer, PageCount());
      if (!chosen)
        return false;
      range = *chosen;
    }
  }
  const std::optional<TPageIndexRange> pages = PagesToPrint(range, PageCount());
  if (!pages)
    return false;
  m_printer->setJobName(PrintJobTitle());
  // The job prints in the document's orientation; Print Setup keeps the user's.
  const PrinterTurnedFor turned(*m_printer, OrientationOf(Page(pages->First)));
  const auto print = [this, range = *pages](Printer& printer) { PrintPages(printer, range); };
  if (m_ui)
    return m_ui->RunPrintJob(*m_printer, pages->Last - pages->First + 1, print);
  print(*m_printer);
  return true;
}

// The printer canvas's origin is the printable area's corner, so the paper rectangle puts
// page pixel (0, 0) on the paper's corner. A page laid out for this paper and resolution
// has exactly the paper's size and is drawn 1:1; any other page is stretched onto the
// paper (laid out for another printer or paper, or at screen resolution).
void TGDIPages::PrintPages(Printer& printer, const TPageIndexRange& pages) {
  const Rect paper = printer.caps().paperRect();
  printer.beginDoc();
  try {
    for (int i = pages.First; i <= pages.Last; ++i) {
      if (i > pages.First)
        printer.newPage();
      // A copy of its own: the job may run on another thread while the preview shows pages.
      const std::vector<std::uint8_t> metafile = PageMetafile(i);
      const EmfReader page(metafile);
      printer.drawPage(page, paper);
    }
    printer.endDoc();
  } catch (...) {
    printer.abort();
    throw;
  }
}

void TGDIPages::ShowPreview() {
  if (!m_ui)
    throw std::logic_error("TGDIPages::ShowPreview: no user interface is set (SetUserInterface)");
  m_ui->ShowPreview(*this);
}

bool TGDIPages::ExportPdfFile(const std::string& fileName, bool showErrorOnFailure, bool launchAfter) {
  if (!m_pdfExporter)
    return false;
  return m_pdfExporter->ExportPdfFile(*this, fileName, showErrorOnFailure, launchAfter);
}

} // namespace foliant
