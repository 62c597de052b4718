#pragma once
// The system printer through QPrinter (CUPS), or a PDF file written through the same path
// ("print to file"). The page canvas is a QPainterCanvas at the printer's resolution whose
// origin is the corner of the printable area.
//
// Where a job goes is what the QPrinter says when it starts: a print dialog shown on
// qprinter() may turn a system printer into a PDF file or back. A PDF file is written like
// every other save (AtomicFileWriter): Qt writes into memory (ScratchFile), which endDoc()
// copies into the writer and commits; abort() leaves no file behind. Under a stop
// (ScopedFileCallStop) a share that stops answering ends the job with FileCallsStopped.
//
// Needs a QGuiApplication.

#include "platform/print/Printer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QPainter;

namespace foliant {

class AtomicFileWriter;
class ScratchFile;
class QPainterCanvas;

class QtPrinter final : public Printer {
public:
  // The system's default printer (QPrinter's choice when none is named).
  QtPrinter();
  // A named installed printer.
  explicit QtPrinter(const std::string& printerName);
  // Printing into a PDF file at `dpi`, with the given unprintable margin.
  static std::unique_ptr<QtPrinter> toPdfFile(const std::filesystem::path& file, int dpi = 600, double marginMm = 5.0);
  // The name print dialogs give printing to a PDF file.
  static constexpr const char* kPrintToFileName = "Print to File (PDF)";
  ~QtPrinter() override;

  // Whether any printer is installed, and the installed printers' names.
  static bool anyPrinterInstalled();
  static std::vector<std::string> installedPrinters();
  static std::string defaultPrinterName();

  [[nodiscard]] std::string name() const override;
  [[nodiscard]] PrinterCaps caps() const override;
  void setOrientation(PrinterOrientation orientation) override;
  [[nodiscard]] PrinterOrientation orientation() const override;
  void setPaperSize(PaperSize paper) override;
  void setJobName(const std::string& name) override;
  [[nodiscard]] std::string jobName() const override;

  void beginDoc() override;
  void newPage() override;
  void endDoc() override;
  void abort() override;
  [[nodiscard]] bool printing() const override;
  [[nodiscard]] int pageNumber() const override { return m_page; }
  Canvas& canvas() override;
  void drawPage(const EmfReader& page, const Rect& target) override;

  // Sends later jobs to the installed printer `printerName`, or into the PDF file `file`.
  // Throws PrinterError during a job.
  void setSystemPrinter(const std::string& printerName);
  void setOutputToFile(const std::filesystem::path& file);
  // Whether jobs go to a PDF file, and which.
  [[nodiscard]] bool printsToFile() const;
  [[nodiscard]] std::filesystem::path outputFile() const;

  // The QPrinter itself, for the print and page-setup dialogs of the GUI.
  QPrinter& qprinter() { return *m_printer; }

private:
  explicit QtPrinter(std::unique_ptr<QPrinter> printer);
  void endPainting();
  void discardTemporary() noexcept;
  void restoreOutputFile(const std::filesystem::path& file) noexcept;

  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<QPainter> m_painter;
  std::unique_ptr<QPainterCanvas> m_canvas;
  std::unique_ptr<AtomicFileWriter> m_pdfFile; // the PDF file of the running job, if any
  std::unique_ptr<ScratchFile> m_pdfContent; // what Qt wrote of it so far
  int m_page = 0;
};

} // namespace foliant
