/*
 * Implements Printer over an owned QPrinter, where a job is running exactly while a QPainter
 * exists, so the setup calls refuse changes until it is gone. For PDF output, beginDoc opens an
 * AtomicFileWriter on the chosen file and points the QPrinter at a ScratchFile instead. endDoc
 * ends painting, checks the printer state, points the QPrinter back at the chosen file, then
 * copies the scratch into the writer and commits. abort and every failure go through
 * discardTemporary, which drops the writer and the scratch and restores the chosen file name. caps
 * turns Qt's paper and page rectangles into the GDI-style metrics of PrinterCaps.
 */
#include "platform/print/QtPrinter.h"

#include "platform/gfx/qt/EmfQtRenderer.h"
#include "platform/gfx/qt/QPainterCanvas.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ScratchFile.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace foliant {
namespace {

// Any PaperSize not listed falls to A4, as paperDimensions does.
QPageSize::PageSizeId qtPaper(PaperSize paper) {
  switch (paper) {
  case PaperSize::A3: return QPageSize::A3;
  case PaperSize::A5: return QPageSize::A5;
  case PaperSize::Letter: return QPageSize::Letter;
  case PaperSize::Legal: return QPageSize::Legal;
  case PaperSize::A4:
  default: return QPageSize::A4;
  }
}

} // namespace

QtPrinter::QtPrinter() : QtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinter::QtPrinter(const std::string& printerName) : QtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  m_printer->setPrinterName(QString::fromStdString(printerName));
}

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

std::unique_ptr<QtPrinter> QtPrinter::toPdfFile(const std::filesystem::path& file, int dpi, double marginMm) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(file.string()));
  printer->setResolution(dpi);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
  // make_unique cannot reach the private constructor, hence the explicit new.
  return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer)));
}

void QtPrinter::setSystemPrinter(const std::string& printerName) {
  if (printing())
    throw PrinterError("The printer cannot change during a print job");
  // Clearing the file name first keeps a stale PDF path from staying on the QPrinter once it
  // prints natively.
  m_printer->setOutputFileName(QString());
  m_printer->setOutputFormat(QPrinter::NativeFormat);
  m_printer->setPrinterName(QString::fromStdString(printerName));
}

void QtPrinter::setOutputToFile(const std::filesystem::path& file) {
  if (printing())
    throw PrinterError("The printer cannot change during a print job");
  m_printer->setOutputFormat(QPrinter::PdfFormat);
  m_printer->setOutputFileName(QString::fromStdString(file.string()));
}

bool QtPrinter::printsToFile() const { return m_printer->outputFormat() == QPrinter::PdfFormat; }

std::filesystem::path QtPrinter::outputFile() const {
  // During a PDF job the QPrinter names the scratch file, so the chosen file comes from the
  // writer.
  if (m_pdfFile)
    return m_pdfFile->target();
  return printsToFile() ? std::filesystem::path(m_printer->outputFileName().toStdString()) : std::filesystem::path();
}

// Ending a running job here leaves no scratch, writer or half-begun painter behind.
QtPrinter::~QtPrinter() { abort(); }

bool QtPrinter::anyPrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::vector<std::string> QtPrinter::installedPrinters() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames())
    names.push_back(n.toStdString());
  return names;
}

std::string QtPrinter::defaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

std::string QtPrinter::name() const {
  if (printsToFile())
    return "PDF file " + outputFile().string();
  return m_printer->printerName().trimmed().toStdString();
}

PrinterCaps QtPrinter::caps() const {
  PrinterCaps c;
  // Qt reports one resolution, so both axes share it.
  c.dpiX = c.dpiY = m_printer->resolution();
  const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
  const QRectF page = m_printer->pageRect(QPrinter::DevicePixel);
  c.paperWidthPx = qRound(paper.width());
  c.paperHeightPx = qRound(paper.height());
  // Offsets are where the printable rectangle starts inside the paper; a 5 mm margin at 600 dpi is
  // 5 * 600 / 25.4 = 118.1, stored as 118.
  c.offsetXPx = qRound(page.left() - paper.left());
  c.offsetYPx = qRound(page.top() - paper.top());
  c.pageWidthPx = qRound(page.width());
  c.pageHeightPx = qRound(page.height());
  return c;
}

