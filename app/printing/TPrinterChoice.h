#pragma once
// The printer every print of the program uses (the grid's Print, the print preview's
// Print, the reports' and the Dir Tree's Print): the one the user picked in Print Setup, a
// system (CUPS) printer or printing to a PDF file, with its paper and orientation. Before
// any pick it is the system's default printer; without one it prints to the PDF file that
// Print Setup proposes (setFallbackFile), on the paper of the user's locale, so that every
// print and preview can print from the start.
//
// A print dialog shown on the printer (the report's page range, the preview's setup step)
// may change it further; those changes stay with it.

#include "platform/print/Printer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foliant {

class QtPrinter;

struct TPrinterSetup {
  std::string printerName;     // an installed printer; empty when printing to a file
  bool toFile = false;         // "Print to File (PDF)"
  std::filesystem::path file;  // the PDF file when printing to a file
  PaperSize paper = PaperSize::A4;
  PrinterOrientation orientation = PrinterOrientation::Portrait;
  bool operator==(const TPrinterSetup&) const = default;
};

class TPrinterChoice {
public:
  TPrinterChoice();
  ~TPrinterChoice();

  // The printer, ready or not (a preview lays pages out on its paper).
  [[nodiscard]] QtPrinter& printer();
  // Whether it has somewhere to print to: a system printer, or a file to write.
  [[nodiscard]] bool ready();
  // The printer when it is ready, else null.
  [[nodiscard]] Printer* readyPrinter();
  // What Print Setup shows: the printer as it stands (the pick, or the default printer; a
  // file when there is no printer to show).
  [[nodiscard]] TPrinterSetup current();
  // Makes `setup` the printer of every later print.
  void choose(const TPrinterSetup& setup);
  // The PDF file printed to while there is neither a pick nor a system printer; asked for
  // when the printer is next used, and kept as its file from then on.
  void setFallbackFile(std::function<std::filesystem::path()> file);

private:
  [[nodiscard]] static bool hasDestination(const QtPrinter& printer);

  std::unique_ptr<QtPrinter> m_printer;
  std::function<std::filesystem::path()> m_fallbackFile;
};

} // namespace foliant
