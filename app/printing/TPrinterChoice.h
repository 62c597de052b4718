#pragma once
// The printer every print of the program uses (the grid's Print, the print preview's
// Print, the reports' and the Dir Tree's Print): the one the user picked in Print Setup, a
// system (CUPS) printer or printing to a PDF file, with its paper and orientation. Before
// any pick it is the system's default printer; without one it prints nowhere yet (not
// ready) until a printer or a file is picked.
//
// A print dialog shown on the printer (the report's page range, the preview's setup step)
// may change it further; those changes stay with it.

#include "platform/print/Printer.h"

#include <filesystem>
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

private:
  std::unique_ptr<QtPrinter> m_printer;
};

} // namespace foliant
