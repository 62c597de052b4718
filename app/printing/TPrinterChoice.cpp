/*
 * Holds one QtPrinter, created on first use, and hands the same object to every caller. Each
 * accessor goes through printer(), which may also give a printer without a destination the
 * fallback file. current() reads the printer into a TPrinterSetup, and choose() writes one into
 * it, so anyone already holding it sees the change.
 */
#include "app/printing/TPrinterChoice.h"

#include "platform/print/QtPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace foliant {
namespace {

// Any other page size, custom ones included, is reported as A4.
PaperSize paperOf(const QPrinter& printer) {
  switch (printer.pageLayout().pageSize().id()) {
  case QPageSize::A3: return PaperSize::A3;
  case QPageSize::A5: return PaperSize::A5;
  case QPageSize::Letter: return PaperSize::Letter;
  case QPageSize::Legal: return PaperSize::Legal;
  default: return PaperSize::A4;
  }
}

} // namespace

TPrinterChoice::TPrinterChoice() = default;
TPrinterChoice::~TPrinterChoice() = default;

QtPrinter& TPrinterChoice::printer() {
  if (!m_printer) {
    m_printer = std::make_unique<QtPrinter>();
    // With no system printer to take the paper from, it is the user's locale's, as the
    // desktop's own programs print on it.
    if (m_printer->printsToFile())
      m_printer->setPaperSize(UserLocalePaperSize());
  }
  // Skipped while a job prints, so its output is not redirected. An empty path from the callback
  // leaves the printer without a destination, and the callback is asked again on the next call.
  if (!hasDestination(*m_printer) && m_fallbackFile && !m_printer->printing()) {
    const std::filesystem::path file = m_fallbackFile();
    if (!file.empty())
      m_printer->setOutputToFile(file);
  }
  return *m_printer;
}

// A file printer counts only with a non-empty path, a system printer only with a non-empty name.
bool TPrinterChoice::hasDestination(const QtPrinter& printer) {
  return printer.printsToFile() ? !printer.outputFile().empty() : !printer.name().empty();
}

bool TPrinterChoice::ready() { return hasDestination(printer()); }

void TPrinterChoice::setFallbackFile(std::function<std::filesystem::path()> file) { m_fallbackFile = std::move(file); }

Printer* TPrinterChoice::readyPrinter() { return ready() ? &printer() : nullptr; }

TPrinterSetup TPrinterChoice::current() {
  QtPrinter& chosen = printer();
  TPrinterSetup setup;
  setup.toFile = chosen.printsToFile();
  if (setup.toFile)
    setup.file = chosen.outputFile();
  else
    setup.printerName = chosen.name();
  setup.paper = paperOf(chosen.qprinter());
  setup.orientation = chosen.orientation();
  return setup;
}

void TPrinterChoice::choose(const TPrinterSetup& setup) {
  // The printer is changed in place: whoever holds it prints on the new choice.
  QtPrinter& chosen = printer();
  if (setup.toFile)
    chosen.setOutputToFile(setup.file);
  else
    chosen.setSystemPrinter(setup.printerName);
  chosen.setPaperSize(setup.paper);
  chosen.setOrientation(setup.orientation);
}

} // namespace foliant
