#pragma once
// The printer behind a small interface: device capabilities, orientation, paper, job name,
// and a print job of pages drawn on a Canvas. Backends: QtPrinter (QPrinter, CUPS or a PDF
// file) and FakePrinter (records each page as a metafile; for tests and machines without a
// printer).
//
// Coordinates: a page canvas has the printer's resolution and its origin at the corner of
// the printable area, as a GDI printer context has; the paper's corner is at
// (-offsetX, -offsetY).
//
// A job: beginDoc(), draw on canvas(), newPage() between pages, endDoc(). A job that fails
// half-way must be ended with abort(), which discards it (no partial output file, nothing
// left queued where the backend can cancel). Each page starts with a fresh canvas state;
// canvas() returns the current page's canvas and must be fetched again after newPage().

#include "platform/gfx/Canvas.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/Geometry.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace foliant {

class PrinterError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The user stopped the job (WatchedPrinter); the job is aborted like any failed one.
class PrintCancelled : public PrinterError {
public:
  using PrinterError::PrinterError;
};

enum class PrinterOrientation { Portrait = 0, Landscape = 1 };

enum class PaperSize { A4, A3, A5, Letter, Legal };

struct PrinterCaps {
  int dpiX = 600;            // LOGPIXELSX
  int dpiY = 600;            // LOGPIXELSY
  int paperWidthPx = 0;      // PHYSICALWIDTH
  int paperHeightPx = 0;     // PHYSICALHEIGHT
  int offsetXPx = 0;         // PHYSICALOFFSETX: paper edge to printable area
  int offsetYPx = 0;         // PHYSICALOFFSETY
  int pageWidthPx = 0;       // HORZRES: printable width
  int pageHeightPx = 0;      // VERTRES: printable height

  [[nodiscard]] double paperWidthMm() const { return paperWidthPx * 25.4 / dpiX; }
  [[nodiscard]] double paperHeightMm() const { return paperHeightPx * 25.4 / dpiY; }
  [[nodiscard]] double pageWidthMm() const { return pageWidthPx * 25.4 / dpiX; }   // HORZSIZE
  [[nodiscard]] double pageHeightMm() const { return pageHeightPx * 25.4 / dpiY; } // VERTSIZE
  // The paper and the printable area in page-canvas pixels.
  [[nodiscard]] Rect paperRect() const { return {-offsetXPx, -offsetYPx, paperWidthPx - offsetXPx, paperHeightPx - offsetYPx}; }
  [[nodiscard]] Rect pageRect() const { return {0, 0, pageWidthPx, pageHeightPx}; }
  [[nodiscard]] DeviceInfo device() const { return {dpiX, dpiY, pageWidthPx, pageHeightPx}; }
};

class Printer {
public:
  virtual ~Printer() = default;

  [[nodiscard]] virtual std::string name() const = 0;
  [[nodiscard]] virtual PrinterCaps caps() const = 0;
  virtual void setOrientation(PrinterOrientation orientation) = 0;
  [[nodiscard]] virtual PrinterOrientation orientation() const = 0;
  virtual void setPaperSize(PaperSize paper) = 0;
  virtual void setJobName(const std::string& name) = 0;
  [[nodiscard]] virtual std::string jobName() const = 0;

  // Starts a job with its first page; throws PrinterError when the printer refuses.
  virtual void beginDoc() = 0;
  // Ends the current page and starts the next; throws PrinterError.
  virtual void newPage() = 0;
  // Finishes the job; throws PrinterError when the output cannot be completed.
  virtual void endDoc() = 0;
  // Cancels a running job and discards its output; does nothing when no job runs.
  virtual void abort() = 0;
  [[nodiscard]] virtual bool printing() const = 0;
  // 1-based number of the page being drawn (0 outside a job).
  [[nodiscard]] virtual int pageNumber() const = 0;
  // The current page's canvas; throws PrinterError outside a job.
  virtual Canvas& canvas() = 0;
  // Draws a recorded page (a metafile) on the current page so that its whole reference
  // surface fills `target` (page-canvas pixels): at (-offsetX, -offsetY) with the page's
  // own size to print it unscaled, or a paper-sized rectangle to fit another printer.
  // Throws PrinterError outside a job.
  virtual void drawPage(const EmfReader& page, const Rect& target) = 0;
  // Whether whoever runs the job asked it to stop: a long step before the first page (the
  // page count of a long list) ends early. The pages themselves stop at the next page.
  [[nodiscard]] virtual bool stopRequested() const { return false; }
  // Told by a job that counts its pages before the first (a grid print) how many it prints,
  // so that whoever runs it can show "page N of M".
  virtual void announcePageCount(int pages) { (void)pages; }
};

// Turns a printer to one output's orientation for as long as it lives, then back: an
// output's page never replaces the orientation the user chose in Print Setup.
class PrinterTurnedFor {
public:
  PrinterTurnedFor(Printer& printer, PrinterOrientation orientation)
      : m_printer(printer), m_chosen(printer.orientation()) {
    if (m_chosen != orientation)
      m_printer.setOrientation(orientation);
  }
  // A job still running (only a failure ends one early) cannot be turned; it is left as it is.
  ~PrinterTurnedFor() {
    if (m_printer.printing() || m_printer.orientation() == m_chosen)
      return;
    try {
      m_printer.setOrientation(m_chosen);
    } catch (const PrinterError&) {
    }
  }
  PrinterTurnedFor(const PrinterTurnedFor&) = delete;
  PrinterTurnedFor& operator=(const PrinterTurnedFor&) = delete;

private:
  Printer& m_printer;
  PrinterOrientation m_chosen;
};

// Paper sizes in millimetres (portrait).
struct PaperDimensions {
  double widthMm;
  double heightMm;
};
PaperDimensions paperDimensions(PaperSize paper);

// The paper of a locale such as "de_DE.UTF-8" or "en_US", from its LC_PAPER data; a locale
// that is not installed, "C", "POSIX" and "" have the C locale's (A4), as the C library
// gives them.
[[nodiscard]] PaperSize PaperSizeOfLocale(std::string_view localeName);

// The paper of the user's locale: the process's LC_PAPER when it is a locale of its own, else
// the one the environment names (LC_ALL, LC_PAPER, LANG).
[[nodiscard]] PaperSize UserLocalePaperSize();

} // namespace foliant