void QtPrinter::setOrientation(PrinterOrientation orientation) {
  if (printing())
    throw PrinterError("The orientation cannot change during a print job");
  m_printer->setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrinterOrientation QtPrinter::orientation() const {
  return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? PrinterOrientation::Landscape : PrinterOrientation::Portrait;
}

void QtPrinter::setPaperSize(PaperSize paper) {
  if (printing())
    throw PrinterError("The paper cannot change during a print job");
  m_printer->setPageSize(QPageSize(qtPaper(paper)));
}

void QtPrinter::setJobName(const std::string& name) { m_printer->setDocName(QString::fromStdString(name)); }
std::string QtPrinter::jobName() const { return m_printer->docName().toStdString(); }

bool QtPrinter::printing() const { return m_painter != nullptr; }

void QtPrinter::beginDoc() {
  if (printing())
    throw PrinterError("A print job is already running on " + name());
  if (printsToFile()) {
    const std::filesystem::path target = outputFile();
    if (target.empty())
      throw PrinterError("No file was chosen to print to");
    // The writer's target is checked before any page is drawn (a FIFO, a device or a
    // read-only file is refused). Qt writes through a path, into memory: its writes reach
    // the file only through the writer, whose calls a stop can give up.
    auto content = std::make_unique<ScratchFile>();
    // The scratch is made first and moved in only once the writer has accepted the target, so a
    // refused target leaves both members empty and the QPrinter still naming the chosen file.
    m_pdfFile = std::make_unique<AtomicFileWriter>(target);
    m_pdfContent = std::move(content);
    // Every end of the job must undo this redirect through restoreOutputFile.
    m_printer->setOutputFileName(QString::fromStdString(m_pdfContent->path().string()));
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(m_printer.get())) {
    const std::string printerName = name();
    // A printer that will not begin leaves no writer or scratch, and its file name is the chosen
    // one again.
    discardTemporary();
    throw PrinterError("Cannot start a print job on " + printerName);
  }
  m_painter = std::move(painter);
  m_page = 1;
  m_canvas = std::make_unique<QPainterCanvas>(*m_painter, caps().device());
}

void QtPrinter::newPage() {
  if (!printing())
    throw PrinterError("No print job is running");
  // The old canvas goes before the page turns; if newPage then fails, canvas() throws while
  // printing() is still true, so the caller must abort.
  m_canvas.reset();
  if (!m_printer->newPage())
    throw PrinterError("The printer " + name() + " refused a new page");
  ++m_page;
  m_canvas = std::make_unique<QPainterCanvas>(*m_painter, caps().device());
}

void QtPrinter::endPainting() {
  m_canvas.reset();
  // The painter may have stopped being active on its own, so end() is called only when it is still
  // active.
  if (m_painter && m_painter->isActive())
    m_painter->end();
  m_painter.reset();
  m_page = 0;
}

void QtPrinter::endDoc() {
  if (!printing())
    throw PrinterError("No print job is running");
  // Painting ends first because the printer state and the PDF in the scratch are final only once
  // the painter has ended.
  endPainting();
  // Read while m_pdfFile still exists, so the message names the chosen file, not the scratch.
  const std::string printerName = name();
  if (m_printer->printerState() == QPrinter::Error) {
    discardTemporary();
    throw PrinterError("The print job on " + printerName + " failed");
  }
  if (!m_pdfFile)
    return;
  // Moved into locals so the writer and the scratch are released even when a later step throws.
  const std::unique_ptr<AtomicFileWriter> file = std::move(m_pdfFile);
  const std::unique_ptr<ScratchFile> content = std::move(m_pdfContent);
  restoreOutputFile(file->target());
  // An empty scratch throws before anything is copied into the writer or committed.
  if (content->size() == 0)
    throw PrinterError("The PDF output of " + printerName + " is empty");
  content->copyTo(*file);
  file->commit();
}

void QtPrinter::abort() {
  if (!printing())
    return;
  m_printer->abort();
  endPainting();
  discardTemporary();
}

void QtPrinter::discardTemporary() noexcept {
  if (!m_pdfFile)
    return;
  const std::unique_ptr<AtomicFileWriter> file = std::move(m_pdfFile);
  m_pdfContent.reset();
  restoreOutputFile(file->target());
}

// The chosen file is the printer's output file again, for the next job and the dialogs.
void QtPrinter::restoreOutputFile(const std::filesystem::path& file) noexcept {
  m_printer->setOutputFileName(QString::fromStdString(file.string()));
}

Canvas& QtPrinter::canvas() {
  if (!m_canvas)
    throw PrinterError("No print job is running");
  return *m_canvas;
}

void QtPrinter::drawPage(const EmfReader& page, const Rect& target) {
  if (!m_painter)
    throw PrinterError("No print job is running");
  // Normalizing turns a rectangle given with its corners reversed, such as {100, 100, 0, 0}, into
  // left 0, top 0, width 100, height 100.
  const Rect t = target.normalized();
  renderEmf(*m_painter, page, QRectF(t.left, t.top, t.width(), t.height()));
}

} // namespace foliant
