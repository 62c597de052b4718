/*
 * Stands in for a printer: each page of a job is recorded into an EmfRecorder, and endDoc keeps
 * the finished pages together with the placements made by drawPage. beginDoc, newPage and endDoc
 * go in that order, and the flag m_failNext makes the next beginDoc or newPage throw once.
 */
#include "platform/print/FakePrinter.h"

#include "platform/gfx/EmfPlayer.h"

#include <cmath>

namespace foliant {

FakePrinter::FakePrinter(Config config) : m_config(std::move(config)) {}

PrinterCaps FakePrinter::caps() const {
  const PaperDimensions paper = paperDimensions(m_config.paper);
  PrinterCaps c;
  c.dpiX = c.dpiY = m_config.dpi;
  // Millimetres to pixels, rounded: 210 mm at 300 dpi is 210 * 300 / 25.4 = 2480.3, so 2480.
  int w = static_cast<int>(std::lround(paper.widthMm * m_config.dpi / 25.4));
  int h = static_cast<int>(std::lround(paper.heightMm * m_config.dpi / 25.4));
  if (m_orientation == PrinterOrientation::Landscape)
    std::swap(w, h);
  c.paperWidthPx = w;
  c.paperHeightPx = h;
  c.offsetXPx = c.offsetYPx = m_config.offsetPx;
  // The page is the paper less the offset on both sides: 2480 - 2 * 50 = 2380.
  c.pageWidthPx = w - 2 * m_config.offsetPx;
  c.pageHeightPx = h - 2 * m_config.offsetPx;
  return c;
}

void FakePrinter::setOrientation(PrinterOrientation orientation) {
  if (printing())
    throw PrinterError("The orientation cannot change during a print job");
  m_orientation = orientation;
}

void FakePrinter::setPaperSize(PaperSize paper) {
  if (printing())
    throw PrinterError("The paper cannot change during a print job");
  m_config.paper = paper;
}

void FakePrinter::checkFailure(const char* what) {
  if (m_failNext) {
    // Cleared before the throw so that only one call fails.
    m_failNext = false;
    throw PrinterError(std::string("Printer \"") + m_config.name + "\" failed to " + what);
  }
}

void FakePrinter::startPage() { m_recorder = std::make_unique<EmfRecorder>(caps().device()); }

void FakePrinter::beginDoc() {
  if (printing())
    throw PrinterError("A print job is already running on \"" + m_config.name + "\"");
  checkFailure("start the job");
  m_current.clear();
  m_placements.clear();
  startPage();
}

void FakePrinter::newPage() {
  if (!printing())
    throw PrinterError("No print job is running");
  checkFailure("start a new page");
  m_current.push_back(m_recorder->finish());
  startPage();
}

void FakePrinter::endDoc() {
  if (!printing())
    throw PrinterError("No print job is running");
  m_current.push_back(m_recorder->finish());
  m_recorder.reset();
  // The finished job replaces the pages of the previous one; abort leaves them as they were.
  m_pages = std::move(m_current);
  m_current.clear();
  ++m_finishedJobs;
  m_lastJobName = m_jobName;
}

void FakePrinter::abort() {
  if (!printing())
    return;
  m_recorder.reset();
  m_current.clear();
  ++m_abortedJobs;
}

Canvas& FakePrinter::canvas() {
  if (!m_recorder)
    throw PrinterError("No print job is running");
  return *m_recorder;
}

void FakePrinter::drawPage(const EmfReader& page, const Rect& target) {
  if (!m_recorder)
    throw PrinterError("No print job is running");
  const Rect t = target.normalized();
  // The normalized target and the page's own device size are recorded before the page is played at
  // the target's top-left corner.
  m_placements.push_back({pageNumber(), t, page.header().devicePixels});
  playEmf(page, *m_recorder, {t.left, t.top});
}

} // namespace foliant
